// Code page 437 conversions that run at run time.
#include "cp437.h"

namespace schul {

// Converts whole texts between code page 437 and UTF-8, one character at a time.
std::string utf8FromCp437(std::string_view cp437) {
    std::string out;
    for (char c : cp437) appendUtf8(out, kCp437ToUnicode[static_cast<unsigned char>(c)]);
    return out;
}

std::string cp437FromUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const DecodedCharacter c = decodeUtf8(utf8.substr(i));
        const int byte =
            c.status == DecodedCharacter::Status::complete ? cp437FromUnicode(c.codePoint) : -1;
        // Control characters become '?' too, not just malformed or unmapped ones: a line feed
        // gives 0x0A, below 0x20.
        out += byte >= 0x20 ? static_cast<char>(byte) : '?';
        i += c.length;
    }
    return out;
}

}  // namespace schul
