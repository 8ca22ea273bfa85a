// How to say things to a VT terminal: the bytes of colour changes, cursor moves and glyphs, each
// with its length computed without building it, so that the renderer can price its options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen.h"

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

// The bytes a code page 437 character is written as: UTF-8 where the locale's character set is
// UTF-8, else a plain ASCII stand-in.
std::string_view glyphBytes(std::uint8_t cp437, bool utf8);
char plainStandIn(std::uint8_t cp437);

}  // namespace schul
