// The best round per level, read from and written to the results file's entries.
#include "spark_best.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace schul::funkenhatz {
namespace {

// Stores each level's best round and number of rounds as single figures under keys built from the
// level's number. keepRound counts the round first, then compares it with what bestOf reads back
// and overwrites the kept figures only for a better one. The limits here bound both reading and
// writing, so a written figure can be read again.
constexpr int kMostSeconds = 99 * 3600;
constexpr int kMostRounds = 1000000;

std::string key(Level level, std::string_view figure) {
    return "stufe." + std::to_string(static_cast<int>(level)) + "." + std::string(figure);
}

Best bestOfRound(const Figures& round, std::string_view date) {
    return {round.caught, round.wayPercent().value_or(0), round.seconds(), std::string(date)};
}

// More sparks caught, then shorter ways, then less time.
bool better(const Best& a, const Best& b) {
    // The seconds are negated so that the shorter time compares as greater: with equal sparks and
    // ways, -60 beats -63.
    return std::tuple(a.caught, a.wayPercent, -a.seconds) >
           std::tuple(b.caught, b.wayPercent, -b.seconds);
}

}  // namespace

std::optional<Best> bestOf(const ResultsEntries& entries, Level level) {
    const auto caught = entries.number(key(level, "gefangen"), 0, kSparksPerRound);
    const auto percent = entries.number(key(level, "wege_prozent"), 0, 100);
    const auto seconds = entries.number(key(level, "zeit_s"), 0, kMostSeconds);
    // A best needs all three figures; a missing date alone still gives one, with an empty date.
    if (!caught || !percent || !seconds) return std::nullopt;
    return Best{static_cast<int>(*caught), static_cast<int>(*percent), static_cast<int>(*seconds),
                entries.text(key(level, "datum")).value_or("")};
}

int roundsOf(const ResultsEntries& entries, Level level) {
    return static_cast<int>(entries.number(key(level, "runden"), 0, kMostRounds).value_or(0));
}

bool keepRound(ResultsEntries& entries, Level level, const Figures& round, std::string_view date) {
    // Stops at the limit, as a higher count would be out of range and read back as 0.
    entries.set(key(level, "runden"), std::min(roundsOf(entries, level) + 1, kMostRounds));
    if (round.caught == 0) return false;  // all gone out: nothing to beat
    const Best played = bestOfRound(round, date);
    const std::optional<Best> kept = bestOf(entries, level);
    if (kept && !better(played, *kept)) return false;
    entries.set(key(level, "gefangen"), played.caught);
    entries.set(key(level, "wege_prozent"), played.wayPercent);
    // Capped at 356400, since bestOf would reject a longer time and with it the whole best.
    entries.set(key(level, "zeit_s"), std::min(played.seconds, kMostSeconds));
    entries.set(key(level, "datum"), played.date);
    return true;
}

}  // namespace schul::funkenhatz
