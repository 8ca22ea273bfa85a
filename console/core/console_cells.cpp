// The cell route's cells and the rows that changed.
#include "console_cells.h"

#include <algorithm>

#include "cp437.h"
#include "size_notice.h"

namespace schul {

// Works out what to write so that the console goes from the picture it shows to the model.
// planCellUpdate compares the two and already records the result in `shown`, so the caller must
// carry out each plan before asking for the next. The cells themselves come from consoleCell, or
// from noticeCells when the window is too small.
ConsoleCell consoleCell(const Cell& cell) {
    return {static_cast<char16_t>(kCp437ToUnicode[cell.ch]),
            static_cast<std::uint16_t>(cell.attr & 0x7F)};
}

CellUpdate planCellUpdate(const ScreenModel& model, ShownScreen& shown,
                          const RenderRequest& request) {
    const bool known = shown.knownFor(request.terminalRows, request.terminalCols);
    CellUpdate update;
    // At least 1, because std::clamp is undefined when its upper bound lies below its lower one.
    const int windowRows = std::max(1, request.terminalRows);
    const int windowCols = std::max(1, request.terminalCols);
    update.cursorRow = std::clamp<int>(model.row, 1, windowRows);
    update.cursorCol = std::clamp<int>(model.col, 1, windowCols);
    if (terminalTooSmall(request)) {
        update.paintNotice = !known;
    } else {
        const int rows = std::min(kScreenRows, request.terminalRows);
        for (int r = 1; r <= rows; ++r) {
            int first = 0, last = 0;
            for (int c = 1; c <= kScreenCols; ++c) {
                // Differences in columns 5 and 9 alone give the span 5 to 9; the unchanged cells
                // between are written again.
                if (known && shown.at(r, c) == model.at(r, c)) continue;
                shown.wrote(r, c, model.at(r, c));
                if (first == 0) first = c;
                last = c;
            }
            if (first != 0) update.spans.push_back({r, first, last});
        }
    }
    shown.painted(request.terminalRows, request.terminalCols);
    shown.cursorAt(std::min(update.cursorRow, kScreenRows),
                   std::min(update.cursorCol, kScreenCols));
    return update;
}

std::vector<ConsoleCell> noticeCells(int rows, int cols) {
    if (rows < 1 || cols < 1) return {};
    std::vector<ConsoleCell> cells(static_cast<std::size_t>(rows) * cols);
    // The index below stays within `cells` only while the notice fits `rows` and `cols`.
    const auto lines = sizeNoticeLines(rows, cols);
    for (std::size_t r = 0; r < lines.size(); ++r)
        for (std::size_t c = 0; c < lines[r].size(); ++c)
            cells[r * cols + c].glyph = static_cast<char16_t>(lines[r][c]);
    return cells;
}

}  // namespace schul
