// A round of Funkenhatz with chance and time given by the test: where sparks are lit, what each
// key does and counts, when sparks go out or hop and where they hop, and the round's figures.
#include "spark_round.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "spark_screen.h"

namespace schul::funkenhatz {
namespace {

const std::string kUp{"\0H", 2}, kDown{"\0P", 2}, kLeft{"\0K", 2}, kRight{"\0M", 2},
    kHome{"\0G", 2}, kEnd{"\0O", 2};

// Chance that gives the numbers of a list in turn (0 once they are used up), each checked to
// lie below the n asked for.
struct ListedChance {
    std::shared_ptr<std::deque<int>> numbers;
    explicit ListedChance(std::vector<int> list)
        : numbers(std::make_shared<std::deque<int>>(list.begin(), list.end())) {}
    int operator()(int n) const {
        if (numbers->empty()) return 0;
        const int number = numbers->front();
        numbers->pop_front();
        EXPECT_LT(number, n);
        return number;
    }
};

TEST(SparkRound, ASparkIsLitAnywhereButUnderTheCursor) {
    // The cursor starts in the middle, (8, 38), whose index is 7 * 76 + 37 = 569: chance's 569
    // and above stand for the places after it.
    const struct {
        int chance;
        Place spark;
    } cases[] = {
        {0, {1, 1}},
        {568, {8, 37}},
        {569, {8, 39}},
        {kField.places() - 2, {16, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chance);
        const Round round(Level::waiting, ListedChance({c.chance}), 0);
        EXPECT_EQ(round.cursor(), (Place{8, 38}));
        EXPECT_EQ(round.spark(), c.spark);
        EXPECT_EQ(round.sparkNumber(), 1);
    }
}

TEST(SparkRound, EachKeyCountsForTheSparkButThoseThatNeitherSteerNorCatch) {
    // The spark two to the right of the cursor.
    Round round(Level::waiting, ListedChance({569 + 1}), 0);
    ASSERT_EQ(round.spark(), (Place{8, 40}));
    const struct {
        std::string key;
        Outcome outcome;
        Place cursor;
    } steps[] = {
        {"x", Outcome::notAKey, {8, 38}},   {" ", Outcome::missedCatch, {8, 38}},
        {kUp, Outcome::moved, {7, 38}},     {kDown, Outcome::moved, {8, 38}},
        {kEnd, Outcome::moved, {8, 76}},    {kEnd, Outcome::stayed, {8, 76}},
        {kRight, Outcome::bumped, {8, 76}}, {kHome, Outcome::moved, {8, 1}},
        {kLeft, Outcome::bumped, {8, 1}},   {kEnd, Outcome::moved, {8, 76}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "after " << step.cursor);
        EXPECT_EQ(round.press(step.key, 100), step.outcome);
        EXPECT_EQ(round.cursor(), step.cursor);
    }
    for (int i = 0; i < 36; ++i) ASSERT_EQ(round.press(kLeft, 200), Outcome::moved);
    EXPECT_EQ(round.press("\r", 5300), Outcome::caught);
    // Nine counted before the 36 steps and the catch; "x" is not counted. Three keys would have
    // done: two steps right and the catch.
    EXPECT_EQ(round.figures().caught, 1);
    EXPECT_EQ(round.figures().keys, 9 + 36 + 1);
    EXPECT_EQ(round.figures().fewest, 3);
    EXPECT_EQ(round.figures().wayPercent(), 100 * 3 / 46);
    EXPECT_EQ(round.figures().milliseconds, 5300);
    EXPECT_EQ(round.sparkNumber(), 2);
    EXPECT_EQ(round.spark(), (Place{1, 1})) << "the next spark, lit at once";
}

TEST(SparkRound, AShortestWayEveryTimeIsAHundredPerCent) {
    Figures figures;
    EXPECT_EQ(figures.wayPercent(), std::nullopt) << "no spark caught";
    const struct {
        int keys, fewest, percent;
    } cases[] = {{10, 10, 100}, {1000, 999, 99}, {3, 2, 66}, {46, 3, 6}};
    for (const auto& c : cases) {
        figures.keys = c.keys;
        figures.fewest = c.fewest;
        EXPECT_EQ(figures.wayPercent(), c.percent) << c.fewest << " of " << c.keys;
    }
}

TEST(SparkRound, FifteenSparksMakeARoundAndItsTimeEndsWithTheLast) {
    Round round(Level::waiting, ListedChance({}), 1000);
    std::int64_t now = 1000;
    for (int spark = 1; spark <= kSparksPerRound; ++spark) {
        ASSERT_FALSE(round.over());
        EXPECT_EQ(round.sparkNumber(), spark);
        EXPECT_EQ(round.deadline(), std::nullopt) << "a spark that waits";
        // Each spark is lit at index 0 (the top left, or beside it when the cursor stands there).
        const Place target = *round.spark();
        while (round.cursor().row > target.row) round.press(kUp, now);
        while (round.cursor().col > target.col) round.press(kLeft, now);
        while (round.cursor().col < target.col) round.press(kRight, now);
        now += 700;
        ASSERT_EQ(round.press(" ", now), Outcome::caught);
    }
    EXPECT_TRUE(round.over());
    EXPECT_EQ(round.spark(), std::nullopt);
    EXPECT_EQ(round.press(" ", now + 5), Outcome::nothing);
    EXPECT_EQ(round.figures().caught, kSparksPerRound);
    EXPECT_EQ(round.figures().missed, 0);
    EXPECT_EQ(round.figures().milliseconds, 15 * 700);
    EXPECT_EQ(round.figures().seconds(), 11);
}

TEST(SparkRound, ASparkOfTheSecondLevelGoesOutAfterItsGlowAsAMiss) {
    // Lit two to the right of the cursor: 3 keys, a glow of 4 s + 3 x 0.3 s.
    Round round(Level::goingOut, ListedChance({570, 0}), 10000);
    const std::int64_t out = 10000 + kGlowMs + 3 * kGlowMsPerKey;
    EXPECT_EQ(round.deadline(), out);
    EXPECT_EQ(round.press(kRight, 12000), Outcome::moved);
    EXPECT_EQ(round.deadline(), out) << "a key does not put the deadline off";
    EXPECT_EQ(round.timeReaches(out - 1), Outcome::nothing);
    EXPECT_EQ(round.spark(), (Place{8, 40}));
    EXPECT_EQ(round.timeReaches(out), Outcome::wentOut);
    EXPECT_EQ(round.figures().missed, 1);
    EXPECT_EQ(round.figures().keys, 0) << "the keys for a spark missed are not counted";
    EXPECT_EQ(round.figures().milliseconds, out - 10000);
    EXPECT_EQ(round.sparkNumber(), 2);
    EXPECT_EQ(round.spark(), (Place{1, 1}));
    // The next one from the cursor at (8, 39): 7 up and 38 left, or Bild auf and Pos1.
    EXPECT_EQ(round.deadline(), out + kGlowMs + 3 * kGlowMsPerKey);
}

TEST(SparkRound, ASparkOfTheThirdLevelHopsOneStepNowAndThen) {
    // Lit at the top left; it hops after 2 s + chance's 1500 ms, to the second of its steps that
    // stay in the field (down, right): right.
    Round round(Level::hopping, ListedChance({0, 1500, 1, 0}), 0);
    ASSERT_EQ(round.spark(), (Place{1, 1}));
    EXPECT_EQ(round.deadline(), 3500);
    EXPECT_EQ(round.timeReaches(3400), Outcome::nothing);
    EXPECT_EQ(round.timeReaches(3500), Outcome::hopped);
    EXPECT_EQ(round.spark(), (Place{1, 2}));
    EXPECT_EQ(round.deadline(), 3500 + kShortestHopPauseMs);
    EXPECT_EQ(round.figures().missed, 0);
    EXPECT_EQ(round.sparkNumber(), 1);

    // Caught where it hopped to: the fewest are those from the cursor's start to there.
    round.press(std::string("\0I", 2), 4000);  // Bild auf
    round.press(kHome, 4100);
    round.press(kRight, 4200);
    EXPECT_EQ(round.press("\r", 4300), Outcome::caught);
    EXPECT_EQ(round.figures().fewest, 4);
    EXPECT_EQ(round.figures().keys, 4);
}

TEST(SparkRound, AHopStaysInTheFieldAndNeverLandsUnderTheCursor) {
    std::mt19937 random(7);
    const Chance chance = [&](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    const Field small{2, 3};
    Round round(Level::hopping, chance, 0, small);
    const std::string steer[] = {kUp, kDown, kLeft, kRight};
    std::int64_t now = 0;
    for (int i = 0; i < 2000 && !round.over(); ++i) {
        if (i % 3 == 0) {
            round.press(steer[random() % 4], now);
            if (round.over()) break;
        } else {
            now = *round.deadline();
            const Place before = *round.spark();
            ASSERT_EQ(round.timeReaches(now), Outcome::hopped);
            const Place after = *round.spark();
            EXPECT_TRUE(small.contains(after)) << after;
            EXPECT_NE(after, round.cursor()) << after;
            EXPECT_EQ(std::abs(after.row - before.row) + std::abs(after.col - before.col), 1)
                << before << " to " << after;
            EXPECT_GE(*round.deadline() - now, kShortestHopPauseMs);
            EXPECT_LE(*round.deadline() - now, kLongestHopPauseMs);
        }
    }
}

}  // namespace
}  // namespace schul::funkenhatz
