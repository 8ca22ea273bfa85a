// The random number generator and the tick clock.
#include "random.h"

#include <bit>
#include <cmath>

namespace schul {

double randomNumber(std::uint32_t& state, double x) {
    if (x < 0) {
        // Narrowing to float first gives the 32 bits that seed the step: -1 gives 0xBF800000.
        state = randomStep(std::bit_cast<std::uint32_t>(static_cast<float>(x)));
    } else if (x > 0) {
        state = randomStep(state);
    }
    // The upper 31 bits over 2^31 stay below 1.
    return static_cast<double>(state >> 1) / 2147483648.0;
}

double secondsSinceMidnight(const TimeOfDay& time) {
    constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
    const double seconds = time.hours * 3600.0 + time.minutes * 60.0 + time.seconds + time.fraction;
    // Times within one tick give the same result: 0.05 s is 0.91 ticks, hence 0.
    const double ticks = std::floor(seconds * kTicksPerSecond);
    return ticks / kTicksPerSecond;
}

}  // namespace schul
