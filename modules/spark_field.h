// Funkenhatz's field and the cursor's moves in it, and the fewest keys that reach and catch a
// spark. Pure: no console, no drawing.
#pragma once

#include <optional>
#include <string_view>

namespace schul::funkenhatz {

// A place in the field: row 1..rows, column 1..cols.
struct Place {
    int row = 1;
    int col = 1;
    friend bool operator==(const Place&, const Place&) = default;
};

// The inside of the frame.
struct Field {
    int rows = 1;
    int cols = 1;

    bool contains(Place p) const {
        return p.row >= 1 && p.row <= rows && p.col >= 1 && p.col <= cols;
    }
    int places() const { return rows * cols; }
};

// The keys that steer the cursor: the arrows one step, Pos1 and Ende to the start and end of the
// row, Bild auf and Bild ab to the top and bottom row.
enum class Move { up, down, left, right, rowStart, rowEnd, topRow, bottomRow };
inline constexpr Move kAllMoves[] = {Move::up,       Move::down,   Move::left,   Move::right,
                                     Move::rowStart, Move::rowEnd, Move::topRow, Move::bottomRow};

// The move a Key string stands for, or nothing.
std::optional<Move> moveOfKey(std::string_view key);
// Enter and the space bar catch a spark.
bool catchesSpark(std::string_view key);

// Where `move` takes the cursor from `from`; nothing when it would go into the frame (an arrow at
// the edge). A jump to where the cursor already stands leads there.
std::optional<Place> moved(const Field& field, Place from, Move move);

// The fewest keys that bring the cursor from `from` onto `spark` and catch it there: the keys of
// a shortest way over the moves above, and the catching key.
int fewestKeys(const Field& field, Place from, Place spark);

}  // namespace schul::funkenhatz
