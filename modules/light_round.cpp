// A round of lights, its figures and the best per level.
#include "light_round.h"

#include <algorithm>

#include "light_keys.h"

namespace schul::lights {
namespace {

// The results' keys: stufe.N.runden (rounds played to the end), and of the best round
// stufe.N.mittel_ms, stufe.N.fehler, stufe.N.datum.
std::string entryKey(int level, std::string_view what) {
    // Level 2 with "fehler" gives "stufe.2.fehler". Results already kept are found only while this
    // form stays the same.
    return "stufe." + std::to_string(level) + "." + std::string(what);
}

// A day of mean time per light is more than any round takes; anything beyond is no result.
constexpr std::int64_t kMostMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kMostRounds = 1'000'000'000;

}  // namespace

// At 5000 ms the phase is 0 and the key dark, at 5500 it is 1 and lit, at 6000 dark again; from
// 65000 on it stays lit.
LightLook lookAfter(std::int64_t msOn) {
    if (msOn < kHelpAfterMs) return {};
    const std::int64_t blinking = msOn - kHelpAfterMs;
    if (blinking >= kMostBlinkingMs) return {true, true};
    return {true, (blinking / kBlinkPhaseMs) % 2 == 1};
}

// Uses the same bounds as lookAfter, and the two must change together. A light on for 5700 ms has
// blinked 700: 700 / 500 + 1 = 2 phases, so 6000. The result lies later than msOn, even on a
// phase's edge.
std::optional<std::int64_t> nextChangeAfter(std::int64_t msOn) {
    if (msOn < kHelpAfterMs) return kHelpAfterMs;
    const std::int64_t blinking = msOn - kHelpAfterMs;
    if (blinking >= kMostBlinkingMs) return std::nullopt;
    return kHelpAfterMs + (blinking / kBlinkPhaseMs + 1) * kBlinkPhaseMs;
}

Round::Round(int level) : level_(level), keys_(keysOfLevel(level)) {}

std::optional<std::int64_t> Round::deadline(std::int64_t now) const {
    const std::optional<std::int64_t> change = nextChangeAfter(now - since_);
    if (!change) return std::nullopt;
    return since_ + *change;
}

int Round::wrongKeys() const {
    return wrongBefore_ + wrongNow_;
}

// One draw for each light: among the keys other than the last one, so that no key comes twice
// in a row and the sequence depends on nothing but the draws.
const std::string& Round::lightUp(double random, std::int64_t now) {
    const std::size_t choices = lit_ ? keys_.size() - 1 : keys_.size();
    std::size_t pick =
        std::min(static_cast<std::size_t>(random * static_cast<double>(choices)), choices - 1);
    // Steps over the last key: of ten digits with index 4 lit before, picks 0 to 3 stay and 4 to 8
    // become 5 to 9.
    if (lit_ && pick >= *lit_) ++pick;
    lit_ = pick;
    light_ = keys_[pick];
    since_ = now;
    wrongNow_ = 0;
    return light_;
}

bool Round::press(std::string_view key, std::int64_t now) {
    if (!isKeyOf(light_, key)) {
        ++wrongNow_;
        return false;
    }
    // The find is stored before wrongNow_ moves into wrongBefore_, so the light keeps its own
    // count and wrongKeys() counts each wrong key once. lightUp has to follow before the next
    // press, as light_ and since_ stay as they are here.
    found_.push_back({light_, now - since_, wrongNow_, lookAfter(now - since_).blinking});
    wrongBefore_ += wrongNow_;
    wrongNow_ = 0;
    return true;
}

Figures figuresOf(const std::vector<FoundLight>& found) {
    Figures figures;
    if (found.empty()) return figures;
    std::int64_t total = 0;
    for (const FoundLight& light : found) {
        total += light.ms;
        figures.wrongKeys += light.wrongKeys;
        figures.blinked += light.blinked;
        // The test for an empty key takes in the first light even at 0 ms, which is not above the
        // starting slowestMs.
        if (light.ms > figures.slowestMs || figures.slowestKey.empty()) {
            figures.slowestMs = light.ms;
            figures.slowestKey = light.key;
        }
    }
    const auto count = static_cast<std::int64_t>(found.size());
    // Half the count is added to round to the nearest: 30011 ms over 20 lights gives 30021 / 20 =
    // 1501, where plain division would give 1500.
    figures.meanMs = (total + count / 2) / count;
    return figures;
}

std::optional<Best> bestOf(const ResultsEntries& entries, int level) {
    // The mean alone decides whether there is a best; missing wrong keys count as 0 and a missing
    // date as empty.
    const auto mean = entries.number(entryKey(level, "mittel_ms"), 0, kMostMs);
    if (!mean) return std::nullopt;
    Best best;
    best.meanMs = *mean;
    best.wrongKeys =
        static_cast<int>(entries.number(entryKey(level, "fehler"), 0, 1'000'000).value_or(0));
    best.date = entries.text(entryKey(level, "datum")).value_or("");
    return best;
}

bool isDone(const ResultsEntries& entries, int level) {
    return entries.number(entryKey(level, "runden"), 1, kMostRounds).has_value() ||
           bestOf(entries, level).has_value();
}

int offeredLevel(const ResultsEntries& entries) {
    for (int level = 1; level <= kLevels; ++level)
        if (!isDone(entries, level)) return level;
    return kLevels;
}

bool keepRound(ResultsEntries& entries, int level, const Figures& figures, std::string_view date) {
    const std::string rounds = entryKey(level, "runden");
    // Counted before the comparison, so a round that is no new best counts too. The limit keeps
    // the number within the range it is read with.
    entries.set(rounds,
                std::min(entries.number(rounds, 0, kMostRounds).value_or(0) + 1, kMostRounds));
    const std::optional<Best> best = bestOf(entries, level);
    const bool better = !best || figures.meanMs < best->meanMs ||
                        (figures.meanMs == best->meanMs && figures.wrongKeys < best->wrongKeys);
    if (!better) return false;
    // Held to the limit bestOf reads with, so that the kept mean is found again.
    entries.set(entryKey(level, "mittel_ms"), std::min(figures.meanMs, kMostMs));
    entries.set(entryKey(level, "fehler"), figures.wrongKeys);
    entries.set(entryKey(level, "datum"), date);
    return true;
}

}  // namespace schul::lights
