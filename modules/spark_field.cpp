// The field's moves and the shortest way to a spark.
#include "spark_field.h"

#include <algorithm>
#include <cstdlib>

#include "pc_keys.h"

namespace schul::funkenhatz {
namespace {

// The cursor keys of the PC keyboard and the moves they make.
constexpr struct {
    const PcKey& key;
    Move move;
} kCursorKeys[] = {
    {pcKey("Up"), Move::up},         {pcKey("Down"), Move::down},
    {pcKey("Left"), Move::left},     {pcKey("Right"), Move::right},
    {pcKey("Home"), Move::rowStart}, {pcKey("End"), Move::rowEnd},
    {pcKey("PageUp"), Move::topRow}, {pcKey("PageDown"), Move::bottomRow},
};

// Each move changes the row or the column alone, so a way splits into a way along the row and one
// along the column. Along a line of `length` places a way either walks, or jumps to one end and
// walks from there (a jump before the last one is wasted).
int fewestAlong(int length, int from, int to) {
    const int walk = std::abs(to - from);
    const int fromStart = 1 + (to - 1);
    const int fromEnd = 1 + (length - to);
    return std::min({walk, fromStart, fromEnd});
}

}  // namespace

std::optional<Move> moveOfKey(std::string_view key) {
    const std::optional<PcKeyPress> press = pcKeyOf(key);
    if (!press) return std::nullopt;
    for (const auto& [cursorKey, move] : kCursorKeys)
        if (press->key == &cursorKey) return move;
    return std::nullopt;
}

bool catchesSpark(std::string_view key) {
    return key == "\r" || key == " ";
}

std::optional<Place> moved(const Field& field, Place from, Move move) {
    Place to = from;
    switch (move) {
        case Move::up:
            --to.row;
            break;
        case Move::down:
            ++to.row;
            break;
        case Move::left:
            --to.col;
            break;
        case Move::right:
            ++to.col;
            break;
        case Move::rowStart:
            to.col = 1;
            break;
        case Move::rowEnd:
            to.col = field.cols;
            break;
        case Move::topRow:
            to.row = 1;
            break;
        case Move::bottomRow:
            to.row = field.rows;
            break;
    }
    if (!field.contains(to)) return std::nullopt;
    return to;
}

int fewestKeys(const Field& field, Place from, Place spark) {
    return fewestAlong(field.rows, from.row, spark.row) +
           fewestAlong(field.cols, from.col, spark.col) + 1;
}

}  // namespace schul::funkenhatz
