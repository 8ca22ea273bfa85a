// Fuzz target: any sequence of screen operations keeps the screen model's invariants: the cursor
// on the screen, the put-off scroll only at column 80 of rows 24 and 25, row 25 written only from
// row 25, and the last character printed just before the cursor.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "screen.h"

namespace {

using schul::ScreenModel;

void require(bool condition) {
    if (!condition) std::abort();
}

// Reads the fuzzer's bytes as the operands of the operations; zeros once they run out.
class Program {
public:
    Program(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string_view bytes(std::size_t n) {
        n = std::min(n, size_ - std::min(pos_, size_));
        const std::string_view s(reinterpret_cast<const char*>(data_) + pos_, n);
        pos_ += n;
        return s;
    }
    double number() {
        double value = 0;
        const std::string_view raw = bytes(sizeof value);
        std::memcpy(&value, raw.data(), raw.size());
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, pos_ = 0;
};

void requireInvariants(const ScreenModel& s) {
    require(s.row >= 1 && s.row <= schul::kScreenRows);
    require(s.col >= 1 && s.col <= schul::kScreenCols);
    if (s.pendingScroll) require(s.col == schul::kScreenCols && s.row >= schul::kLastScrollingRow);
}

// The cell the last character printed went to: before the cursor on its row, or column 80 of
// the row above when the cursor went on to column 1, or under the cursor when a scroll is put off.
const schul::Cell& cellBeforeCursor(const ScreenModel& s) {
    if (s.pendingScroll) return s.at(s.row, s.col);
    if (s.col > 1) return s.at(s.row, s.col - 1);
    require(s.row > 1);
    return s.at(s.row - 1, schul::kScreenCols);
}

void requirePrinted(const ScreenModel& s, std::string_view text) {
    if (text.empty()) return;
    const schul::Cell& last = cellBeforeCursor(s);
    require(last.ch == static_cast<std::uint8_t>(text.back()) && last.attr == s.colours);
}

bool sameRow25(const ScreenModel& a, const ScreenModel& b) {
    return std::memcmp(a.cells[schul::kScreenRows - 1], b.cells[schul::kScreenRows - 1],
                       sizeof a.cells[0]) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Program program(data, size);
    ScreenModel screen;
    while (!program.done()) {
        const ScreenModel before = screen;
        const int operation = program.byte() % 6;
        switch (operation) {
            case 0:
                screen.clearScreen();
                break;
            case 1: {
                const int row = 1 + program.byte() % schul::kScreenRows;
                screen.moveCursor(row, 1 + program.byte() % schul::kScreenCols);
                break;
            }
            case 2: {
                const int foreground = program.byte() % 32;
                screen.setColours(foreground, program.byte() % 16);
                break;
            }
            case 3: {
                const std::string_view text = program.bytes(program.byte() % 120);
                screen.printText(text);
                requirePrinted(screen, text);
                break;
            }
            case 4: {
                const double value = program.number();
                screen.printNumber(value);
                requirePrinted(screen, schul::numberText(value));
                break;
            }
            case 5:
                screen.endLine();
                break;
        }
        requireInvariants(screen);
        const bool clears = operation == 0;
        if (!clears && before.row != schul::kScreenRows) require(sameRow25(before, screen));
    }
    return 0;
}
