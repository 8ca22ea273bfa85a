// The 32-bit random number generator and the time-of-day clock: pure functions over injected
// state and time.
#pragma once

#include <cstdint>

#include "platform.h"

namespace schul {

// One step of the generator: s := s * 134775813 + 1 (mod 2^32).
constexpr std::uint32_t randomStep(std::uint32_t s) {
    return s * 134775813u + 1u;
}

// The next random number 0 <= r < 1 for argument x, updating the state: x < 0 restarts from the
// IEEE single-precision bits of x and steps once, x > 0 steps once, x = 0 repeats the last.
double randomNumber(std::uint32_t& state, double x);

// Whole clock ticks (65536 / 1193180 s each) since midnight, times the tick length.
double secondsSinceMidnight(const TimeOfDay& time);

}  // namespace schul
