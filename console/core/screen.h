// The PC text screen model: 25 x 80 cells of code page 437 byte and attribute, the cursor with its
// pending-scroll flag, the colour pair in force, and every rule of printing. Pure: no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace schul {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kLastScrollingRow = 24;  // rows 1..24 scroll, row 25 never does

// PC attribute byte: bits 0-3 foreground 0..15, bits 4-6 background 0..7, bit 7 blink.
using Attribute = std::uint8_t;

constexpr Attribute makeAttribute(int foreground, int background, bool blink) {
    return static_cast<Attribute>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                  (blink ? 0x80 : 0));
}
constexpr int foregroundOf(Attribute a) {
    return a & 0x0F;
}
constexpr int backgroundOf(Attribute a) {
    return (a >> 4) & 0x07;
}
constexpr bool blinks(Attribute a) {
    return (a & 0x80) != 0;
}

inline constexpr Attribute kLightGreyOnBlack = makeAttribute(7, 0, false);

struct Cell {
    std::uint8_t ch = ' ';
    Attribute attr = kLightGreyOnBlack;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The screen as the programs see it. Trivially copyable and free of pointers, so that it can live
// in the console segment that programs of one terminal session share.
struct ScreenModel {
    Cell cells[kScreenRows][kScreenCols];
    std::uint8_t row = 1;  // cursor, 1-based
    std::uint8_t col = 1;
    // Set when the character just written filled column 80 of row 24 or 25 as the last one of
    // its text: the scroll that would move the cursor on is put off until more is printed.
    bool pendingScroll = false;
    Attribute colours = kLightGreyOnBlack;  // colour pair in force

    Cell& at(int r, int c) { return cells[r - 1][c - 1]; }
    const Cell& at(int r, int c) const { return cells[r - 1][c - 1]; }

    // Arguments are checked by the console before they reach the model.
    void clearScreen();
    void moveCursor(int r, int c);
    void setColours(int foreground, int background);  // foreground 0..31, background 0..15
    void printText(std::string_view cp437);
    void printNumber(double value);
    void endLine();

    friend bool operator==(const ScreenModel&, const ScreenModel&) = default;

private:
    void scrollUp();
    void takePendingScroll();
    void putChar(std::uint8_t ch, bool lastOfText);
};

// The print form of a number: a blank or a minus sign, the digits, one blank.
std::string numberText(double value);

}  // namespace schul
