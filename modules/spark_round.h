// A round of Funkenhatz: 15 sparks lit one after the other at places chance picks, the cursor
// steered onto each and the spark caught, the sparks of the level going out or hopping as time
// passes, and the figures of the round. Pure: the keys, the time and the chance come in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "spark_field.h"

namespace schul::funkenhatz {

inline constexpr Field kField{16, 76};
inline constexpr int kSparksPerRound = 15;

// Sparks that wait; that go out after a few seconds (a miss); that hop one step now and then.
enum class Level { waiting = 1, goingOut = 2, hopping = 3 };
inline constexpr Level kLevels[] = {Level::waiting, Level::goingOut, Level::hopping};

// A spark of the second level glows this long, and longer by the way it asks for.
inline constexpr std::int64_t kGlowMs = 4000;
inline constexpr std::int64_t kGlowMsPerKey = 300;
// A spark of the third level hops after a pause from the first of these to the second.
inline constexpr std::int64_t kShortestHopPauseMs = 2000;
inline constexpr std::int64_t kLongestHopPauseMs = 4000;

// What a key or the passing time did.
enum class Outcome {
    moved,        // the cursor went on
    stayed,       // a jump to where the cursor already stands
    bumped,       // an arrow into the frame: the cursor stays
    caught,       // the spark under the cursor is caught; the next is lit, unless the round is over
    missedCatch,  // Enter or the space bar where there is no spark
    notAKey,      // a key that neither steers nor catches; not counted
    wentOut,      // the spark went out: a miss; the next is lit, unless the round is over
    hopped,       // the spark hopped one step
    nothing,      // the time for neither has come yet
};
// Whether the pupil hears a beep for it.
bool beeps(Outcome outcome);

struct Figures {
    int caught = 0;
    int missed = 0;
    int keys = 0;  // the keys pressed for the sparks caught
    // The fewest that would have caught them: for each, the way from where the cursor stood
    // when it was lit to where it was caught (for a spark that hopped, its last place).
    int fewest = 0;
    std::int64_t milliseconds = 0;  // from the first spark lit to the end of the last

    // The fewest against the keys pressed, in whole per cent rounded down: 100 only when each
    // spark was caught the shortest way. Nothing before a spark was caught.
    std::optional<int> wayPercent() const;
    // The time of the round in whole seconds, rounded.
    int seconds() const;
};

// A whole number from 0 to n - 1.
using Chance = std::function<int(int n)>;

class Round {
public:
    // The cursor in the middle of the field, and the first spark lit at `now`.
    Round(Level level, Chance chance, std::int64_t now, Field field = kField);

    Level level() const { return level_; }
    const Field& field() const { return field_; }
    Place cursor() const { return cursor_; }
    // The spark alight; nothing once the round is over.
    std::optional<Place> spark() const;
    // The number of the spark alight, 1..15.
    int sparkNumber() const { return figures_.caught + figures_.missed + 1; }
    bool over() const { return sparkNumber() > kSparksPerRound; }
    // When the spark alight goes out or hops, whichever the level has; nothing for a spark that
    // waits and once the round is over.
    std::optional<std::int64_t> deadline() const;

    Outcome press(std::string_view key, std::int64_t now);
    // Time has passed up to `now`: at the deadline the spark goes out or hops.
    Outcome timeReaches(std::int64_t now);

    const Figures& figures() const { return figures_; }

private:
    void light(std::int64_t now);
    void hop(std::int64_t now);
    std::int64_t nextHopAt(std::int64_t now) const;
    void sparkEnds(std::int64_t now);

    const Level level_;
    const Chance chance_;
    const Field field_;
    const std::int64_t start_;
    Place cursor_;
    Place spark_;
    Place wayStart_;  // where the cursor stood when the spark was lit
    int keysForSpark_ = 0;
    std::int64_t deadline_ = 0;
    Figures figures_;
};

}  // namespace schul::funkenhatz
