// What the three training programs share on screen and at their ends: the title bar, the panel
// of the title and result screens, the line that says what the keys do, a notice wrapped to the
// screen, the result screen's figures and choice, the way back to the menu; and for the programs
// of levels the choice of a level, the status row of a round, the best so far and the way from
// level to level.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "frames.h"

namespace schul::training {

inline constexpr int kTitleBarRows = 3;  // rows 1..3
inline constexpr int kKeyLineRow = 24;   // the last row every terminal shows
// The row above the key line's: a title screen's question, a result screen's way on.
inline constexpr int kPromptRow = kKeyLineRow - 2;
// The title and result screens' panel: from row 5, columns 2..79.
inline constexpr int kPanelTop = 5;
inline constexpr int kPanelColumn = 2;
inline constexpr int kPanelInner = 76;

// Clears the screen in 7 on 0 and draws the single-lined title bar on rows 1..3, the program's
// name (code page 437) spaced out in capitals in it: "*****  F I N G E R R E N N E N  *****".
void drawTitleBar(Console& console, std::string_view name);

// "Fingerrennen" as "F I N G E R R E N N E N" (code page 437 letters, umlauts included).
std::string spacedCapitals(std::string_view name);

// A title or result screen: the title bar, and the top of the panel below it; the frames go on
// from the panel's first text row.
Frames drawPanelScreen(Console& console, std::string_view name);

// A figure of a result panel: its label, then its value from `valueColumn` columns on (or one
// blank after a longer label), so that the values of a panel stand in one column.
std::string figureLine(std::string_view label, std::string_view value, int valueColumn);

// The line on row 24 that says what the keys do (code page 437), centred; the row is cleared
// first.
void drawKeyLine(Console& console, std::string_view keys);

// The words of `text` (code page 437) in lines of at most `width` columns; a word longer than
// that is cut.
std::vector<std::string> wrapped(std::string_view text, int width);

// "02.03.2026" of a results file's "2026-03-02"; nothing for any other text (the file is a
// teacher's to edit, and a screen shows only a date in its form).
std::optional<std::string> dateText(std::string_view date);

// A result screen's choice: Leertaste plays the same again, Eingabetaste goes on.
enum class Choice { again, next };

// The result screen's line of choices, as drawKeyLine draws it.
void drawChoices(Console& console);

// Waits for the choice: the space bar or Enter; F10 goes back to the menu; any other key beeps.
Choice waitForChoice(Console& console);

// Back to the menu, as F10 does anywhere in a training program.
[[noreturn]] void backToTheMenu(Console& console);

// The next key, or nothing once the steady clock reaches `deadline`; without a deadline a wait
// for a key alone.
std::optional<std::string> nextKey(Console& console, std::optional<std::int64_t> deadline);

// ---- The programs of levels (Lichterlesen, Funkenhatz)

// The random sequence restarted from the clock, as each program starts.
void seedFromClock(Console& console);

// "Stufe 2", and "Stufe 2: Ziffern" (code page 437).
std::string levelLabel(int level);
std::string levelTitle(int level, std::string_view title);

// The way through the levels 1..`levels`: `title` shows the title screen and gives the level
// picked there; `round` plays a round of a level and shows its result screen. There the space
// bar plays the same level again and Enter goes on to the next one, after the last one back to
// the title screen.
[[noreturn]] void playLevels(Console& console, int levels, const std::function<int()>& title,
                             const std::function<void(int level)>& round);

// Waits for the level picked on a title screen: its digit 1..`levels`, or Enter for `offered`
// where there is one; F10 goes back to the menu; any other key beeps.
int chooseLevel(Console& console, int levels, std::optional<int> offered = std::nullopt);

// A round's status row (row 4): the level's title on the left; at the right `counted` ("Funke",
// "Licht"), whose number drawCount fills in.
inline constexpr int kStatusRow = 4;
void drawStatusRow(Console& console, std::string_view levelTitle, std::string_view counted);
// "12 von 15", its last digit in column 78.
void drawCount(Console& console, int number, int of);

// What a result screen says of the best round kept before this one, `best` in the program's
// words: that this round beat it, or that it stands, with its date where the file has one in
// form.
std::string bestBefore(std::string_view level, bool beaten, std::string_view best,
                       std::string_view date);

// The result screen's end below its panel: the results store's notice (UTF-8, empty for none)
// centred under the panel, where Enter leads after `level` of 1..`levels`, and the line of
// choices.
void closeLevelResult(Console& console, Frames& frames, std::string_view notice, int level,
                      int levels);

}  // namespace schul::training
