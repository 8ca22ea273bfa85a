// The puzzle's board as a terminal shows it: where each cell lies and which tile it holds, the
// picture the puzzle's own drawing makes of a board, and a move to make on it.
#pragma once

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "harness.h"
#include "headless.h"
#include "puzzle_pictures.h"

namespace schul::e2e {

// Board values by position 1..16 (index 0..15): 1..15 for the tiles 11..25, 16 for the gap.
using Board = std::array<int, 16>;
inline constexpr int kGap = 16;

// Where a board position's cell lies on the screen: its 5 x 6 area and the label in it.
struct CellArea {
    int top, left;
    int labelRow() const { return top + 2; }
    int labelCol() const { return left + 2; }
    bool holds(int row, int col) const {
        return row >= top && row < top + 5 && col >= left && col < left + 6;
    }
};
inline CellArea areaOf(int position) {
    const int index = position - 1;
    return {5 * (index / 4) + 1, 6 * (index % 4) + 31};
}

// The board the terminal shows, read from the tile labels; nullopt when a cell shows neither a
// label nor the blank of the gap.
inline std::optional<Board> boardOnScreen(const Screen& screen) {
    Board board{};
    for (int p = 1; p <= 16; ++p) {
        const CellArea area = areaOf(p);
        const std::string label = screen.at(area.labelRow(), area.labelCol()).utf8 +
                                  screen.at(area.labelRow(), area.labelCol() + 1).utf8;
        const auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); };
        if (label == "  ") {
            board[p - 1] = kGap;
        } else if (label.size() == 2 && digit(label[0]) && digit(label[1])) {
            board[p - 1] = std::stoi(label) - 10;
        } else {
            return std::nullopt;
        }
    }
    return board;
}

inline int gapPosition(const Board& board) {
    for (int p = 1; p <= 16; ++p)
        if (board[p - 1] == kGap) return p;
    return 0;
}

// The keys that name the tile of `value`: its label, 10 more.
inline std::string entryFor(int value) {
    return std::to_string(value + 10);
}

// A tile beside the gap in its row (there always is one), as the position it stands on.
inline int tileBesideTheGap(const Board& board) {
    const int gap = gapPosition(board);
    return (gap - 1) % 4 == 0 ? gap + 1 : gap - 1;
}

// Moving the tile beside the gap: the positions of both, the keys that name the tile and the
// board after the move.
struct TileMove {
    int gap, tile;
    std::string keys;
    Board after;
};
inline TileMove moveBesideTheGap(const Board& board) {
    TileMove move{gapPosition(board), tileBesideTheGap(board), {}, board};
    move.keys = entryFor(board[move.tile - 1]);
    std::swap(move.after[move.gap - 1], move.after[move.tile - 1]);
    return move;
}

// What the puzzle's own drawing makes of `board` after `moves` moves: the board on a cleared
// screen and the status lines, in the text form of dumpScreen.
inline std::string boardPicture(const Board& board, int moves) {
    return dumpScreen(puzzleBoardPicture(board, moves));
}

// The puzzle waits for an entry: the prompt stands on row 23 and the hidden cursor below it.
inline bool waitsForAnEntry(const Screen& s) {
    return s.rowText(23).find("welche Nummer in die Lücke ?") != std::string::npos &&
           s.cursorRow == 24 && s.cursorCol == 1 && !s.cursorVisible;
}

}  // namespace schul::e2e
