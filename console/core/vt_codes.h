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

// How colours are said: the 16 ANSI colours, the 256-colour palette, 24-bit colour, or (where the
// user asks for no colour, NO_COLOR) none at all: bright colours as bold, a light background as
// reverse video, the rest in the terminal's own colours.
enum class ColourDepth { ansi16, palette256, direct, none };

// How characters are written: UTF-8; one byte of ISO-8859-1 or ISO-8859-15 where that character
// set has the character (the umlauts and sharp s among them); else a plain ASCII stand-in.
enum class Glyphs { utf8, latin1, latin9, plain };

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

// The ISO-8859-1 byte of each code page 437 character that character set has, else 0: where the
// code point is below 0x100 (ISO-8859-1 is the first 256 code points), outside the controls.
constexpr std::array<char, 256> eightBitTable(bool latin9) {
    std::array<char, 256> table{};
    // The eight places where ISO-8859-15 differs from ISO-8859-1 hold other characters there.
    constexpr char32_t kNotInLatin9[] = {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE};
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = kCp437ToUnicode[b];
        bool has = (cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF);
        for (const char32_t other : kNotInLatin9)
            if (latin9 && cp == other) has = false;
        table[b] = has ? static_cast<char>(cp) : 0;
    }
    return table;
}
inline constexpr std::array<char, 256> kLatin1 = eightBitTable(false);
inline constexpr std::array<char, 256> kLatin9 = eightBitTable(true);

}  // namespace detail

inline char plainStandIn(std::uint8_t cp437) {
    return detail::kStandIns[cp437];
}

// The bytes a code page 437 character is written as.
inline std::string_view glyphBytes(std::uint8_t cp437, Glyphs glyphs) {
    switch (glyphs) {
        case Glyphs::utf8:
            return {detail::kUtf8Glyphs[cp437].bytes, detail::kUtf8Glyphs[cp437].size};
        case Glyphs::latin1:
            if (detail::kLatin1[cp437] != 0) return {&detail::kLatin1[cp437], 1};
            break;
        case Glyphs::latin9:
            if (detail::kLatin9[cp437] != 0) return {&detail::kLatin9[cp437], 1};
            break;
        case Glyphs::plain:
            break;
    }
    return {&detail::kStandIns[cp437], 1};
}

// What the terminal shows for a character: the same for two characters it cannot tell apart.
inline char32_t lookOf(std::uint8_t cp437, Glyphs glyphs) {
    if (glyphs == Glyphs::utf8) return kCp437ToUnicode[cp437];
    const std::string_view bytes = glyphBytes(cp437, glyphs);
    return static_cast<unsigned char>(bytes[0]);
}

}  // namespace schul
