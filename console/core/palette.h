// The PC text palette and its stand-ins on terminals: the VGA colours, the nearest entries of the
// 256-colour palette, and the ANSI order of the eight base colours.
#pragma once

#include <array>

namespace schul {

struct Rgb {
    int r, g, b;
};

// The VGA text palette; colour 6 is brown, not dark yellow.
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI colour number of each PC colour 0..7. The PC counts black, blue, green, cyan, red,
// magenta, brown, grey; ANSI counts black, red, green, yellow, blue, magenta, cyan, white.
inline constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Entries 16..231 of the xterm palette are a 6x6x6 cube, 232..255 a grey ramp.
constexpr Rgb xtermRgb(int index) {
    if (index >= 232) {
        const int v = 8 + 10 * (index - 232);
        return {v, v, v};
    }
    constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return {kLevels[i / 36], kLevels[i / 6 % 6], kLevels[i % 6]};
}

constexpr int squaredDistance(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// The entry 16..255 nearest to a colour. Entries 0..15 are never used: terminal themes remap them
// just like the ANSI colours.
constexpr int nearestXtermEntry(Rgb colour) {
    int best = 16;
    for (int i = 17; i < 256; ++i)
        if (squaredDistance(xtermRgb(i), colour) < squaredDistance(xtermRgb(best), colour))
            best = i;
    return best;
}

inline constexpr std::array<int, 16> kXtermOfPc = [] {
    std::array<int, 16> table{};
    for (int pc = 0; pc < 16; ++pc) table[pc] = nearestXtermEntry(kVgaPalette[pc]);
    return table;
}();

}  // namespace schul
