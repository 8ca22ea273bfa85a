// Fingerrennen's drill: strict typing, one character at a time.
#include "drill.h"

namespace schul::fingerrennen {

// Keeps a position of line and column in a lesson, compares each key with the character due there
// and counts the outcome. The step past a line's last character asks for Enter, and the Enter of
// the last line makes the drill finished; line() must not be called after that. The figures are
// worked out afresh from the counters and the first and last key times.
char Drill::due() const {
    if (finished()) return '\0';
    return column_ < static_cast<int>(line().size()) ? line()[static_cast<std::size_t>(column_)]
                                                     : '\r';
}

Drill::Outcome Drill::press(std::string_view key, std::int64_t nowMs) {
    if (finished()) return Outcome::finished;
    const char expected = due();
    const bool right = key.size() == 1 && key.front() == expected;
    if (!firstKeyAt_) {
        firstKeyAt_ = nowMs;
        firstKeyWasRight_ = right;
    }
    lastKeyAt_ = nowMs;
    Count& count = counts_[expected];
    if (!right) {
        if (!wrongKey_) ++count.due;  // a character counts as due once, however many tries
        ++count.wrong;
        ++wrong_;
        wrongKey_ = std::string(key);
        return Outcome::wrong;
    }
    if (!wrongKey_) ++count.due;
    wrongKey_.reset();
    ++right_;
    if (expected != '\r') {
        ++column_;
        return Outcome::right;
    }
    ++line_;
    column_ = 0;
    return finished() ? Outcome::finished : Outcome::lineDone;
}

int Drill::characters() const {
    int n = 0;
    for (const std::string& line : lesson_.lines) n += static_cast<int>(line.size()) + 1;
    return n;
}

int Drill::strokesPerMinute() const {
    if (!firstKeyAt_ || *lastKeyAt_ <= *firstKeyAt_) return 0;
    // The first key only starts the clock, so it is left out if it was right: 61 right keys over
    // 30000 ms count as 60 strokes, or 120 a minute.
    const std::int64_t strokes = right_ - (firstKeyWasRight_ ? 1 : 0);
    const std::int64_t elapsed = *lastKeyAt_ - *firstKeyAt_;
    return static_cast<int>((strokes * 60000 + elapsed / 2) / elapsed);
}

int Drill::errorPerMille() const {
    const int all = characters() > 0 ? characters() : 1;
    // Adding all - 1 rounds up: 1 wrong key in 300 characters gives 1299 / 300 = 4 per mille, and
    // 9 give 30, which still passes.
    return (wrong_ * 1000 + all - 1) / all;
}

bool Drill::passed() const {
    return finished() && wrong_ * 100 <= kMostErrorPercent * characters();
}

std::string perCentText(int perMille) {
    return std::to_string(perMille / 10) + "," + std::to_string(perMille % 10);
}

}  // namespace schul::fingerrennen
