// What the three training programs share on screen and at their ends: the title bar, the line
// that says what the keys do, a notice wrapped to the screen, the result screen's choice, and the
// way back to the menu.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace schul::training {

inline constexpr int kTitleBarRows = 3;  // rows 1..3
inline constexpr int kKeyLineRow = 24;   // the last row every terminal shows

// Clears the screen in 7 on 0 and draws the single-lined title bar on rows 1..3, the program's
// name (code page 437) spaced out in capitals in it: "*****  F I N G E R R E N N E N  *****".
void drawTitleBar(Console& console, std::string_view name);

// "Fingerrennen" as "F I N G E R R E N N E N" (code page 437 letters, umlauts included).
std::string spacedCapitals(std::string_view name);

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

}  // namespace schul::training
