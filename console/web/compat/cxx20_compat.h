// What the browser build's C++ library lacks of C++20 and the suite uses: std::bit_cast and
// std::to_chars for double. Included ahead of every source of that build, and only there.
#pragma once

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
#endif

// The shortest decimal form that reads back as the same value, as to_chars gives it: the
// fewest significant digits that round-trip, in plain or exponent form, whichever is shorter.
inline to_chars_result to_chars(char* first, char* last, double value) noexcept {
    char best[40];
    int bestLength = 0;
    for (int precision = 1; precision <= 17 && bestLength == 0; ++precision) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (std::strtod(text, nullptr) != value) continue;
        std::snprintf(best, sizeof best, "%.*e", precision - 1, value);
        bestLength = static_cast<int>(std::strlen(best));
        // The same digits without an exponent, where that is no longer.
        char plain[400];
        const int exponent = std::atoi(std::strchr(best, 'e') + 1);
        const int decimals = precision - 1 - exponent > 0 ? precision - 1 - exponent : 0;
        const int plainLength = std::snprintf(plain, sizeof plain, "%.*f", decimals, value);
        if (plainLength <= bestLength && std::strtod(plain, nullptr) == value) {
            std::memcpy(best, plain, static_cast<std::size_t>(plainLength));
            bestLength = plainLength;
        }
    }
    if (last - first < bestLength) return {last, errc::value_too_large};
    std::memcpy(first, best, static_cast<std::size_t>(bestLength));
    return {first + bestLength, errc{}};
}

}  // namespace std
