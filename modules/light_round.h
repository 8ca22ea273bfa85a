// A round of Lichterlesen as plain rules: which key lights up next, when a light not found
// begins to blink and when its look changes, what a pressed key counts as, the figures of the
// round, and the best per level kept in the results store. Pure: the time and the chance come in
// as numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results.h"

namespace schul::lights {

inline constexpr int kLightsPerRound = 20;
// A light not found in this time blinks, and its line says where the key is.
inline constexpr std::int64_t kHelpAfterMs = 5000;
// A blinking light is dark and lit by turns for this long each: two changes a second.
inline constexpr std::int64_t kBlinkPhaseMs = 500;
// A light still not found this long after it began to blink stays lit with its hint: nobody is
// at the keyboard, and a wait without a deadline costs nothing.
inline constexpr std::int64_t kMostBlinkingMs = 60000;

// How a light looks a while after it came on.
struct LightLook {
    bool blinking = false;  // not found within kHelpAfterMs: it blinks and the hint is shown
    bool lit = true;        // the key shown lit; a blinking light starts dark
    friend bool operator==(const LightLook&, const LightLook&) = default;
};
LightLook lookAfter(std::int64_t msOn);
// When (in milliseconds since it came on) the look of a light on for `msOn` changes next;
// nothing once it has stopped blinking.
std::optional<std::int64_t> nextChangeAfter(std::int64_t msOn);

// One light of a finished round.
struct FoundLight {
    std::string key;
    std::int64_t ms = 0;  // from the light coming on to its key
    int wrongKeys = 0;
    bool blinked = false;
};

class Round {
public:
    explicit Round(int level);

    int level() const { return level_; }
    // Lights found so far; the round is over after kLightsPerRound.
    const std::vector<FoundLight>& found() const { return found_; }
    bool over() const { return static_cast<int>(found_.size()) == kLightsPerRound; }
    // The light that is on: its number 1..kLightsPerRound, its key, since when.
    int number() const { return static_cast<int>(found_.size()) + 1; }
    const std::string& light() const { return light_; }
    int wrongKeys() const;  // in the round so far, the light on included

    // The next light comes on at `now`: the key `random` (0 <= random < 1) picks among the
    // level's keys, never the key of the light before.
    const std::string& lightUp(double random, std::int64_t now);

    LightLook look(std::int64_t now) const { return lookAfter(now - since_); }
    // The moment the light's look changes next: what a wait for its key waits until; nothing
    // when it will not change again.
    std::optional<std::int64_t> deadline(std::int64_t now) const;

    // A key pressed at `now`: the light's key is found (true) and the light goes out; any other
    // key is a wrong key (false).
    bool press(std::string_view key, std::int64_t now);

private:
    int level_;
    std::vector<std::string> keys_;   // the level's
    std::optional<std::size_t> lit_;  // index into keys_ of the light on
    std::string light_;
    std::int64_t since_ = 0;
    int wrongNow_ = 0;
    int wrongBefore_ = 0;
    std::vector<FoundLight> found_;
};

// What a round gives.
struct Figures {
    std::int64_t meanMs = 0;  // per light, rounded to the millisecond
    std::string slowestKey;   // the light that took longest (the first of equals)
    std::int64_t slowestMs = 0;
    int wrongKeys = 0;
    int blinked = 0;  // lights that had to blink
};
Figures figuresOf(const std::vector<FoundLight>& found);

// The pupil's best round of a level as kept: the best is the lowest mean time (of equal ones the
// fewer wrong keys); with it its wrong keys and its date.
struct Best {
    std::int64_t meanMs = 0;
    int wrongKeys = 0;
    std::string date;
};
std::optional<Best> bestOf(const ResultsEntries& entries, int level);
// Whether a round of the level has been played to its end.
bool isDone(const ResultsEntries& entries, int level);
// The level offered first: the first not yet done; when all are, the mix.
int offeredLevel(const ResultsEntries& entries);
// Keeps a round played on `date` (YYYY-MM-DD): counts it, and makes it the best when it is.
// True when it is the new best.
bool keepRound(ResultsEntries& entries, int level, const Figures& figures, std::string_view date);

}  // namespace schul::lights
