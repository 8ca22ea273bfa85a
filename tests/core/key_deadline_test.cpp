// The wait for a key or a deadline, and the steady clock, on the headless console whose scripted
// keyboard the training programs' tests use: pauses let time pass, a deadline wakes once.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console.h"
#include "headless.h"

namespace schul {
namespace {

struct Fixture {
    HeadlessPlatform platform;
    Console console{platform};
};

TEST(KeyDeadline, AKeyBeforeTheDeadlineComesAtItsTime) {
    Fixture f;
    f.platform.typeKeys({pauseKey(300), "a", "b"});
    EXPECT_EQ(f.console.waitForKeyUntil(1000), "a");
    EXPECT_EQ(f.console.milliseconds(), 300);
    EXPECT_EQ(f.console.waitForKeyUntil(1000), "b");
    EXPECT_EQ(f.console.milliseconds(), 300);
    EXPECT_EQ(f.platform.deadlineWakeUps, 0);
}

TEST(KeyDeadline, TheDeadlineComesFirstAndTheKeyStillWaits) {
    Fixture f;
    f.platform.typeKeys({pauseKey(5000), "k"});
    const struct {
        std::int64_t deadline;
        std::optional<std::string> key;
        std::int64_t nowAfter;
    } steps[] = {
        {500, std::nullopt, 500},
        {1000, std::nullopt, 1000},
        {800, std::nullopt, 1000},  // a deadline already past wakes at once
        {9000, "k", 5000},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.deadline);
        EXPECT_EQ(f.console.waitForKeyUntil(step.deadline), step.key);
        EXPECT_EQ(f.console.milliseconds(), step.nowAfter);
    }
    EXPECT_EQ(f.platform.deadlineWakeUps, 3);
}

TEST(KeyDeadline, WaitingWithoutADeadlineLetsPausesPass) {
    Fixture f;
    f.platform.typeKeys({pauseKey(250), pauseKey(750), "x"});
    EXPECT_EQ(f.console.waitForKey(), "x");
    EXPECT_EQ(f.console.milliseconds(), 1000);
    EXPECT_THROW(f.console.waitForKey(), KeysExhausted);
}

TEST(KeyDeadline, AProgramThatWaitsOnWithoutKeysEndsTheScript) {
    Fixture f;
    std::int64_t deadline = 0;
    EXPECT_THROW(
        for (;;) { f.console.waitForKeyUntil(deadline += 500); }, KeysExhausted);
    EXPECT_EQ(f.platform.deadlineWakeUps, HeadlessPlatform::kMostIdleWakeUps + 1);
}

TEST(KeyDeadline, TodayIsWrittenAsYearMonthDay) {
    Fixture f;
    f.platform.date = {2027, 1, 9};
    EXPECT_EQ(f.console.today(), "2027-01-09");
}

}  // namespace
}  // namespace schul
