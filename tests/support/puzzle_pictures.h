// The puzzle's pictures as its own code draws them on a headless console: the title screen at its
// key wait, and a board with its status lines, for the tests and benchmarks that look for them.
#pragma once

#include <array>

#include "screen.h"

namespace schul {

// Board values by position 1..16 (index 0..15): 1..15 for the tiles 11..25, 16 for the gap.
using BoardValues = std::array<int, 16>;
// A shuffled board that can be solved, its gap inside the board: for pictures that need a board.
inline constexpr BoardValues kSampleBoard = {12, 3, 7, 1, 14, 9, 16, 5, 10, 2, 15, 8, 6, 13, 4, 11};

// The title screen as it stands while the puzzle waits for the key that starts the game.
ScreenModel puzzleTitlePicture();
// `board` drawn on a cleared screen after `moves` moves, with the status lines and the prompt.
ScreenModel puzzleBoardPicture(const BoardValues& board, int moves);

}  // namespace schul
