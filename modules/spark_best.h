// Funkenhatz's kept results: per level the rounds played and the best round (most sparks caught,
// then the shortest ways, then the shortest time) with its date, in the pupil's results file as
// `stufe.2.gefangen = 14`, `stufe.2.wege_prozent = 87`, `stufe.2.zeit_s = 63`,
// `stufe.2.datum = 2026-03-02`, `stufe.2.runden = 5`. Pure: over the file's entries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "results.h"
#include "spark_round.h"

namespace schul::funkenhatz {

// The name of the pupil's results file.
inline constexpr std::string_view kResultsName = "funkenhatz";

struct Best {
    int caught = 0;
    int wayPercent = 0;  // 0 for a round without a spark caught
    int seconds = 0;
    std::string date;  // YYYY-MM-DD, empty when the file has none
    friend bool operator==(const Best&, const Best&) = default;
};

// The best round kept for `level`; nothing when there is none, or its figures are missing or
// out of range.
std::optional<Best> bestOf(const ResultsEntries& entries, Level level);

// The rounds of `level` played so far.
int roundsOf(const ResultsEntries& entries, Level level);

// Counts the round played on `date` and keeps it as the level's best when it is better than the
// one kept (or none is); true when it is. A round without a spark caught is never the best.
bool keepRound(ResultsEntries& entries, Level level, const Figures& round, std::string_view date);

}  // namespace schul::funkenhatz
