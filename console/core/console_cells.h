// The cell route of the Windows console: the cells its cell API is given for the screen model,
// and which of them changed since the console last showed the screen. Pure.
#pragma once

#include <cstdint>
#include <vector>

#include "render.h"
#include "screen.h"
#include "shown_screen.h"

namespace schul {

// A cell as the console's cell API takes it: a UTF-16 glyph and the console's attribute word.
struct ConsoleCell {
    char16_t glyph = u' ';
    std::uint16_t attributes = kLightGreyOnBlack;
    friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// The glyph code page 437 shows for the byte, and the PC attribute byte, which is the console's
// own (the same bits for foreground, background and intensity), with blinking left out: the
// console's bit 7 is a bright background.
ConsoleCell consoleCell(const Cell& cell);

// Cells of one row to write, columns `first` to `last` (1-based, inclusive).
struct RowSpan {
    int row = 0, first = 0, last = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// What brings the console from what it shows to the model.
struct CellUpdate {
    // The window is too small: the notice is painted instead (only when it is not shown yet).
    bool paintNotice = false;
    std::vector<RowSpan> spans;        // else the parts of rows that differ, one span per row
    int cursorRow = 1, cursorCol = 1;  // where the console's cursor goes, within the window
};

// The update for a window of request's size. Rows 1..min(25, window rows) are shown; a picture
// painted for another window size counts as unknown, and every shown row is painted again.
// `shown` afterwards records the console as the update leaves it. The cursor stands at the
// model's position, kept within the window (a window of 24 rows shows a cursor on row 25 on row
// 24).
CellUpdate planCellUpdate(const ScreenModel& model, ShownScreen& shown,
                          const RenderRequest& request);

// The notice for a window of `rows` x `cols`: every cell blank in 7 on 0 but the notice's text,
// row by row from the top left.
std::vector<ConsoleCell> noticeCells(int rows, int cols);

}  // namespace schul
