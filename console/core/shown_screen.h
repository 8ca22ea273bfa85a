// What a VT terminal currently shows, as far as the renderer knows: the picture, the cursor and
// the colours in force. Plain data, so that it can live in the console segment.
#pragma once

#include <cstdint>

#include "screen.h"

namespace schul {

// What the terminal currently shows, as far as the renderer knows. Trivially copyable: it lives
// in the console segment, so that the next program of the session knows it too.
// Rows beyond the terminal's height are not shown and their cells mean nothing; so do all cells
// while the terminal is too small and shows the notice instead.
struct ShownScreen {
    Cell cells[kScreenRows][kScreenCols];
    bool valid = false;          // false: nothing is known, the next render paints everything
    std::uint8_t cursorRow = 0;  // 0: the terminal's cursor position is unknown
    std::uint8_t cursorCol = 0;  // 0 with a known row: the column is unknown
    bool cursorVisible = true;
    bool sgrKnown = false;  // the terminal's current SGR state is `sgr`
    Attribute sgr = kLightGreyOnBlack;
    // The terminal's scrolling region is the whole screen, as renderTakeOver set it, so that
    // moves up and down relative to the cursor reach every row.
    bool wholeScrollRegion = false;
    std::uint16_t rows = 0;  // terminal size the picture was painted for
    std::uint16_t cols = 0;
};

}  // namespace schul
