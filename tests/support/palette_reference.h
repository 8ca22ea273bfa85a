// The PC palette as the tests know it, written out here on its own rather than taken from the
// code's tables, so that a wrong entry there shows.
#pragma once

#include <array>
#include <cstdint>

namespace schul::test {

// The VGA colours 0..15 as 0xRRGGBB; colour 6 is brown.
inline constexpr std::array<std::uint32_t, 16> kVgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The ANSI colour index (0..15) that shows each PC colour. The mapping of 0..7 is its own
// inverse: it also gives the PC colour of each ANSI index.
inline constexpr std::array<int, 16> kAnsiIndexOfPc = {0, 4,  2,  6,  1, 5,  3,  7,
                                                       8, 12, 10, 14, 9, 13, 11, 15};

// The entry 16..255 of the xterm palette nearest to each PC colour.
inline constexpr std::array<int, 16> kXtermIndexOfPc = {16,  19, 34, 37, 124, 127, 130, 248,
                                                        240, 63, 83, 87, 203, 207, 227, 231};

// The colour of an xterm palette entry 16..255: a 6 x 6 x 6 cube, then a grey ramp.
constexpr std::uint32_t xtermPaletteRgb(int index) {
    if (index >= 232) {
        const std::uint32_t grey = 8 + 10 * (index - 232);
        return grey << 16 | grey << 8 | grey;
    }
    constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

}  // namespace schul::test
