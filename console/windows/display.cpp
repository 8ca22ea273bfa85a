// The display in the Windows console: changed rows through WriteConsoleOutputW, or the VT
// renderer's bytes through WriteConsoleW.
#include "display.h"

#include <vector>

#include "console_cells.h"
#include "wide_text.h"

namespace schul {
namespace {

// The 24-bit VGA colours; erasing is not relied on to take the background (a repaint writes
// every cell), since consoles differ there.
constexpr TerminalTraits kVtTraits{ColourDepth::direct, true, false};

// Asks the console afresh on each call, so a caller that moves the cursor or the window must call
// again to see the change.
CONSOLE_SCREEN_BUFFER_INFO bufferInfo(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    return info;
}

// Writes cells at 0-based `row`, `col` of the buffer.
void writeCells(HANDLE output, const std::vector<CHAR_INFO>& cells, int row, int col, int rows,
                int cols) {
    // The region's corners are inclusive: 8 columns from column 0 end at column 7. `cells` must
    // hold `rows` * `cols` entries, row after row.
    SMALL_RECT region{static_cast<SHORT>(col), static_cast<SHORT>(row),
                      static_cast<SHORT>(col + cols - 1), static_cast<SHORT>(row + rows - 1)};
    WriteConsoleOutputW(output, cells.data(),
                        COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)}, COORD{0, 0},
                        &region);
}

CHAR_INFO charInfo(const ConsoleCell& cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
    info.Attributes = cell.attributes;
    return info;
}

bool samePosition(COORD a, COORD b) {
    return a.X == b.X && a.Y == b.Y;
}

}  // namespace

DisplayRoute chooseRoute(HANDLE output, DWORD foundMode) {
    // The mode is built on `foundMode`, so the bits already set there stay set while the console
    // is tried.
    const DWORD vtMode = outputModeFor(DisplayRoute::vt, foundMode);
    // A console that refuses the VT mode needs no probe.
    if (!SetConsoleMode(output, vtMode)) return DisplayRoute::cells;
    // A sequence that changes nothing on screen where it is acted on (colours reset), written at
    // the top left of the window; printed as text, it leaves its characters and moves the cursor.
    const CONSOLE_SCREEN_BUFFER_INFO before = bufferInfo(output);
    const COORD probeAt{before.srWindow.Left, before.srWindow.Top};
    constexpr int kProbeCells = 8;
    std::vector<CHAR_INFO> saved(kProbeCells);
    SMALL_RECT region{probeAt.X, probeAt.Y, static_cast<SHORT>(probeAt.X + kProbeCells - 1),
                      probeAt.Y};
    // The cells are read before the probe is written, since afterwards the old contents could no
    // longer be put back.
    ReadConsoleOutputW(output, saved.data(), COORD{kProbeCells, 1}, COORD{0, 0}, &region);
    SetConsoleCursorPosition(output, probeAt);
    DWORD written = 0;
    WriteConsoleW(output, L"\x1b[0m", 4, &written, nullptr);
    // Acted on, the four characters leave the cursor at the probe's start; printed, they move it
    // to the right.
    const bool actedOn = samePosition(bufferInfo(output).dwCursorPosition, probeAt);
    // Only a printed probe is undone: cells, attributes and mode go back as found. Otherwise the
    // VT mode stays set for the route.
    if (!actedOn) {
        writeCells(output, saved, probeAt.Y, probeAt.X, 1, kProbeCells);
        SetConsoleTextAttribute(output, before.wAttributes);
        SetConsoleMode(output, foundMode);
    }
    // Needed on both outcomes, because the cursor was moved to the window's corner for the probe.
    SetConsoleCursorPosition(output, before.dwCursorPosition);
    return actedOn ? DisplayRoute::vt : DisplayRoute::cells;
}

DWORD outputModeFor(DisplayRoute route, DWORD foundMode) {
    const DWORD processed = foundMode | ENABLE_PROCESSED_OUTPUT;
    if (route == DisplayRoute::cells) return processed;
    // Without the automatic return, a line feed moves the cursor down and leaves its column alone.
    return processed | ENABLE_WRAP_AT_EOL_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
           DISABLE_NEWLINE_AUTO_RETURN;
}

Display::Display(HANDLE output, ShownScreen& shown, DisplayRoute route, std::mutex& lock)
    : output_(output), shown_(shown), route_(route), lock_(lock), traits_(kVtTraits) {
    // Fills the size in `request_`, which `tooSmall` and both routes of `show` read.
    readSize();
}

bool Display::readSize() {
    const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo(output_);
    // The window's edges are inclusive: top 0 and bottom 24 make 25 rows.
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int cols = info.srWindow.Right - info.srWindow.Left + 1;
    const bool known = rows > 0 && cols > 0;
    const int newRows = known ? rows : kScreenRows, newCols = known ? cols : kScreenCols;
    // Compared before the new size is stored, or a change would never be seen.
    const bool changed = newRows != request_.terminalRows || newCols != request_.terminalCols;
    request_.terminalRows = newRows;
    request_.terminalCols = newCols;
    request_.cursorVisible = false;
    return changed;
}

bool Display::tooSmall() const {
    return terminalTooSmall(request_);
}

void Display::show(const ScreenModel& model) {
    // Has to come first: both routes work out what to write from `shown_`.
    afterChild_.beforeShow(shown_, model);
    if (route_ == DisplayRoute::cells)
        showCells(model);
    else
        showVt(model);
}

void Display::showCells(const ScreenModel& model) {
    const CellUpdate update = planCellUpdate(model, shown_, request_);
    // Held from the notice to the cursor's move, so that no other holder of the lock gets in
    // between two rows.
    std::lock_guard lock(lock_);
    if (update.paintNotice) {
        const int rows = request_.terminalRows, cols = request_.terminalCols;
        std::vector<CHAR_INFO> cells;
        for (const ConsoleCell& cell : noticeCells(rows, cols)) cells.push_back(charInfo(cell));
        writeCells(output_, cells, 0, 0, rows, cols);
    }
    std::vector<CHAR_INFO> row;
    for (const RowSpan& span : update.spans) {
        row.clear();
        // Spans count from 1 and include both ends: 3 to 5 gives three cells, written from buffer
        // column 2.
        for (int c = span.first; c <= span.last; ++c)
            row.push_back(charInfo(consoleCell(model.at(span.row, c))));
        writeCells(output_, row, span.row - 1, span.first - 1, 1, span.last - span.first + 1);
    }
    // Comes last and is needed even without spans: writing cells does not move the cursor.
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(update.cursorCol - 1),
                                            static_cast<SHORT>(update.cursorRow - 1)});
}

void Display::showVt(const ScreenModel& model) {
    // The buffer is a member used again by each call; bytes left in it would be sent twice.
    pending_.clear();
    render(model, shown_, traits_, request_, pending_);
    writeVt(pending_);
}

void Display::writeVt(const std::string& utf8) {
    if (utf8.empty()) return;
    // The length passed on counts UTF-16 units, not the UTF-8 bytes.
    const std::wstring text = widened(utf8);
    std::lock_guard lock(lock_);
    DWORD written = 0;
    WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void Display::handOver() {
    if (route_ != DisplayRoute::vt) {
        shown_.handedOver();  // the guard's restore resets the attributes and shows the cursor
        return;
    }
    pending_.clear();
    renderHandOver(shown_, pending_);
    writeVt(pending_);
}

void Display::takeOver() {
    const CONSOLE_SCREEN_BUFFER_INFO info = bufferInfo(output_);
    // No 1 is added here, as the rectangle below takes inclusive corners: a window of rows 5 to 29
    // gives 24, thus rows 0 to 24.
    const SHORT height = info.srWindow.Bottom - info.srWindow.Top;
    const SHORT width = info.srWindow.Right - info.srWindow.Left;
    if (info.srWindow.Top != 0 || info.srWindow.Left != 0) {
        const SMALL_RECT topLeft{0, 0, width, height};
        // Released at the end of this block: `writeVt` below takes the same mutex, which one
        // thread may not lock twice.
        std::lock_guard lock(lock_);
        SetConsoleWindowInfo(output_, TRUE, &topLeft);
    }
    readSize();
    if (route_ == DisplayRoute::vt) {
        pending_.clear();
        renderTakeOver(shown_, pending_);
        writeVt(pending_);
    }
}

void Display::afterChild(const ScreenModel& model, ChildLeft left) {
    // The window may have been resized while the child ran.
    readSize();
    afterChild_.childEnded(shown_, model, left);
}

void Display::leaveLineToShell() {
    // At column 0 the shell's prompt already starts on a fresh line.
    if (tooSmall() || bufferInfo(output_).dwCursorPosition.X == 0) return;
    std::lock_guard lock(lock_);
    DWORD written = 0;
    WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
    // The line break may scroll the buffer, after which the rows no longer stand where `shown_`
    // has them.
    shown_.forgetPicture();
}

}  // namespace schul
