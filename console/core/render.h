// The renderer: mirrors the screen model to a VT terminal by difference, writing the bytes into a
// sink. Pure: it knows what the terminal shows and changes only what differs, choosing among ways
// of painting by what they cost in bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen.h"
#include "shown_screen.h"
#include "vt_codes.h"

namespace schul {

// What the terminal can do, decided once at start.
struct TerminalTraits {
    ColourDepth depth = ColourDepth::ansi16;
    bool utf8 = true;  // the locale's character set is UTF-8; else plain stand-ins are written
    // Erased cells take the background in force (terminfo's "bce"). Where they do not, a repaint
    // writes every cell, as erasing cannot give them a PC colour.
    bool eraseTakesBackground = true;
    // Where the locale is not UTF-8: its 8-bit character set, plain where it has none of the
    // PC's characters beyond ASCII.
    Glyphs eightBit = Glyphs::plain;

    Glyphs glyphs() const { return utf8 ? Glyphs::utf8 : eightBit; }
};

// The 8-bit character set a locale's codeset names (nl_langinfo's CODESET: "ISO-8859-1",
// "ISO-8859-15", ...), plain for any other.
Glyphs eightBitGlyphsOf(std::string_view codeset);

// Picks the colour depth from the environment and the terminfo entry: 24-bit for COLORTERM
// "truecolor"/"24bit", a TERM ending in "-direct" or "-truecolor", or terminfo's RGB flag; 256
// colours where terminfo says 256 or more, or, when terminfo does not know the terminal
// (terminfoColours < 0), where TERM ends in "-256color"; else the 16 ANSI colours.
ColourDepth chooseColourDepth(std::string_view term, std::string_view colorterm, bool terminfoRgb,
                              int terminfoColours);

// The terminal's size and whether the program's cursor should be visible.
struct RenderRequest {
    int terminalRows = 25;
    int terminalCols = 80;
    bool cursorVisible = false;
};

// A terminal smaller than 80 x 24, which shows the size notice instead of the screen.
bool terminalTooSmall(const RenderRequest& request);

// Appends to `out` the bytes that bring the terminal from `shown` to `model` and updates `shown`.
// A terminal of at least 80 x 24 shows rows 1..min(25, rows), columns 1..80, and nothing outside;
// a smaller one shows a short German notice with the size needed and the size it has. Afterwards
// the terminal's cursor stands at the model's cursor position (hidden or shown as requested); on
// a terminal of 24 rows a cursor on row 25 stands on row 24 instead, and beside the notice the
// position is kept within the terminal. A `shown` painted for another terminal size counts as
// not valid: the terminal is cleared and everything painted again.
void render(const ScreenModel& model, ShownScreen& shown, const TerminalTraits& traits,
            const RenderRequest& request, std::string& out);

// Bytes that hand the terminal over: colours reset and the cursor shown at its position. Used on
// every way out and before a child or a replacement takes the terminal.
void renderHandOver(ShownScreen& shown, std::string& out);

// Bytes that take the terminal over from whoever had it before: the scrolling region set to the
// whole screen. The cursor is then at the top left, which `shown` records as unknown.
void renderTakeOver(ShownScreen& shown, std::string& out);

}  // namespace schul
