// The renderer: exact bytes for small changes, and whole pictures read back from a VT emulator.
#include "render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "cp437.h"
#include "headless.h"
#include "menu.h"
#include "palette_reference.h"
#include "start_screen.h"
#include "text.h"
#include "vterm_screen.h"

namespace schul {
namespace {

// The third field keeps its default. The tests that expect coloured clears and erases with these
// traits need it to be true; terminals without that ability are built with an explicit false.
constexpr TerminalTraits kAnsi{ColourDepth::ansi16, true};
constexpr Attribute kWhite = makeAttribute(15, 0, false);
constexpr Attribute kReverse = makeAttribute(0, 7, false);

// Makes control bytes visible in failure messages. Both sides of a comparison go through it, so
// expected strings can be written with real escapes. A line feed is passed on as it is.
std::string readable(const std::string& bytes) {
    std::string s;
    for (char c : bytes)
        s += c == '\x1b' ? "\\e" : c == '\r' ? "\\r" : c == '\b' ? "\\b" : std::string(1, c);
    return s;
}

// The call also brings shown up to date with what the bytes do, so a second call with the same
// model must return nothing. Several tests use that as their check that the record and the bytes
// agree.
std::string renderBytes(const ScreenModel& model, ShownScreen& shown,
                        const TerminalTraits& traits = kAnsi, RenderRequest request = {}) {
    std::string out;
    render(model, shown, traits, request, out);
    return out;
}

// A terminal known to show a blank screen in 7/0, the cursor hidden at row 1, column 1.
ShownScreen blankTerminal(const TerminalTraits& traits = kAnsi, RenderRequest request = {}) {
    // A default ShownScreen knows nothing about the terminal, so this render sends the whole
    // setup. Its bytes are dropped, because only the state left in shown matters to the callers.
    ShownScreen shown;
    renderBytes(ScreenModel{}, shown, traits, request);
    return shown;
}

// Writes cells directly, with rows and columns counted from 1, and leaves the model's cursor
// alone. A case that doesn't call moveCursor therefore still wants the cursor at row 1, column 1,
// which is why so many expected strings end in \e[H. The run must fit in its row, as col is not
// wrapped.
void put(ScreenModel& m, int row, int col, std::string_view cp437,
         Attribute a = kLightGreyOnBlack) {
    for (char ch : cp437) m.at(row, col++) = Cell{static_cast<std::uint8_t>(ch), a};
}

// One edit applied to a blank model, and the exact bytes that take a blank terminal to the result.
struct ByteCase {
    const char* name;
    std::function<void(ScreenModel&)> edit;
    std::string expected;
    TerminalTraits traits = kAnsi;
};

// shown is taken by value, so the render updates a copy and the caller's terminal state stays as
// it was.
void expectBytes(const ByteCase& c, ShownScreen shown) {
    ScreenModel model;
    c.edit(model);
    EXPECT_EQ(readable(renderBytes(model, shown, c.traits)), readable(c.expected)) << c.name;
}

TEST(RenderBytes, ChangesOnAKnownScreen) {
    const ByteCase cases[] = {
        {"nothing changed", [](ScreenModel&) {}, ""},
        {"byte 0 over a blank is no change",
         [](ScreenModel& m) {
             // The length is given because a plain "\0" would convert to an empty view and put
             // nothing at all.
             put(m, 5, 10, {"\0", 1});
         },
         ""},
        {"one cell", [](ScreenModel& m) { put(m, 5, 10, "A"); }, "\x1b[5;10HA\x1b[H"},
        {"adjacent cells need no move", [](ScreenModel& m) { put(m, 5, 10, "AB"); },
         "\x1b[5;10HAB\x1b[H"},
        {"a colour is set once for a run", [](ScreenModel& m) { put(m, 5, 10, "AB", kWhite); },
         "\x1b[5;10H\x1b[97mAB\x1b[H"},
        {"an unchanged cell between is written again",
         [](ScreenModel& m) {
             // Rewriting the blank in column 11 costs one byte, while the shortest move over it,
             // \e[C, costs three.
             put(m, 5, 10, "A");
             put(m, 5, 12, "B");
         },
         "\x1b[5;10HA B\x1b[H"},
        {"a long gap is moved over",
         [](ScreenModel& m) {
             // After A the cursor is in column 11, nine short of the target. \e[9C takes four
             // bytes against nine blanks.
             put(m, 5, 10, "A");
             put(m, 5, 20, "B");
         },
         "\x1b[5;10HA\x1b[9CB\x1b[H"},
        {"a gap in other colours is moved over",
         [](ScreenModel& m) {
             // The blank in column 11 is grey on black. Writing it in its own colours would need
             // one colour change before it and another after it, so here the three-byte move wins
             // even for a single column.
             put(m, 5, 10, "A", kWhite);
             put(m, 5, 12, "B", kWhite);
         },
         "\x1b[5;10H\x1b[97mA\x1b[CB\x1b[H"},
        {"after column 80 the next row is positioned",
         [](ScreenModel& m) {
             // A character in column 80 leaves the terminal waiting to wrap at the next one. The
             // renderer doesn't count on where that wrap ends up but names the row outright.
             put(m, 5, 80, "A");
             put(m, 6, 1, "B");
         },
         "\x1b[5;80HA\x1b[6HB\x1b[H"},
        {"after column 80 the cursor is placed again",
         [](ScreenModel& m) {
             // The terminal may report column 80 here, yet its wrap is still pending. Placing the
             // cursor explicitly ends that state, so the move is needed although the column number
             // looks right already.
             put(m, 7, 80, "A");
             m.moveCursor(7, 80);
         },
         "\x1b[7;80HA\x1b[80G"},
        {"a return reaches column 1",
         [](ScreenModel& m) {
             put(m, 5, 70, "A");
             m.moveCursor(5, 1);
         },
         "\x1b[5;70HA\r"},
        {"a short move left",
         [](ScreenModel& m) {
             // From column 21 to 15 is six to the left: \e[6D is four bytes, six backspaces would
             // be six and \e[15G five.
             put(m, 5, 20, "A");
             m.moveCursor(5, 15);
         },
         "\x1b[5;20HA\x1b[6D"},
        {"only the cursor moved", [](ScreenModel& m) { m.moveCursor(12, 40); }, "\x1b[12;40H"},
        {"column 1 is left out", [](ScreenModel& m) { m.moveCursor(3, 1); }, "\x1b[3H"},
        {"box drawing and umlauts in UTF-8",
         [](ScreenModel& m) {
             // The string holds twenty glyphs from the home position, so the cursor ends in column
             // 21 by itself. With the model's cursor put there too, the output is the glyphs
             // alone.
             put(m, 1, 1, "┌─┐│║═╔╗╚╝ÄÖÜäöüß█▌░"_cp);
             m.moveCursor(1, 21);
         },
         "┌─┐│║═╔╗╚╝ÄÖÜäöüß█▌░"},
        {"their plain stand-ins",
         [](ScreenModel& m) {
             // Each glyph becomes exactly one character, so columns stay aligned. The half block
             // turns into a blank, and double corners share the plus sign with single ones.
             put(m, 1, 1, "┌─┐│║═╔╗╚╝ÄÖÜäöüß█▌░"_cp);
             m.moveCursor(1, 21);
         },
         "+-+||=++++AOUaous# #", TerminalTraits{ColourDepth::ansi16, false}},
    };
    // The starting terminal is painted with the traits of the case itself, so record and output
    // belong to the same kind of terminal.
    for (const auto& c : cases) expectBytes(c, blankTerminal(c.traits));
}

TEST(RenderBytes, RowTwentyFiveOfA24RowTerminal) {
    // Row 25 doesn't exist on this terminal, so the text put there produces no bytes. The cursor
    // wanted in that row is held to the last one, which gives 24;10.
    ShownScreen shown = blankTerminal(kAnsi, {24, 80, false});
    ScreenModel model;
    put(model, 25, 1, "@@@");
    model.moveCursor(25, 10);
    EXPECT_EQ(readable(renderBytes(model, shown, kAnsi, {24, 80, false})), readable("\x1b[24;10H"));
}

TEST(RenderBytes, FromAnUnknownTerminal) {
    // With nothing known, the cursor is hidden first, then the colours are set from a reset, and
    // the clear comes after them because it fills the screen with the current background.
    ShownScreen shown;
    EXPECT_EQ(readable(renderBytes(ScreenModel{}, shown)),
              readable("\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[H"));

    // The clear takes the colours of most blanks.
    ScreenModel reverse;
    // Nearly the whole model is blank in 0/7, so the clear is made in 30;47. The A has the same
    // colours and needs no further sequence, and it leaves the cursor in column 3 where the model
    // wants it.
    reverse.setColours(0, 7);
    reverse.clearScreen();
    put(reverse, 2, 2, "A", kReverse);
    reverse.moveCursor(2, 3);
    shown = ShownScreen{};
    EXPECT_EQ(readable(renderBytes(reverse, shown)),
              readable("\x1b[?25l\x1b[0;30;47m\x1b[2J\x1b[2;2HA"));
}

// The text a terminal receives, without control sequences and carriage returns.
std::string withoutControls(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b') {  // CSI: parameters up to a final byte in 0x40..0x7E
            // Starts behind the escape and the bracket and stops on the final byte, which the
            // outer loop's increment then skips. This works for CSI sequences only.
            for (i += 2; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E);) ++i;
            continue;
        }
        if (bytes[i] != '\r') text += bytes[i];
    }
    return text;
}

TEST(RenderBytes, WithoutColouredErasePaintsEveryCell) {
    // The third value says that an erase doesn't take the background colour. A clear can then not
    // be trusted to give black cells, so even blanks have to be written out.
    const TerminalTraits traits{ColourDepth::ansi16, true, false};
    // Text is expected for the visible part of the 80-column screen, each cell once: 24 rows give
    // 1920 blanks, 25 and 30 rows both give 2000. The 20 columns to the right get none.
    for (int rows : {25, 24, 30}) {
        ShownScreen shown;
        const std::string out = renderBytes(ScreenModel{}, shown, traits, {rows, 100, false});
        EXPECT_EQ(withoutControls(out), std::string(std::min(rows, 25) * 80, ' ')) << rows;
    }
}

TEST(RenderBytes, ClearsWhenThatIsShorter) {
    // Going from a full picture to a single letter, eight bytes of clear, home and letter beat
    // blanking the old text. No colour sequence is expected, so the start picture has to leave the
    // terminal in grey on black. The empty second render shows that the clear was recorded.
    ShownScreen shown = blankTerminal();
    renderBytes(startScreenPicture(), shown);
    ScreenModel model;
    put(model, 1, 1, "x");
    model.moveCursor(1, 2);
    EXPECT_EQ(readable(renderBytes(model, shown)), readable("\x1b[2J\x1b[Hx"));
    EXPECT_EQ(renderBytes(model, shown), "");
}

TEST(RenderBytes, ColoursAtEachDepth) {
    struct DepthCase {
        TerminalTraits traits;
        std::vector<std::string> foreground;  // SGR parameters of PC colours 0..15
        std::vector<std::string> background;  // and 0..7
    };
    // In PC numbering bit 0 is blue and bit 2 is red, the reverse of the ANSI order. That is why
    // colour 1 is 34 and colour 4 is 31 in the ANSI list below. Colour 6 is brown, with its green
    // halved to 85.
    const std::vector<std::string> vga = {"0;0;0",     "0;0;170",    "0;170;0",    "0;170;170",
                                          "170;0;0",   "170;0;170",  "170;85;0",   "170;170;170",
                                          "85;85;85",  "85;85;255",  "85;255;85",  "85;255;255",
                                          "255;85;85", "255;85;255", "255;255;85", "255;255;255"};
    // Nearest entries of the xterm palette. In the colour cube the index is 16 + 36r + 6g + b with
    // levels 0 to 5: brown 170;85;0 is nearest to levels 3, 1, 0, giving 130. The two greys are
    // closer to the grey ramp, where 248 is 168 and 240 is 88.
    const int xterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    DepthCase ansi{{ColourDepth::ansi16, true},
                   {"30", "34", "32", "36", "31", "35", "33", "37", "90", "94", "92", "96", "91",
                    "95", "93", "97"},
                   {"40", "44", "42", "46", "41", "45", "43", "47"}};
    DepthCase palette{{ColourDepth::palette256, true}, {}, {}};
    DepthCase direct{{ColourDepth::direct, true}, {}, {}};
    for (int pc = 0; pc < 16; ++pc) {
        palette.foreground.push_back("38;5;" + std::to_string(xterm[pc]));
        direct.foreground.push_back("38;2;" + vga[pc]);
        if (pc < 8) palette.background.push_back("48;5;" + std::to_string(xterm[pc]));
        if (pc < 8) direct.background.push_back("48;2;" + vga[pc]);
    }
    for (const auto& d : {ansi, palette, direct}) {
        for (int pc = 0; pc < 16; ++pc) {
            for (bool back : {false, true}) {
                // There are only eight background colours, so the background lists end at 7.
                if (back && pc > 7) continue;
                ScreenModel model;
                put(model, 1, 1, "X",
                    back ? makeAttribute(7, pc, false) : makeAttribute(pc, 0, false));
                model.moveCursor(1, 2);
                ShownScreen shown = blankTerminal(d.traits);
                const std::string& code = back ? d.background[pc] : d.foreground[pc];
                // A blank terminal already stands in foreground 7 on background 0, so asking for
                // either of these must not send a colour sequence.
                const bool unchanged = back ? pc == 0 : pc == 7;
                EXPECT_EQ(readable(renderBytes(model, shown, d.traits)),
                          readable(unchanged ? "X" : "\x1b[" + code + "mX"))
                    << "depth " << static_cast<int>(d.traits.depth)
                    << (back ? " background " : " foreground ") << pc;
            }
        }
    }
}

TEST(RenderBytes, SgrTransitions) {
    const Attribute blinkGrey = makeAttribute(7, 0, true);
    // The shorter of two ways is expected: switching off single attributes, or a reset followed by
    // everything that is not at its reset value. From blinking grey to 15 on 1, "0;97;44" is a
    // byte shorter than "25;97;44". To 15 on 0, "25;97" wins, because after a reset the black
    // background would have to be set again. From unknown colours only the reset is possible.
    struct Case {
        bool known;
        Attribute from, to;
        const char* expected;
    } cases[] = {
        {true, kLightGreyOnBlack, blinkGrey, "\x1b[5m"},
        {true, blinkGrey, kLightGreyOnBlack, "\x1b[25m"},
        {true, blinkGrey, kWhite, "\x1b[25;97m"},
        {true, blinkGrey, makeAttribute(15, 1, false), "\x1b[0;97;44m"},
        {true, kLightGreyOnBlack, kReverse, "\x1b[30;47m"},
        {true, kWhite, makeAttribute(15, 4, true), "\x1b[5;41m"},
        {false, kLightGreyOnBlack, kLightGreyOnBlack, "\x1b[0;37;40m"},
        {false, kLightGreyOnBlack, blinkGrey, "\x1b[0;37;40;5m"},
    };
    for (const auto& c : cases) {
        ShownScreen shown = blankTerminal();
        // Replaces just the recorded colours; the picture stays known as blank. The output is then
        // the transition and the X, without a clear.
        shown.coloursAre(c.known ? std::optional<Attribute>(c.from) : std::nullopt);
        ScreenModel model;
        put(model, 1, 1, "X", c.to);
        model.moveCursor(1, 2);
        EXPECT_EQ(readable(renderBytes(model, shown)), readable(std::string(c.expected) + "X"))
            << "from " << int(c.from) << " to " << int(c.to) << (c.known ? "" : " unknown");
    }
}

TEST(RenderBytes, CursorVisibilityOnlyWhenItChanges) {
    ShownScreen shown = blankTerminal();
    const ScreenModel model;
    // The steps build on each other through shown. The terminal starts with a hidden cursor, so
    // the first step has to show it and the repeated ones must send nothing.
    const struct {
        bool visible;
        const char* expected;
    } steps[] = {{true, "\x1b[?25h"}, {true, ""}, {false, "\x1b[?25l"}, {false, ""}};
    for (const auto& step : steps)
        EXPECT_EQ(readable(renderBytes(model, shown, kAnsi, {25, 80, step.visible})),
                  readable(step.expected));
}

TEST(RenderBytes, HandOverResetsTheColoursAndShowsTheCursor) {
    ShownScreen shown = blankTerminal();
    std::string out;
    renderHandOver(shown, out);
    EXPECT_EQ(readable(out), readable("\x1b[0m\x1b[?25h"));
    // The next program knows neither colours nor a hidden cursor any more.
    ScreenModel model;
    // The picture and the cursor position are still taken as known after the hand-over, so neither
    // a clear nor a move comes before the X.
    put(model, 1, 1, "X");
    model.moveCursor(1, 2);
    EXPECT_EQ(readable(renderBytes(model, shown)), readable("\x1b[?25l\x1b[0;37;40mX"));
}

// NO_COLOR: no colour at all. A light background shows as reverse video, a bright foreground as
// bold, the rest in the terminal's own colours; attributes that look the same need no change.
TEST(RenderBytes, WithoutColoursOnlyReverseBoldAndBlink) {
    // At this depth attributes fall into classes by reverse, bold and blink. Green on black looks
    // the same as grey on black, so that change is empty. Leaving bold or reverse goes through the
    // reset: "0;7" is shorter than "22;7", and "0;1" shorter than "25;27;1".
    const struct {
        Attribute from, to;
        const char* sgr;
    } cases[] = {
        {kLightGreyOnBlack, kReverse, "\x1b[7m"},
        {kReverse, kLightGreyOnBlack, "\x1b[0m"},  // the reset is shorter than "27"
        {kLightGreyOnBlack, kWhite, "\x1b[1m"},
        {kWhite, kReverse, "\x1b[0;7m"},
        {kLightGreyOnBlack, makeAttribute(2, 0, false), ""},
        {kLightGreyOnBlack, makeAttribute(15, 7, true), "\x1b[1;7;5m"},
        {makeAttribute(15, 7, true), kWhite, "\x1b[0;1m"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendSgr(out, c.from, c.to, ColourDepth::none);
        EXPECT_EQ(readable(out), readable(c.sgr)) << int(c.from) << " to " << int(c.to);
        // sgrLength has to agree with the bytes appendSgr really writes, or a choice between two
        // ways of painting based on it would count wrongly.
        EXPECT_EQ(sgrLength(c.from, c.to, ColourDepth::none), out.size());
    }
    std::string fromUnknown;
    // Even from unknown colours the reset suffices, because grey on black needs none of the three
    // attributes.
    appendSgr(fromUnknown, std::nullopt, kLightGreyOnBlack, ColourDepth::none);
    EXPECT_EQ(readable(fromUnknown), readable("\x1b[0m"));
}

// Where the locale's character set is ISO-8859-1 or -15, what it has is written in it: the
// umlauts and sharp s; what it lacks (the box characters) becomes a plain stand-in.
TEST(RenderBytes, EightBitCharacterSets) {
    const struct {
        const char* name;
        Glyphs glyphs;
        std::string text, expected;
    } cases[] = {
        {"ISO-8859-1", Glyphs::latin1, "\x84\x94\x81\x8E\x99\x9A\xE1\xCD\xAC",
         "\xE4\xF6\xFC\xC4\xD6\xDC\xDF=\xBC"},
        // ISO-8859-15 has the euro sign where ISO-8859-1 has the quarter.
        {"ISO-8859-15", Glyphs::latin9, "\x84\xE1\xAC", "\xE4\xDF%"},
        {"plain", Glyphs::plain, "\x84\xE1\xCD", "as="},
    };
    for (const auto& c : cases) {
        std::string out;
        // The cast matters where char is signed: byte 0x84 would otherwise arrive as a negative
        // number.
        for (const char ch : c.text) out += glyphBytes(static_cast<std::uint8_t>(ch), c.glyphs);
        EXPECT_EQ(test::hexBytes(out), test::hexBytes(c.expected)) << c.name;
    }
    // Spelling with or without hyphens leads to the same set. A name that isn't recognised, and an
    // empty one, fall back to plain characters.
    const struct {
        const char* codeset;
        Glyphs glyphs;
    } codesets[] = {{"ISO-8859-1", Glyphs::latin1},  {"iso88591", Glyphs::latin1},
                    {"ISO-8859-15", Glyphs::latin9}, {"ANSI_X3.4-1968", Glyphs::plain},
                    {"KOI8-R", Glyphs::plain},       {"", Glyphs::plain}};
    for (const auto& c : codesets) EXPECT_EQ(eightBitGlyphsOf(c.codeset), c.glyphs) << c.codeset;
}

TEST(StandIns, ArePrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        const char s = plainStandIn(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(s >= 0x20 && s < 0x7F) << "byte " << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(s, b);
        }
    }
}

TEST(ColourDepth, ChosenFromTheEnvironmentAndTerminfo) {
    // Any sign of direct colour wins over a small colour count: COLORTERM, the terminal's name or
    // the rgb flag. Otherwise the count decides where there is one, so xterm-256color with 8
    // colours gets ansi16, and 88 colours are too few for the 256-colour palette. With a count of
    // -1 the name decides, as for screen-256color.
    const struct {
        const char* term;
        const char* colorterm;
        bool rgb;
        int colours;
        ColourDepth expected;
    } cases[] = {
        {"xterm-256color", "truecolor", false, 256, ColourDepth::direct},
        {"xterm", "24bit", false, 8, ColourDepth::direct},
        {"xterm-direct", "", false, 16777216, ColourDepth::direct},
        {"konsole-truecolor", "", false, -1, ColourDepth::direct},
        {"xterm", "", true, 8, ColourDepth::direct},
        {"xterm-256color", "", false, 256, ColourDepth::palette256},
        {"screen-256color", "", false, -1, ColourDepth::palette256},
        {"xterm-256color", "", false, 8, ColourDepth::ansi16},
        {"linux", "", false, 8, ColourDepth::ansi16},
        {"xterm-88color", "", false, 88, ColourDepth::ansi16},
        {"dumb", "", false, -1, ColourDepth::ansi16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseColourDepth(c.term, c.colorterm, c.rgb, c.colours), c.expected)
            << c.term << " / " << c.colorterm << " / " << c.rgb << " / " << c.colours;
}

// Bytes of SGR sequences: the only part that may grow with the colour depth.
std::size_t sgrBytes(const std::string& out) {
    std::size_t total = 0;
    for (auto i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 1)) {
        // end is the first byte that is no parameter. Only a sequence ending there in m is
        // counted, from its escape to the m, so \e[97m adds five. One like \e[?25l stops at the
        // question mark and adds nothing.
        const auto end = out.find_first_not_of("0123456789;", i + 2);
        if (end != std::string::npos && out[end] == 'm') total += end + 1 - i;
    }
    return total;
}

TEST(RenderBytes, MenuStartScreenWithinTheBudget) {
    const ScreenModel model = startScreenPicture();
    ShownScreen shown;
    const std::string ansi = renderBytes(model, shown);
    // An upper limit for the first complete paint of the start screen, counting the setup of an
    // unknown terminal.
    EXPECT_LE(ansi.size(), 2290u);
    for (auto depth : {ColourDepth::palette256, ColourDepth::direct}) {
        // Forgets the picture just painted; otherwise the render would find nothing to do.
        shown = ShownScreen{};
        const std::string out = renderBytes(model, shown, {depth, true});
        // Longer colour sequences may add to the size but must not change the moves, erases and
        // text around them on this screen.
        EXPECT_EQ(out.size() - sgrBytes(out), ansi.size() - sgrBytes(ansi))
            << static_cast<int>(depth);
    }
}

// A blank terminal the renderer has taken over: it may then move up and down relative to the
// cursor.
ShownScreen takenOverTerminal() {
    ShownScreen shown = blankTerminal();
    std::string out;
    renderTakeOver(shown, out);
    EXPECT_EQ(readable(out), readable("\x1b[r"));
    // \e[r gives back the full scrolling region and also sends the terminal's cursor home. Another
    // render of the blank model settles what the take-over left open, so the cases start without
    // leftovers.
    renderBytes(ScreenModel{}, shown);
    return shown;
}

bool movesUpOrDown(const std::string& bytes) {
    for (auto i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
        const auto end = bytes.find_first_not_of("0123456789", i + 2);
        // Only a letter that ends a control sequence counts; the A and B the cases print as text
        // do not.
        if (end != std::string::npos && (bytes[end] == 'A' || bytes[end] == 'B')) return true;
    }
    return false;
}

// A foreign program may have set a scrolling region, where moves up and down stop at its margins:
// they are used only on a terminal taken over, until it is handed over again.
TEST(RenderBytes, MovesUpAndDownOnlyOnATakenOverTerminal) {
    const struct {
        const char* name;
        std::function<void(ScreenModel&)> edit;
        std::string takenOver, otherwise;
    } cases[] = {
        // A line feed moves down one row; within a whole-screen scrolling region it never
        // scrolls above the last row.
        {"down into the same column",
         [](ScreenModel& m) {
             // After A the cursor is in column 11. A line feed keeps the column and a backspace
             // corrects it, two bytes in place of the seven of \e[6;10H. This needs a terminal
             // where a line feed doesn't also return to column 1.
             put(m, 5, 10, "A");
             put(m, 6, 10, "B");
         },
         "\x1b[5;10HA\n\bB\x1b[H", "\x1b[5;10HA\x1b[6;10HB\x1b[H"},
        {"down four rows by a move",
         [](ScreenModel& m) {
             put(m, 5, 10, "A");
             put(m, 9, 11, "B");
         },
         "\x1b[5;10HA\x1b[4BB\x1b[H", "\x1b[5;10HA\x1b[9;11HB\x1b[H"},
        {"to a column of the row below",
         [](ScreenModel& m) {
             // The line feed and \e[3G together take five bytes, one fewer than \e[6;3H.
             put(m, 5, 70, "A");
             put(m, 6, 3, "B");
         },
         "\x1b[5;70HA\n\x1b[3GB\x1b[H", "\x1b[5;70HA\x1b[6;3HB\x1b[H"},
        {"the cursor up",
         [](ScreenModel& m) {
             put(m, 5, 10, "A");
             m.moveCursor(4, 11);
         },
         "\x1b[5;10HA\x1b[A", "\x1b[5;10HA\x1b[4;11H"},
        {"after column 80 by a return first",
         [](ScreenModel& m) {
             // The return comes first because it ends the pending wrap after column 80 and gives a
             // known column. Only then is the line feed a plain step down.
             put(m, 11, 80, "A");
             m.moveCursor(12, 1);
         },
         "\x1b[11;80HA\r\n", "\x1b[11;80HA\x1b[12H"},
    };
    for (const auto& c : cases) {
        ScreenModel model;
        c.edit(model);
        ShownScreen shown = takenOverTerminal();
        EXPECT_EQ(readable(renderBytes(model, shown)), readable(c.takenOver)) << c.name;
        shown = blankTerminal();
        EXPECT_EQ(readable(renderBytes(model, shown)), readable(c.otherwise)) << c.name;
        // Handing over must withdraw the permission again. The model has not been painted on this
        // terminal yet, so the render has the same moves to make as before.
        shown = takenOverTerminal();
        std::string handOver;
        renderHandOver(shown, handOver);
        EXPECT_FALSE(movesUpOrDown(renderBytes(model, shown))) << c.name << ", handed over";
    }
}

TEST(RenderBytes, ErasesRunsOfBlanksWhereThatIsShorter) {
    constexpr Attribute kBlinking = makeAttribute(7, 0, true);
    const TerminalTraits noBce{ColourDepth::ansi16, true, false};
    // Erasing doesn't move the cursor. In the first case it stays in column 1 after \e[8X, so the
    // move to column 20 is 19; where eight blanks are written it stands in column 9 and the move
    // is 11. The last two blanks are written, as an erase for them would take four bytes. An
    // erased cell can't blink, so blinking blanks have to be written too.
    const struct {
        const char* name;
        Attribute blanks;
        TerminalTraits traits;
        const char* between;  // at column 12, before and after
        std::string expected;
    } cases[] = {
        {"erased, and moved on over", kLightGreyOnBlack, kAnsi, "Z",
         "\x1b[3H\x1b[8X\x1b[19C  \x1b[H"},
        {"erased in one run with the blanks between", kLightGreyOnBlack, kAnsi, " ",
         "\x1b[3H\x1b[21X\x1b[H"},
        {"written where erasing takes no colour", kLightGreyOnBlack, noBce, "Z",
         "\x1b[3H        \x1b[11C  \x1b[H"},
        {"written where they blink", kBlinking, kAnsi, "Z",
         "\x1b[3H\x1b[5m        \x1b[11C  \x1b[H"},
    };
    for (const auto& c : cases) {
        ScreenModel before;
        put(before, 3, 1, "XXXXXXXX");
        // A blank between the runs gets their colours, so columns 1 to 21 end up alike and one
        // erase can cover them. The Z stays grey and interrupts the run.
        const Attribute between = *c.between == ' ' ? c.blanks : kLightGreyOnBlack;
        put(before, 3, 12, c.between, between);
        put(before, 3, 20, "YY");
        ShownScreen shown = blankTerminal(c.traits);
        renderBytes(before, shown, c.traits);
        ScreenModel after;
        put(after, 3, 1, "        ", c.blanks);
        put(after, 3, 12, c.between, between);
        put(after, 3, 20, "  ", c.blanks);
        EXPECT_EQ(readable(renderBytes(after, shown, c.traits)), readable(c.expected)) << c.name;
    }
}

// Changes in two colours taking turns are painted one colour after the other.
TEST(RenderBytes, PaintsColourByColourWhereThatIsShorter) {
    // Going down row by row would need white, grey and white again, three colour sequences. B is
    // painted first in the grey already set, then one \e[97m serves both A and C, reached by short
    // moves up and down. That needs a terminal taken over.
    ShownScreen shown = takenOverTerminal();
    ScreenModel model;
    put(model, 15, 10, "A", kWhite);
    put(model, 16, 10, "B");
    put(model, 17, 10, "C", kWhite);
    EXPECT_EQ(readable(renderBytes(model, shown)),
              readable("\x1b[16;10HB\x1b[A\b\x1b[97mA\n\n\bC\x1b[H"));
    EXPECT_EQ(renderBytes(model, shown), "");
}

// ---- Whole pictures on a VT emulator -----------------------------------------------------------

using test::differences;
using test::Emulator;
using test::outsideCells;

struct TerminalSetup {
    int rows, cols;
    TerminalTraits traits;
    std::string name() const {
        return std::to_string(cols) + "x" + std::to_string(rows) + " depth " +
               std::to_string(static_cast<int>(traits.depth)) +
               (traits.utf8 ? " utf-8" : " plain") + (traits.eraseTakesBackground ? "" : " no bce");
    }
};

std::vector<TerminalSetup> setups() {
    std::vector<TerminalSetup> all;
    // A terminal of exactly the screen's size, one a row short, and one larger both ways, each at
    // three colour depths. The setups added below vary one more trait at a time or in pairs: plain
    // characters, no coloured erase, no colour.
    for (auto [rows, cols] : {std::pair{25, 80}, {24, 80}, {30, 100}})
        for (auto depth : {ColourDepth::ansi16, ColourDepth::palette256, ColourDepth::direct})
            all.push_back({rows, cols, {depth, true}});
    all.push_back({25, 80, {ColourDepth::ansi16, false}});
    all.push_back({24, 80, {ColourDepth::direct, false}});
    all.push_back({30, 100, {ColourDepth::palette256, true, false}});
    all.push_back({25, 80, {ColourDepth::none, true}});
    all.push_back({24, 80, {ColourDepth::none, false}});
    return all;
}

ScreenModel randomScreen(std::mt19937& rng) {
    ScreenModel m;
    // Any byte in any attribute, including control codes and blinking cells. Numbers are taken
    // straight from the engine, whose sequence for a given seed is fixed by the standard, unlike
    // that of the library's distributions.
    for (auto& line : m.cells)
        for (auto& cell : line)
            cell = Cell{static_cast<std::uint8_t>(rng()), static_cast<Attribute>(rng())};
    m.moveCursor(1 + rng() % kScreenRows, 1 + rng() % kScreenCols);
    return m;
}

std::string randomText(std::mt19937& rng, int length) {
    std::string s;
    // Gives 32 to 255, leaving out the control codes, so printed text is made of characters only.
    for (int i = 0; i < length; ++i) s += static_cast<char>(32 + rng() % 224);
    return s;
}

// One change as the programs make them: cells, a printed run, a cleared screen, a scroll.
void randomEdit(ScreenModel& m, std::mt19937& rng) {
    // A number from 0 to n - 1; the 1 added at rows and columns makes it fit their counting.
    const auto any = [&](int n) { return static_cast<int>(rng() % n); };
    switch (any(6)) {
        case 0:
            // Cells changed behind the cursor's back: one to five single spots, with the cursor
            // and the current colours left as they are.
            for (int n = 1 + any(5); n > 0; --n)
                m.at(1 + any(kScreenRows), 1 + any(kScreenCols)) =
                    Cell{static_cast<std::uint8_t>(rng()), static_cast<Attribute>(rng())};
            break;
        case 1:
            m.moveCursor(1 + any(kScreenRows), 1 + any(kScreenCols));
            m.setColours(any(32), any(8));
            m.printText(randomText(rng, 1 + any(30)));
            break;
        case 2:
            // The clear fills the screen with a random background, which makes clearing the
            // terminal worth considering. The text may be empty or longer than a row.
            m.setColours(any(32), any(8));
            m.clearScreen();
            m.printText(randomText(rng, any(100)));
            break;
        case 3:
            m.moveCursor(1 + any(kScreenRows), 1 + any(kScreenCols));
            break;
        case 4:
            // Starts low on the screen with up to 80 characters and a line end, so the output can
            // run over the bottom and move the whole picture up.
            m.moveCursor(24, 1 + any(kScreenCols));
            m.setColours(any(16), any(8));
            m.printText(randomText(rng, 1 + any(80)));
            m.endLine();
            break;
        default:
            // Eighty characters from column 1 fill a whole row up to the edge, where the wrap is
            // delicate.
            m.moveCursor(1 + any(kScreenRows), 1);
            m.printText(randomText(rng, 80));
            break;
    }
}

// Renders onto the emulator and checks the result, and that nothing is left to do after it.
void renderAndCheck(Emulator& term, const ScreenModel& model, ShownScreen& shown,
                    const TerminalTraits& traits, bool cursorVisible, const std::string& context) {
    const RenderRequest request{term.rows(), term.cols(), cursorVisible};
    const std::string bytes = renderBytes(model, shown, traits, request);
    // Has to be read before the bytes are fed, as it is what the terminal outside the 80 by 25
    // screen must still show afterwards.
    const std::u32string outside = outsideCells(term);
    term.feed(bytes);
    ASSERT_EQ(differences(term, model, traits, cursorVisible, outside), "") << context << "\n"
                                                                            << readable(bytes);
    // The picture being right is not enough: shown must match it too, or a later change would be
    // worked out from a false record. The assertion only leaves this function, so loops that must
    // stop check HasFatalFailure themselves.
    ASSERT_EQ(readable(renderBytes(model, shown, traits, request)), "") << context << ": again";
}

// The short forms of moving and erasing, read back from the emulator: what the bytes do there is
// the picture asked for.
TEST(RenderOnEmulator, ShortFormsShowThePicture) {
    const struct {
        const char* name;
        std::function<void(ScreenModel&)> before, after;
        std::string expected;
    } cases[] = {
        {"backspaces for a few columns left", [](ScreenModel&) {},
         [](ScreenModel& m) {
             // From column 21 back to 19, two backspaces are half the length of \e[2D.
             put(m, 5, 20, "A");
             m.moveCursor(5, 19);
         },
         "\x1b[5;20HA\b\b"},
        {"one erase over blanks already shown",
         [](ScreenModel& m) {
             // Two line feeds reach row 3 from the home position in two bytes. The erase then runs
             // through columns 9 to 19, blank already, since one sequence is shorter than two
             // separate ones.
             put(m, 3, 1, "XXXXXXXX");
             put(m, 3, 20, "YY");
         },
         [](ScreenModel&) {}, "\n\n\x1b[21X\x1b[H"},
        {"the row the cursor goes to painted last",
         [](ScreenModel& m) { put(m, 8, 10, "_"); },
         [](ScreenModel& m) {
             // Row 20 is painted before row 8 although it lies below. The last character then
             // leaves the cursor in column 12 of its final row, and one backspace finishes. From
             // top to bottom, a full move back up would be needed at the end.
             put(m, 8, 10, "x_");
             put(m, 20, 40, "K");
             m.moveCursor(8, 11);
         },
         "\x1b[20;40HK\x1b[8;10Hx_\b"},
        {"painting from the row the cursor stands on",
         [](ScreenModel& m) { m.moveCursor(20, 40); },
         [](ScreenModel& m) {
             // The cursor already stands on the cell for K, so starting there saves a move. The A
             // comes last and leaves the cursor right in column 2.
             put(m, 5, 1, "A");
             put(m, 20, 40, "K");
             m.moveCursor(5, 2);
         },
         "K\x1b[5HA"},
    };
    for (const auto& c : cases) {
        Emulator term(kScreenRows, kScreenCols);
        ShownScreen shown;
        std::string takeOver;
        renderTakeOver(shown, takeOver);
        term.feed(takeOver);
        ScreenModel model;
        c.before(model);
        renderAndCheck(term, model, shown, kAnsi, false, c.name);
        // Begins from a blank model and not from the one before, so whatever the first picture had
        // and this one lacks has to disappear.
        ScreenModel after;
        c.after(after);
        const RenderRequest request{kScreenRows, kScreenCols, false};
        const std::string bytes = renderBytes(after, shown, kAnsi, request);
        EXPECT_EQ(readable(bytes), readable(c.expected)) << c.name;
        const std::u32string outside = outsideCells(term);
        term.feed(bytes);
        EXPECT_EQ(differences(term, after, kAnsi, false, outside), "") << c.name;
    }
}

TEST(RenderOnEmulator, MenuStartScreen) {
    const ScreenModel model = startScreenPicture();
    for (const TerminalSetup& s : setups()) {
        Emulator term(s.rows, s.cols);
        term.feed(std::string(3000, 'Z'));  // something for the clear to remove
        // The letters fill even the largest setup and scroll the smaller ones. The counter is
        // reset so that this scrolling isn't put down to the renderer.
        term.scrolledLines = 0;
        ShownScreen shown;
        renderAndCheck(term, model, shown, s.traits, false, s.name());
    }
}

// renderAndCheck compares what lies outside the PC screen with what was there before.
TEST(RenderOnEmulator, ALargerTerminalKeepsWhatLiesOutsideTheScreen) {
    // One column or one row more than the screen is enough to rule out a clear of the whole
    // terminal, because the Z there has to survive.
    for (const auto& [rows, cols] : {std::pair{30, 100}, std::pair{25, 81}, std::pair{26, 80}}) {
        Emulator term(rows, cols);
        for (int r = 1; r <= rows; ++r)
            term.feed("\x1b[" + std::to_string(r) + "H" + std::string(cols, 'Z'));
        ShownScreen shown;
        renderAndCheck(term, startScreenPicture(), shown, TerminalTraits{}, false,
                       std::to_string(cols) + "x" + std::to_string(rows));
    }
}

TEST(RenderOnEmulator, RandomScreens) {
    for (const TerminalSetup& s : setups()) {
        // The same seed for each setup, so they get the same screens and a failure in only one of
        // them points to its size or traits.
        std::mt19937 rng(7);
        Emulator term(s.rows, s.cols);
        ShownScreen shown;
        for (int i = 0; i < 5; ++i)
            renderAndCheck(term, randomScreen(rng), shown, s.traits, i % 2 == 1,
                           s.name() + " screen " + std::to_string(i));
    }
}

TEST(RenderOnEmulator, RandomEdits) {
    for (const TerminalSetup& s : setups()) {
        std::mt19937 rng(11);
        Emulator term(s.rows, s.cols);
        ShownScreen shown;
        ScreenModel model = startScreenPicture();
        bool visible = false;
        for (int step = 0; step < 300; ++step) {
            randomEdit(model, rng);
            if (rng() % 10 == 0) visible = !visible;
            renderAndCheck(term, model, shown, s.traits, visible,
                           s.name() + " step " + std::to_string(step));
            // After a failed step emulator and record disagree, and each further step would only
            // repeat the failure.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(RenderOnEmulator, EveryResizeRepaints) {
    const TerminalTraits traits{ColourDepth::direct, true};
    std::mt19937 rng(3);
    ScreenModel model = randomScreen(rng);
    Emulator term(25, 80);
    ShownScreen shown;
    renderAndCheck(term, model, shown, traits, false, "start");
    const struct {
        int rows, cols;
        // True where the program tells the renderer to forget the picture. False leaves it to
        // notice the resize from the size in the request, so each entry differs in size from the
        // one before.
        bool callerInvalidates;
    } sizes[] = {
        {30, 100, true}, {24, 80, true}, {25, 80, false}, {24, 80, false}, {30, 100, false}};
    for (const auto& size : sizes) {
        term.resize(size.rows, size.cols);
        term.scrolledLines = 0;  // what the shrinking pushed off is the terminal's doing
        // Text the record knows nothing of. It stays visible if the renderer sends only the
        // differences from its old picture.
        term.feed("\x1b[HJunk from the resize");
        if (size.callerInvalidates) shown.forgetPicture();
        randomEdit(model, rng);
        renderAndCheck(term, model, shown, traits, false,
                       std::to_string(size.cols) + "x" + std::to_string(size.rows));
    }
}

// Relative moves up and down, erased blanks and painting colour by colour, on a terminal the
// renderer has taken over.
TEST(RenderOnEmulator, RandomEditsOnATakenOverTerminal) {
    for (const TerminalSetup& s : setups()) {
        std::mt19937 rng(13);
        Emulator term(s.rows, s.cols);
        ShownScreen shown;
        std::string takeOver;
        // Taken over while the picture is still unknown, so the first full paint already runs with
        // moves up and down allowed.
        renderTakeOver(shown, takeOver);
        term.feed(takeOver);
        ScreenModel model = startScreenPicture();
        for (int step = 0; step < 300; ++step) {
            randomEdit(model, rng);
            renderAndCheck(term, model, shown, s.traits, false,
                           s.name() + " step " + std::to_string(step));
            if (HasFatalFailure()) return;
        }
    }
}

TEST(TooSmallTerminal, ShowsTheNoticeWrappedToTheWidth) {
    // Lines break at spaces. At 60 columns the first line has 59 characters and "es" no longer
    // fits. With 79 columns or 23 rows the terminal is just one too small, and the notice fits on
    // one line. At 5 by 10 the rest is dropped when the rows run out, and at 4 columns "Fenster"
    // itself is longer than a row and is split.
    const struct {
        int rows, cols;
        std::vector<std::string> lines;
    } cases[] = {
        {20,
         60,
         {"Das Fenster ist zu klein: 80 x 24 Zeichen werden gebraucht,", "es hat 60 x 20."}},
        {24, 79, {"Das Fenster ist zu klein: 80 x 24 Zeichen werden gebraucht, es hat 79 x 24."}},
        {23, 120, {"Das Fenster ist zu klein: 80 x 24 Zeichen werden gebraucht, es hat 120 x 23."}},
        {5, 10, {"Das", "Fenster", "ist zu", "klein:", "80 x 24"}},
        {3, 4, {"Das", "Fens", "ter"}},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.cols) + "x" + std::to_string(c.rows);
        Emulator term(c.rows, c.cols);
        term.feed(std::string(c.rows * c.cols, 'Z'));
        term.scrolledLines = 0;
        ShownScreen shown;
        ScreenModel model = startScreenPicture();
        term.feed(renderBytes(model, shown, kAnsi, {c.rows, c.cols, false}));
        // Rows below the notice must be empty, so the letters fed before have to be cleared away
        // as well.
        for (int r = 1; r <= c.rows; ++r)
            EXPECT_EQ(term.rowText(r), r <= static_cast<int>(c.lines.size()) ? c.lines[r - 1] : "")
                << name << " row " << r;
        EXPECT_EQ(term.scrolledLines, 0) << name;
        EXPECT_FALSE(term.cursorVisible) << name;

        // The program goes on drawing meanwhile: the notice stays, the cursor stays within.
        put(model, 1, 1, "changed");
        // The furthest position of the screen, outside most of these terminals. It is held to each
        // limit separately: with 23 rows and 120 columns the cursor goes to row 23, column 80.
        model.moveCursor(25, 80);
        const std::string again = renderBytes(model, shown, kAnsi, {c.rows, c.cols, false});
        EXPECT_EQ(again.find("changed"), std::string::npos) << name;
        term.feed(again);
        EXPECT_EQ(term.rowText(1), c.lines[0]) << name;
        EXPECT_EQ(term.cursor(), std::pair(std::min(c.rows, 25), std::min(c.cols, 80))) << name;
    }
}

TEST(TooSmallTerminal, GrowingAgainPaintsTheWholeScreen) {
    for (bool callerInvalidates : {true, false}) {
        Emulator term(20, 60);
        ShownScreen shown;
        ScreenModel model = startScreenPicture();
        term.feed(renderBytes(model, shown, kAnsi, {20, 60, false}));
        term.resize(25, 80);
        // In the other run only the new size tells that the notice has to give way to the picture,
        // of which nothing has been painted so far.
        if (callerInvalidates) shown.forgetPicture();
        renderAndCheck(term, model, shown, kAnsi, false,
                       callerInvalidates ? "invalidated" : "size alone");
    }
}

}  // namespace
}  // namespace schul
