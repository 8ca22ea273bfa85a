// The one UTF-8 codec: encoding a code point, and decoding one well-formed character (no overlong
// forms, no surrogates, nothing past U+10FFFF). constexpr, so that literals convert at compile
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace schul {

struct Utf8Bytes {
    char bytes[4];
    std::uint8_t size;
    std::string_view view() const { return {bytes, size}; }
};

constexpr Utf8Bytes encodeUtf8(char32_t cp) {
    if (cp < 0x80) return {{static_cast<char>(cp), 0, 0, 0}, 1};
    if (cp < 0x800)
        return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0, 0},
                2};
    if (cp < 0x10000)
        return {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (cp & 0x3F)), 0},
                3};
    return {{static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
             static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))},
            4};
}

inline void appendUtf8(std::string& out, char32_t cp) {
    out += encodeUtf8(cp).view();
}

struct DecodedCharacter {
    enum class Status { complete, incomplete, invalid } status;
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes taken: the character's, or 1 for a byte that starts none
};

// The character at the start of `s`: complete; incomplete when `s` ends inside it; invalid (one
// byte long) when its first byte cannot start a character or a later one cannot continue it.
constexpr DecodedCharacter decodeUtf8(std::string_view s) {
    using Status = DecodedCharacter::Status;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {Status::complete, lead, 1};
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) return {Status::invalid, 0, 1};
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    const unsigned lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (k == s.size()) return {Status::incomplete, 0, k};
        const unsigned char b = byte(k);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {Status::invalid, 0, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {Status::complete, cp, length};
}

}  // namespace schul
