// Funkenhatz's kept results: the best round per level read back, figures a teacher spoilt
// ignored, and which round counts as the better one.
#include "spark_best.h"

#include <gtest/gtest.h>

namespace schul::funkenhatz {
namespace {

// The missed sparks are derived, so caught and missed always add up to a full round; caught must
// not exceed kSparksPerRound.
Figures roundOf(int caught, int keys, int fewest, std::int64_t milliseconds) {
    Figures f;
    f.caught = caught;
    f.missed = kSparksPerRound - caught;
    f.keys = keys;
    f.fewest = fewest;
    f.milliseconds = milliseconds;
    return f;
}

TEST(SparkBest, ReadsTheBestOfALevelAndIgnoresFiguresOutOfRange) {
    // The level goingOut is kept under stufe.2, so the complete figures of stufe.1 in the last
    // case must not be found. A missing date is accepted as empty, but one missing or impossible
    // figure discards the whole round: 16 sparks, 101 percent or a negative time.
    const struct {
        const char* text;
        std::optional<Best> best;
    } cases[] = {
        {"", std::nullopt},
        {"stufe.2.gefangen = 14\nstufe.2.wege_prozent = 87\nstufe.2.zeit_s = 63\n"
         "stufe.2.datum = 2026-03-02\n",
         Best{14, 87, 63, "2026-03-02"}},
        {"stufe.2.gefangen = 14\nstufe.2.wege_prozent = 87\nstufe.2.zeit_s = 63\n",
         Best{14, 87, 63, ""}},
        {"stufe.2.gefangen = 16\nstufe.2.wege_prozent = 87\nstufe.2.zeit_s = 63\n", std::nullopt},
        {"stufe.2.gefangen = 14\nstufe.2.wege_prozent = 101\nstufe.2.zeit_s = 63\n", std::nullopt},
        {"stufe.2.gefangen = 14\nstufe.2.wege_prozent = 87\nstufe.2.zeit_s = -1\n", std::nullopt},
        {"stufe.2.gefangen = 14\nstufe.2.wege_prozent = 87\n", std::nullopt},
        {"stufe.1.gefangen = 14\nstufe.1.wege_prozent = 87\nstufe.1.zeit_s = 63\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto entries = ResultsEntries::parse(c.text);
        // ASSERT, because the entries are dereferenced in the next line.
        ASSERT_TRUE(entries);
        EXPECT_EQ(bestOf(*entries, Level::goingOut), c.best);
    }
}

TEST(SparkBest, MoreSparksCountFirstThenShorterWaysThenLessTime) {
    // What the first round below must be kept as: 80 of 100 keys make 80 percent, and 60000 ms
    // make 60 seconds.
    const Best kept{14, 80, 60, "2026-03-01"};
    // The figures are compared in order, and a later one decides only when the earlier ones are
    // equal. 13 sparks lose even with 40 of 40 keys, 100 percent, in half the time. A full tie
    // keeps the older round.
    const struct {
        const char* what;
        Figures played;
        bool better;
    } cases[] = {
        {"one more caught, a longer way", roundOf(15, 100, 50, 90000), true},
        {"one fewer caught, the shortest way", roundOf(13, 40, 40, 30000), false},
        {"as many, a shorter way", roundOf(14, 100, 81, 90000), true},
        {"as many, a longer way", roundOf(14, 100, 79, 10000), false},
        {"as many, as short, faster", roundOf(14, 100, 80, 59400), true},
        {"as many, as short, as fast", roundOf(14, 100, 80, 60000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh entries with four rounds already counted, so no case builds
        // on the result of another.
        auto entries = *ResultsEntries::parse("stufe.3.runden = 4\n");
        keepRound(entries, Level::hopping, roundOf(14, 100, 80, 60000), "2026-03-01");
        EXPECT_EQ(bestOf(entries, Level::hopping), kept);
        EXPECT_EQ(keepRound(entries, Level::hopping, c.played, "2026-03-02"), c.better);
        const Best now = *bestOf(entries, Level::hopping);
        EXPECT_EQ(now.date, c.better ? "2026-03-02" : "2026-03-01");
        // 4 + 2 = 6 whether or not the second round was better: every round played is counted.
        EXPECT_EQ(roundsOf(entries, Level::hopping), 6);
    }
}

// A round in which every spark went out is counted, but is no best round: not as the first one,
// and not over another such round by its time alone.
TEST(SparkBest, ARoundWithoutASparkCaughtIsCountedButNeverTheBest) {
    ResultsEntries entries = *ResultsEntries::parse("");
    // With no key pressed the share of the way would be 0 / 0, so such a round must be handled
    // without that division.
    EXPECT_FALSE(keepRound(entries, Level::goingOut, roundOf(0, 0, 0, 75000), "2026-03-02"));
    // Five seconds faster than the round before, which would decide a tie if rounds without a
    // spark were compared at all.
    EXPECT_FALSE(keepRound(entries, Level::goingOut, roundOf(0, 0, 0, 70000), "2026-03-02"));
    EXPECT_EQ(bestOf(entries, Level::goingOut), std::nullopt);
    // Only the counter is written; no figures of zero are left behind that could later be read as
    // a best round.
    EXPECT_EQ(entries.format("funkenhatz"), "# funkenhatz\nstufe.2.runden = 2\n");
    EXPECT_TRUE(keepRound(entries, Level::goingOut, roundOf(1, 9, 3, 80000), "2026-03-03"));
    // 3 of 9 keys are 33.3 percent, kept as the whole number 33. A single spark is enough,
    // although this round took longer than both before it.
    EXPECT_EQ(bestOf(entries, Level::goingOut), (Best{1, 33, 80, "2026-03-03"}));
}

}  // namespace
}  // namespace schul::funkenhatz
