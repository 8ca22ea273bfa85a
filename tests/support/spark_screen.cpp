// Funkenhatz's field read off a screen, and the test pupil's ways.
#include "spark_screen.h"

#include <deque>
#include <map>
#include <utility>

#include "spark_round.h"
#include "text.h"

namespace schul::funkenhatz {

// Kept in Place's namespace so that GoogleTest finds it by argument-dependent lookup when an
// assertion fails.
void PrintTo(const Place& place, std::ostream* os) {
    *os << place;
}

std::ostream& operator<<(std::ostream& os, const Place& place) {
    return os << "(" << place.row << "," << place.col << ")";
}

}  // namespace schul::funkenhatz

namespace schul::test {

using funkenhatz::kField;

// Scans the whole field and counts what it meets. Place (1,1) is screen row 6, column 3. If
// several cells match, the last in reading order gives the place, so the counts tell whether that
// place is the only one.
SparkFieldView sparkFieldOf(const ScreenModel& screen) {
    const Cell cursor{0xDB, makeAttribute(7, 0, false)};
    const Cell spark{'*', makeAttribute(14, 0, false)};
    // A spark under the cursor has swapped colours, 0 on 7, and counts as both cursor and spark.
    const Cell sparkInCursor{'*', makeAttribute(0, 7, false)};
    SparkFieldView view;
    for (int row = 1; row <= kField.rows; ++row) {
        for (int col = 1; col <= kField.cols; ++col) {
            const Cell cell = screen.at(kSparkFieldTop - 1 + row, kSparkFieldLeft - 1 + col);
            const Place place{row, col};
            const bool isCursor = cell == cursor || cell == sparkInCursor;
            const bool isSpark = cell == spark || cell == sparkInCursor;
            if (isCursor) view.cursor = place;
            if (isSpark) view.spark = place;
            view.cursors += isCursor;
            view.sparks += isSpark;
            view.others += !isCursor && !isSpark && cell != Cell{};
        }
    }
    return view;
}

bool showsSparkField(const ScreenModel& screen) {
    return rowText(screen, 4).starts_with("  Stufe ");
}

// Trailing blanks are kept so that substr always finds columns 70 and 71. std::stoi skips a
// leading blank, so " 3" gives 3, and throws when no digit stands there.
int sparkNumberOn(const ScreenModel& screen) {
    const std::string row = rowText(screen, 4, Trailing::kept);
    return std::stoi(row.substr(69, 2));
}

std::vector<Move> shortestSparkWay(Place from, Place to) {
    std::map<std::pair<int, int>, std::pair<Place, Move>> cameFrom;
    std::deque<Place> queue{from};
    // cameFrom also marks the places already reached. The start's move is a filler: the walk back
    // stops before reading it.
    cameFrom[{from.row, from.col}] = {from, Move::up};
    while (!queue.empty() && !cameFrom.contains({to.row, to.col})) {
        const Place at = queue.front();
        queue.pop_front();
        for (const Move move : funkenhatz::kAllMoves) {
            const auto next = funkenhatz::moved(kField, at, move);
            if (!next || cameFrom.contains({next->row, next->col})) continue;
            cameFrom[{next->row, next->col}] = {at, move};
            queue.push_back(*next);
        }
    }
    std::vector<Move> way;
    // Walks back from the goal, hence the insertion at the front. Equal places give an empty way;
    // an unreachable goal makes at() throw.
    for (Place at = to; at != from;) {
        const auto& [before, move] = cameFrom.at({at.row, at.col});
        way.insert(way.begin(), move);
        at = before;
    }
    return way;
}

// From (2,5) to (4,4) this gives down, down, left.
std::vector<Move> arrowsSparkWay(Place from, Place to) {
    std::vector<Move> way;
    for (int row = from.row; row != to.row; row += row < to.row ? 1 : -1)
        way.push_back(row < to.row ? Move::down : Move::up);
    for (int col = from.col; col != to.col; col += col < to.col ? 1 : -1)
        way.push_back(col < to.col ? Move::right : Move::left);
    return way;
}

std::string keyOfMove(Move move) {
    static const std::map<Move, char> scanCodes = {
        {Move::up, 72},       {Move::down, 80},   {Move::left, 75},   {Move::right, 77},
        {Move::rowStart, 71}, {Move::rowEnd, 79}, {Move::topRow, 73}, {Move::bottomRow, 81},
    };
    // Built from single characters because a string literal would end at the NUL; up gives the
    // bytes 00 48.
    return std::string{'\0', scanCodes.at(move)};
}

}  // namespace schul::test
