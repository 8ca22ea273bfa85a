// Fingerrennen's drill apart from its screen: strict typing under a given clock, the figures it
// gives (keystrokes per minute from the first key to the last, errors per cent, passed at most
// 3 %), and the counts per character the weak keys' drill is made from.
#include "drill.h"

#include <gtest/gtest.h>

#include "text.h"

namespace schul::fingerrennen {
namespace {

struct Press {
    std::string key;
    std::int64_t atMs;
};

// Presses the keys in order; gives the outcome of each.
std::vector<Drill::Outcome> pressAll(Drill& drill, const std::vector<Press>& presses) {
    std::vector<Drill::Outcome> outcomes;
    for (const Press& p : presses) outcomes.push_back(drill.press(p.key, p.atMs));
    return outcomes;
}

// Every character of the lesson right, one every `stepMs` from `startMs`.
std::vector<Press> typedRight(const Lesson& lesson, std::int64_t startMs, std::int64_t stepMs) {
    std::vector<Press> presses;
    for (const std::string& line : lesson.lines) {
        for (const char c : line) presses.push_back({std::string(1, c), startMs});
        presses.push_back({"\r", startMs});
        for (std::size_t i = presses.size() - line.size() - 1; i < presses.size(); ++i)
            presses[i].atMs = startMs + static_cast<std::int64_t>(i) * stepMs;
    }
    return presses;
}

using Outcome = Drill::Outcome;

TEST(Drill, TheRightKeyMovesOnAndEnterEndsTheLine) {
    const Lesson lesson{"L", {"ab", "c"}};
    Drill drill(lesson);
    EXPECT_EQ(drill.due(), 'a');
    const std::vector<Press> presses = {
        {"a", 1000},  {"x", 1100}, {"b", 1200}, {std::string("\0\x44", 2), 1250},
        {"\r", 1300}, {"c", 1400}, {"c", 1500}, {"\r", 1600},
    };
    const std::vector<Outcome> expected = {Outcome::right, Outcome::wrong,    Outcome::right,
                                           Outcome::wrong, Outcome::lineDone, Outcome::right,
                                           Outcome::wrong, Outcome::finished};
    const std::vector<char> dueAfter = {'b', 'b', '\r', '\r', 'c', '\r', '\r', '\0'};
    for (std::size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(test::hexKeys({presses[i].key}) + " as press " + std::to_string(i));
        EXPECT_EQ(drill.press(presses[i].key, presses[i].atMs), expected[i]);
        EXPECT_EQ(drill.due(), dueAfter[i]);
        EXPECT_EQ(drill.wrongKey().has_value(), expected[i] == Outcome::wrong);
    }
    EXPECT_EQ(drill.wrongKey(), std::nullopt);
    EXPECT_TRUE(drill.finished());
    EXPECT_EQ(drill.characters(), 5);
    EXPECT_EQ(drill.rightKeys(), 5);
    EXPECT_EQ(drill.wrongKeys(), 3);
    EXPECT_EQ(drill.press("a", 1700), Outcome::finished) << "nothing is due any more";
    EXPECT_EQ(drill.rightKeys(), 5);
}

TEST(Drill, ShowsTheWrongKeyUntilTheRightOneComes) {
    const Lesson lesson{"L", {"a"}};
    Drill drill(lesson);
    drill.press("s", 0);
    EXPECT_EQ(drill.wrongKey(), "s");
    drill.press(std::string("\0\x48", 2), 10);
    EXPECT_EQ(drill.wrongKey(), std::string("\0\x48", 2)) << "the last wrong key";
    EXPECT_EQ(drill.column(), 0);
    drill.press("a", 20);
    EXPECT_EQ(drill.wrongKey(), std::nullopt);
    EXPECT_EQ(drill.column(), 1);
}

// Keystrokes per minute count the right keys after the first key, over the time from the
// first key to the last; errors per cent are wrong keys per character, rounded up per mille.
TEST(Drill, FiguresFromTheFirstKeyToTheLast) {
    const Lesson hundred{"L", {std::string(99, 'a')}};  // 100 characters with Enter
    const struct {
        const char* what;
        std::vector<Press> wrongBefore;  // wrong keys before the first right one
        int stepMs;
        int wrongAtEachOf;  // a wrong key before every nth character (0: none)
        int strokesPerMinute, wrong, errorPerMille;
        bool passed;
    } cases[] = {
        {"300 a minute, no error", {}, 200, 0, 300, 0, 0, true},
        {"a key every 100 ms", {}, 100, 0, 600, 0, 0, true},
        {"3 % exactly passes", {}, 200, 33, 300, 3, 30, true},
        {"4 % fails", {}, 200, 24, 300, 4, 40, false},
        {"a wrong first key starts the clock", {{"s", -200}}, 200, 0, 300, 1, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drill drill(hundred);
        pressAll(drill, c.wrongBefore);
        std::vector<Press> presses = typedRight(hundred, 0, c.stepMs);
        for (std::size_t i = 0; i < presses.size(); ++i) {
            if (c.wrongAtEachOf > 0 && i > 0 && i % static_cast<std::size_t>(c.wrongAtEachOf) == 0)
                drill.press("x", presses[i].atMs);
            drill.press(presses[i].key, presses[i].atMs);
        }
        EXPECT_TRUE(drill.finished());
        EXPECT_EQ(drill.strokesPerMinute(), c.strokesPerMinute);
        EXPECT_EQ(drill.wrongKeys(), c.wrong);
        EXPECT_EQ(drill.errorPerMille(), c.errorPerMille);
        EXPECT_EQ(drill.passed(), c.passed);
    }
}

TEST(Drill, FiguresWhileTyping) {
    const Lesson lesson{"L", {"abc"}};
    Drill drill(lesson);
    EXPECT_EQ(drill.strokesPerMinute(), 0);
    EXPECT_EQ(drill.errorPerMille(), 0);
    EXPECT_FALSE(drill.passed());
    drill.press("a", 5000);
    EXPECT_EQ(drill.strokesPerMinute(), 0) << "one key is no time";
    drill.press("x", 5100);
    EXPECT_EQ(drill.errorPerMille(), 250) << "one wrong key for the drill's four characters";
    drill.press("b", 5250);
    EXPECT_EQ(drill.strokesPerMinute(), 240);
    EXPECT_EQ(drill.errorPerMille(), 250) << "right keys leave it as it is";
    drill.press("c", 5500);
    EXPECT_EQ(drill.errorPerMille(), 250);
    EXPECT_FALSE(drill.passed()) << "not finished";
    // Many wrong keys before any right one: the figure keeps growing, nothing breaks.
    Drill stuck(lesson);
    for (int i = 0; i < 500; ++i) stuck.press("q", i);
    EXPECT_EQ(stuck.errorPerMille(), 125000);
    EXPECT_EQ(perCentText(stuck.errorPerMille()), "12500,0");
    const Lesson longer{"L", {std::string(299, 'a')}};  // 300 characters with the Enter
    Drill slip(longer);
    slip.press("q", 0);
    EXPECT_EQ(slip.errorPerMille(), 4) << "1 / 300 is 3.33 per mille, rounded up";
}

TEST(Drill, CountsForEachCharacterHowOftenItCameDueAndWentWrong) {
    const Lesson lesson{"L", {"aba", "b"}};
    Drill drill(lesson);
    pressAll(drill, {{"a", 0},
                     {"x", 1},
                     {"y", 2},
                     {"b", 3},
                     {"a", 4},
                     {"\r", 5},
                     {"\r", 6},
                     {"b", 7},
                     {"\r", 8}});
    const std::map<char, Drill::Count>& counts = drill.counts();
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts.at('a').due, 2);
    EXPECT_EQ(counts.at('a').wrong, 0);
    EXPECT_EQ(counts.at('b').due, 2);
    EXPECT_EQ(counts.at('b').wrong, 3)
        << "two wrong keys while the first b was due, Enter while the second was";
    EXPECT_EQ(counts.at('\r').due, 2);
    EXPECT_EQ(counts.at('\r').wrong, 0);
}

TEST(Drill, WritesPerCentWithACommaAndOneDecimal) {
    const struct {
        int perMille;
        const char* text;
    } cases[] = {{0, "0,0"}, {7, "0,7"}, {18, "1,8"}, {30, "3,0"}, {1000, "100,0"}};
    for (const auto& c : cases) EXPECT_EQ(perCentText(c.perMille), c.text) << c.perMille;
}

}  // namespace
}  // namespace schul::fingerrennen
