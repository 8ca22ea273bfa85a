// Funkenhatz as a test pupil sees and plays it: the cursor and the spark read off a screen, the
// spark's number, a shortest way found by the test's own breadth-first search, the way of the
// arrows alone, and the PC Key string of each move.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "screen.h"
#include "spark_field.h"

namespace schul::funkenhatz {

// For test reports: "(row,col)".
void PrintTo(const Place& place, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const Place& place);

}  // namespace schul::funkenhatz

namespace schul::test {

using funkenhatz::Move;
using funkenhatz::Place;

// The field on the screen: rows 6..21, columns 3..78.
inline constexpr int kSparkFieldTop = 6, kSparkFieldLeft = 3;

// What the field shows: the cursor (a block, or the spark inside it) and the spark, and how many
// of each and of anything else stand in it.
struct SparkFieldView {
    std::optional<Place> cursor, spark;
    int cursors = 0, sparks = 0, others = 0;
};
SparkFieldView sparkFieldOf(const ScreenModel& screen);

// Whether the screen shows the field (the level on row 4), and the number of the spark alight
// there ("Funke  3 von 15").
bool showsSparkField(const ScreenModel& screen);
int sparkNumberOn(const ScreenModel& screen);

// A shortest way over the field's moves, and the way of the arrows alone (rows first).
std::vector<Move> shortestSparkWay(Place from, Place to);
std::vector<Move> arrowsSparkWay(Place from, Place to);

// The PC Key string of a move (NUL and the scan code).
std::string keyOfMove(Move move);

}  // namespace schul::test
