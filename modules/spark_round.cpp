// A round of sparks: lighting, catching, going out, hopping, and the figures.
#include "spark_round.h"

#include <algorithm>
#include <vector>

namespace schul::funkenhatz {

// Runs a round that is fed from outside, with keys through press and with time through
// timeReaches. A catch or a spark going out is counted first and then passes through sparkEnds,
// which lights the next spark until caught and missed together make up the round. light resets
// what belongs to a single spark: its place, the start of the way to it, its key count and, where
// the level has one, its deadline.
bool beeps(Outcome outcome) {
    return outcome == Outcome::bumped || outcome == Outcome::missedCatch ||
           outcome == Outcome::notAKey;
}

std::optional<int> Figures::wayPercent() const {
    if (keys == 0) return std::nullopt;
    // Multiplied in 64 bits before the division, which drops the rest: 14 fewest for 16 keys give
    // 1400 / 16 = 87.
    return static_cast<int>(100LL * fewest / keys);
}

int Figures::seconds() const {
    return static_cast<int>((milliseconds + 500) / 1000);
}

Round::Round(Level level, Chance chance, std::int64_t now, Field field)
    : level_(level),
      chance_(std::move(chance)),
      field_(field),
      start_(now),
      cursor_{(field.rows + 1) / 2, (field.cols + 1) / 2} {
    light(now);
}

std::optional<Place> Round::spark() const {
    if (over()) return std::nullopt;
    return spark_;
}

std::optional<std::int64_t> Round::deadline() const {
    if (over() || level_ == Level::waiting) return std::nullopt;
    return deadline_;
}

// Any place but the cursor's, each as likely as the others.
void Round::light(std::int64_t now) {
    const int cursorIndex = (cursor_.row - 1) * field_.cols + (cursor_.col - 1);
    int index = chance_(field_.places() - 1);
    // Steps over the cursor's own place: at row 8, column 38 of a 16 by 76 field its index is 569,
    // so a drawn 569 becomes 570, which is row 8, column 39.
    if (index >= cursorIndex) ++index;
    spark_ = {index / field_.cols + 1, index % field_.cols + 1};
    wayStart_ = cursor_;
    keysForSpark_ = 0;
    if (level_ == Level::goingOut)
        deadline_ = now + kGlowMs + kGlowMsPerKey * fewestKeys(field_, cursor_, spark_);
    if (level_ == Level::hopping) deadline_ = nextHopAt(now);
}

// After a pause that chance picks, from the shortest to the longest.
std::int64_t Round::nextHopAt(std::int64_t now) const {
    // chance_ stops at n - 1, so the + 1 is what lets the longest pause come up.
    return now + kShortestHopPauseMs +
           chance_(static_cast<int>(kLongestHopPauseMs - kShortestHopPauseMs + 1));
}

// One step up, down, left or right, inside the field and never under the cursor.
void Round::hop(std::int64_t now) {
    std::vector<Place> steps;
    for (const Move move : {Move::up, Move::down, Move::left, Move::right}) {
        const std::optional<Place> step = moved(field_, spark_, move);
        if (step && *step != cursor_) steps.push_back(*step);
    }
    // A very small field can leave no step; the spark then stays and only its deadline moves on.
    if (!steps.empty())
        spark_ = steps[static_cast<std::size_t>(chance_(static_cast<int>(steps.size())))];
    deadline_ = nextHopAt(now);
}

void Round::sparkEnds(std::int64_t now) {
    figures_.milliseconds = now - start_;
    if (!over()) light(now);
}

Outcome Round::press(std::string_view key, std::int64_t now) {
    if (over()) return Outcome::nothing;
    if (const std::optional<Move> move = moveOfKey(key)) {
        // Counted before the move is tried, so a bump or a jump on the spot also lowers the
        // percentage once the spark is caught.
        ++keysForSpark_;
        const std::optional<Place> to = moved(field_, cursor_, *move);
        if (!to) return Outcome::bumped;
        if (*to == cursor_) return Outcome::stayed;
        cursor_ = *to;
        return Outcome::moved;
    }
    if (!catchesSpark(key)) return Outcome::notAKey;
    ++keysForSpark_;
    if (cursor_ != spark_) return Outcome::missedCatch;
    ++figures_.caught;
    figures_.keys += keysForSpark_;
    // Has to come before sparkEnds, where light overwrites wayStart_ and spark_.
    figures_.fewest += fewestKeys(field_, wayStart_, spark_);
    sparkEnds(now);
    return Outcome::caught;
}

Outcome Round::timeReaches(std::int64_t now) {
    const std::optional<std::int64_t> due = deadline();
    if (!due || now < *due) return Outcome::nothing;
    if (level_ == Level::hopping) {
        hop(now);
        return Outcome::hopped;
    }
    ++figures_.missed;
    sparkEnds(now);
    return Outcome::wentOut;
}

}  // namespace schul::funkenhatz
