// How to say things to a VT terminal: the bytes of colour changes, cursor moves and glyphs, each
// with its length computed without building it, so that the renderer can price its options.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cp437.h"
#include "screen.h"
#include "utf8.h"

namespace schul {

enum class ColourDepth { ansi16, palette256, direct };

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";
inline constexpr std::string_view kResetColours = "\x1b[0m";
inline constexpr std::string_view kWholeScrollRegion = "\x1b[r";

// One SGR sequence from `from` (nothing: the terminal's state is unknown) to `to`: only the parts
// that change, or a reset followed by everything, whichever is shorter; empty when they are equal.
std::size_t sgrLength(std::optional<Attribute> from, Attribute to, ColourDepth depth);
void appendSgr(std::string& out, std::optional<Attribute> from, Attribute to, ColourDepth depth);

// CSI with a count (1 is the default and left out) and a final byte: moves and erases.
std::size_t csiLength(int count);
void appendCsi(std::string& out, int count, char final);

// The absolute move to (row, col), with the defaults left out.
std::size_t cursorPositionLength(int row, int col);
void appendCursorPosition(std::string& out, int row, int col);

namespace detail {
struct Glyph {
    std::uint8_t size;
    char bytes[3];
};

inline constexpr std::array<Glyph, 256> kUtf8Glyphs = [] {
    std::array<Glyph, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const Utf8Bytes u = encodeUtf8(kCp437ToUnicode[b]);
        table[b] = {u.size, {u.bytes[0], u.bytes[1], u.bytes[2]}};
    }
    return table;
}();

// Plain stand-ins for a terminal without UTF-8, 16 to a line. The half blocks 221 and 222 stand
// in as blanks: a tile face then shows as a solid block of its background colour, and tiles side
// by side stay parted by the black column of their last half block.
inline constexpr std::string_view kControlStandIns =  // 00..1F
    " oo*****#o#*****"
    "><|!PS-|^v><L-^v";
inline constexpr std::string_view kHighStandIns =  // 7F..FF
    "^"
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++##  #"   // D0
    "asGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
static_assert(kControlStandIns.size() == 0x20 && kHighStandIns.size() == 0x81);

inline constexpr std::array<char, 256> kStandIns = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b < 0x20   ? kControlStandIns[b]
                   : b < 0x7F ? static_cast<char>(b)
                              : kHighStandIns[b - 0x7F];
    return table;
}();

}  // namespace detail

// The bytes a code page 437 character is written as: UTF-8 where the locale's character set is
// UTF-8, else a plain ASCII stand-in.
inline std::string_view glyphBytes(std::uint8_t cp437, bool utf8) {
    if (utf8) return {detail::kUtf8Glyphs[cp437].bytes, detail::kUtf8Glyphs[cp437].size};
    return {&detail::kStandIns[cp437], 1};
}
inline char plainStandIn(std::uint8_t cp437) {
    return detail::kStandIns[cp437];
}

}  // namespace schul
