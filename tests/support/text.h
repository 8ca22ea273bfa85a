// Texts for test reports: bytes and keys in hexadecimal, a screen row as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

namespace schul::test {

// "1B 5B 41 ": each byte in hexadecimal, followed by a blank.
std::string hexBytes(std::string_view bytes);
// "61 00.44 ": the Key strings in hexadecimal, the bytes of one joined by '.'.
std::string hexKeys(const std::vector<std::string>& keys);
// Printable ASCII as it is, any other byte as \xHH.
std::string printable(std::string_view bytes);

// The code page 437 bytes of row `row` (1..25), with or without its trailing blanks.
enum class Trailing { dropped, kept };
std::string rowText(const ScreenModel& screen, int row, Trailing trailing = Trailing::dropped);

}  // namespace schul::test
