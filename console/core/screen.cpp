// The printing rules of the PC text screen.
#include "screen.h"

#include <charconv>
#include <cmath>

namespace schul {

void ScreenModel::clearScreen() {
    for (auto& line : cells)
        for (auto& cell : line) cell = Cell{' ', colours};
    row = 1;
    col = 1;
    pendingScroll = false;
}

void ScreenModel::moveCursor(int r, int c) {
    row = static_cast<std::uint8_t>(r);
    col = static_cast<std::uint8_t>(c);
    pendingScroll = false;
}

void ScreenModel::setColours(int foreground, int background) {
    colours = makeAttribute(foreground % 16, background % 8, foreground >= 16);
}

// Rows 1..24 move up one row; row 24 becomes blank in the colour pair in force; row 25 stays.
void ScreenModel::scrollUp() {
    for (int r = 1; r < kLastScrollingRow; ++r)
        for (int c = 1; c <= kScreenCols; ++c) at(r, c) = at(r + 1, c);
    for (int c = 1; c <= kScreenCols; ++c) at(kLastScrollingRow, c) = Cell{' ', colours};
    row = kLastScrollingRow;
    col = 1;
}

void ScreenModel::takePendingScroll() {
    if (!pendingScroll) return;
    pendingScroll = false;
    scrollUp();
}

// Characters below 32 are stored as they are and show their code page 437 glyph: the screen
// model has no control characters, so nothing printed can move the cursor other than by the
// printing rules.
void ScreenModel::putChar(std::uint8_t ch, bool lastOfText) {
    takePendingScroll();
    at(row, col) = Cell{ch, colours};
    if (col < kScreenCols) {
        ++col;
    } else if (row < kLastScrollingRow) {
        ++row;
        col = 1;
    } else if (lastOfText) {
        pendingScroll = true;  // the cursor stays on column 80 until more is printed
    } else {
        scrollUp();
    }
}

void ScreenModel::printText(std::string_view cp437) {
    const int n = static_cast<int>(cp437.size());
    if (n == 0) return;
    if (n <= kScreenCols && col + n - 1 > kScreenCols) endLine();
    for (int i = 0; i < n; ++i) putChar(static_cast<std::uint8_t>(cp437[i]), i == n - 1);
}

void ScreenModel::printNumber(double value) {
    printText(numberText(value));
}

void ScreenModel::endLine() {
    takePendingScroll();
    if (row >= kLastScrollingRow) {
        scrollUp();
    } else {
        ++row;
        col = 1;
    }
}

std::string numberText(double value) {
    std::string text(1, std::signbit(value) && value != 0 ? '-' : ' ');
    char digits[64];
    const double magnitude = std::fabs(value);
    std::to_chars_result r;
    if (magnitude == std::floor(magnitude) && magnitude < 1e15)
        r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(magnitude));
    else
        r = std::to_chars(digits, digits + sizeof digits, magnitude);
    text.append(digits, r.ptr);
    text += ' ';
    return text;
}

}  // namespace schul
