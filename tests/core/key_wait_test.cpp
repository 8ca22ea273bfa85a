// The native edges' wait for a key over a scripted terminal: the picture before any key, keys
// taken only while the screen fits, a change painting it whole, each sleep limited to what is
// left of the deadline, and the end when the terminal is gone, before or after a sleep.
#include "key_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace schul {
namespace {

struct TerminalGone {};
struct AsleepForEver {};

// A terminal whose keys, size, changes and clock the test sets; what the wait does to it is
// logged in order: "show", "show whole", "sleep keys 500", "sleep -1" (keys waiting, no limit).
class ScriptedTerminal : public KeyWaitSteps {
public:
    std::deque<std::string> keys;
    bool small = false;
    bool changed = false;
    bool lost = false;
    std::int64_t clock = 0;
    // What happens while the wait sleeps; by default the limit passes (and a sleep without one
    // would never end).
    std::function<void(ScriptedTerminal&)> whileAsleep;
    std::vector<std::string> log;

    void showPicture(bool whole) override { log.push_back(whole ? "show whole" : "show"); }
    bool takeInChanges() override { return std::exchange(changed, false); }
    bool tooSmall() const override { return small; }
    std::optional<std::string> takeKey() override {
        if (keys.empty()) return std::nullopt;
        std::string key = keys.front();
        keys.pop_front();
        return key;
    }
    bool inputLost() const override { return lost; }
    [[noreturn]] void endOnLostInput() override { throw TerminalGone{}; }
    void sleep(bool forKeys, int limitMs) override {
        log.push_back(std::string("sleep ") + (forKeys ? "keys " : "") + std::to_string(limitMs));
        if (whileAsleep) {
            whileAsleep(*this);
        } else {
            if (limitMs < 0) throw AsleepForEver{};
            clock += limitMs;
        }
    }
    std::int64_t now() override { return clock; }
};

using Log = std::vector<std::string>;

TEST(KeyWait, APollShowsThePictureAndTakesAWaitingKeyWithoutSleeping) {
    ScriptedTerminal t;
    t.keys = {"a"};
    EXPECT_EQ(nextKey(t, KeyWait::none), "a");
    EXPECT_EQ(nextKey(t, KeyWait::none), std::nullopt);
    EXPECT_EQ(t.log, (Log{"show", "show"}));
}

TEST(KeyWait, AWaitSleepsUntilAKeyComes) {
    ScriptedTerminal t;
    t.whileAsleep = [](ScriptedTerminal& s) { s.keys.push_back("k"); };
    EXPECT_EQ(nextKey(t, KeyWait::forever), "k");
    EXPECT_EQ(t.log, (Log{"show", "sleep keys -1"}));
}

TEST(KeyWait, EachSleepIsLimitedToWhatIsLeftOfTheDeadline) {
    const struct {
        std::int64_t now, deadline;
        Log sleeps;
    } cases[] = {
        {100, 600, {"sleep keys 500"}},
        {600, 600, {}},  // due: no sleep at all
        {900, 600, {}},
        {0,
         2 * kLongestSleepMs + 7,
         {"sleep keys " + std::to_string(kLongestSleepMs),
          "sleep keys " + std::to_string(kLongestSleepMs), "sleep keys 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deadline - c.now);
        ScriptedTerminal t;
        t.clock = c.now;
        EXPECT_EQ(nextKey(t, KeyWait::until, c.deadline), std::nullopt);
        Log expected{"show"};
        expected.insert(expected.end(), c.sleeps.begin(), c.sleeps.end());
        EXPECT_EQ(t.log, expected);
        EXPECT_EQ(t.clock, std::max(c.now, c.deadline));
    }
}

// The size notice shows: the key typed stays in the terminal, the deadline passes all the same,
// and once the window is large again the picture comes whole and the key with it.
TEST(KeyWait, KeysWaitWhileTheScreenDoesNotFitButTheDeadlinePasses) {
    ScriptedTerminal t;
    t.small = true;
    t.keys = {"a"};
    EXPECT_EQ(nextKey(t, KeyWait::until, 300), std::nullopt);
    EXPECT_EQ(nextKey(t, KeyWait::none), std::nullopt);
    EXPECT_EQ(t.keys.size(), 1u);
    t.whileAsleep = [](ScriptedTerminal& s) {
        s.small = false;
        s.changed = true;
    };
    EXPECT_EQ(nextKey(t, KeyWait::forever), "a");
    EXPECT_EQ(t.log, (Log{"show", "sleep 300", "show", "show", "sleep -1", "show whole"}));
}

TEST(KeyWait, AChangeSeenBeforeTheKeyPaintsThePictureWhole) {
    ScriptedTerminal t;
    t.changed = true;
    t.keys = {"a"};
    EXPECT_EQ(nextKey(t, KeyWait::forever), "a");
    EXPECT_EQ(t.log, (Log{"show", "show whole"}));
}

// A key still held is taken first; with none, a lost terminal ends the program, whether found
// lost at once or after a sleep.
TEST(KeyWait, ALostTerminalEndsTheProgramOnceNoKeyIsLeft) {
    ScriptedTerminal t;
    t.lost = true;
    t.keys = {"x"};
    EXPECT_EQ(nextKey(t, KeyWait::none), "x");
    EXPECT_THROW(nextKey(t, KeyWait::none), TerminalGone);

    ScriptedTerminal later;
    later.whileAsleep = [](ScriptedTerminal& s) { s.lost = true; };
    EXPECT_THROW(nextKey(later, KeyWait::until, 1000), TerminalGone);
    EXPECT_EQ(later.log, (Log{"show", "sleep keys 1000"}));
}

}  // namespace
}  // namespace schul
