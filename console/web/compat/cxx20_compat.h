// What the browser build's C++ library lacks of C++20 and the suite uses: std::bit_cast and
// std::to_chars for double (shortest_double.h). Included ahead of every source of that build,
// and only there.
#pragma once

#include <bit>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
#endif

}  // namespace std

#include "shortest_double.h"
