// The suite's pictures drawn through ncurses, for the comparison programs of the benchmarks.
#pragma once

#include "screen.h"

namespace schul::bench {

// ncurses started as the comparison programs use it: the locale's characters, raw keys without
// echo, the cursor hidden, colours on.
void startCurses();

// `picture` drawn cell by cell (each cell's character in the locale's encoding, each attribute a
// colour pair of its own), the cursor at its place, and refreshed: ncurses sends only the cells
// that differ from what it drew before.
void drawThroughCurses(const ScreenModel& picture);

}  // namespace schul::bench
