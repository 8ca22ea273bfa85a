// The random number generator and the tick clock against values worked out from their formulas.
#include "random.h"

#include <gtest/gtest.h>

namespace schul {
namespace {

// The third state follows from the second by one affine step, s * 0x08088405 + 1 modulo 2^32.
// State 1 halves to 0, so the first number is exactly 0.0, and 0x08088406 halves to 67387907.
TEST(Random, SequenceFromZeroState) {
    std::uint32_t s = 0;
    // s: 1, 0x08088406, 0xDC6DAC1F, 0x33DC589C; r = (s div 2) / 2^31
    const double expected[] = {0.0, 67387907.0 / 2147483648.0, 1849087503.0 / 2147483648.0,
                               435039310.0 / 2147483648.0};
    for (double e : expected) EXPECT_DOUBLE_EQ(randomNumber(s, 1), e);
    EXPECT_EQ(s, 0x33DC589Cu);
}

TEST(Random, NegativeArgumentRestartsFromItsSinglePrecisionBits) {
    const struct {
        double seed;
        // The single-precision bits stepped once: -1.0 is 0xBF800000, and times 0x08088405 plus 1
        // that gives 0xBD800001.
        std::uint32_t state;
    } cases[] = {{-1.0, 0xBD800001u}, {-43200.5, 0xEB0DC281u}};
    for (const auto& c : cases) {
        std::uint32_t s = 12345;
        const double r = randomNumber(s, c.seed);
        EXPECT_EQ(s, c.state) << c.seed;
        EXPECT_DOUBLE_EQ(r, (c.state >> 1) / 2147483648.0) << c.seed;
    }
    // Another starting state gives the same result, so nothing of the old sequence survives a
    // negative argument.
    std::uint32_t s = 0;
    randomNumber(s, -43200.5);
    EXPECT_EQ(s, 0xEB0DC281u);
    randomNumber(s, 1);
    EXPECT_EQ(s, 0xCB975086u);
}

TEST(Random, ZeroRepeatsTheLastNumber) {
    // The state after the 2.5 draw must stay put, since a zero argument reads it without a step.
    std::uint32_t s = 7;
    const double last = randomNumber(s, 2.5);
    EXPECT_DOUBLE_EQ(randomNumber(s, 0), last);
    EXPECT_DOUBLE_EQ(randomNumber(s, 0), last);
}

TEST(Random, AlwaysBelowOne) {
    // The largest state halves to 0x7FFFFFFF, and over 2^31 that is still just below 1.
    std::uint32_t s = 0xFFFFFFFFu;
    EXPECT_LT(randomNumber(s, 0), 1.0);
    for (int i = 0; i < 1000; ++i) {
        const double r = randomNumber(s, 1);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(Clock, QuantisedToWholeTicks) {
    // One tick is about 0.0549 s, so 0.05 s rounds down to 0 ticks and 1 s, 18.2 ticks, to 18.
    constexpr double tick = 65536.0 / 1193180.0;
    const struct {
        TimeOfDay time;
        double ticks;
    } cases[] = {
        {{0, 0, 0, 0.0}, 0},       {{0, 0, 0, 0.05}, 0},  // less than one tick
        {{0, 0, 0, 0.06}, 1},      {{0, 0, 1, 0.0}, 18},
        {{12, 0, 0, 0.0}, 786520}, {{23, 59, 59, 0.99}, 1573039},  // the last tick of the day
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(secondsSinceMidnight(c.time), c.ticks * tick)
            << c.time.hours << ":" << c.time.minutes << ":" << c.time.seconds + c.time.fraction;
}

}  // namespace
}  // namespace schul
