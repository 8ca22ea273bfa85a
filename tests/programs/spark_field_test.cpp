// Funkenhatz's field: the keys that steer, each move at the edges and the jumps, and the fewest
// keys to a spark, by table and against a breadth-first search over the field's moves.
#include "spark_field.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "spark_screen.h"
#include "text.h"

namespace schul::funkenhatz {
namespace {

// Checks how the field turns a key into a move, a move into a new place, and two places into a
// fewest number of keys. The helper builds the two-character string of a steering key, a NUL
// followed by its scan code. The first three tests compare each function with cases worked out by
// hand. The last one runs a breadth-first search over `moved` and holds `fewestKeys` against it,
// so its expected numbers are only as good as the moves that the second test pins down.
std::string key(char scanCode) {
    return std::string{'\0', scanCode};
}

TEST(SparkField, TheCursorKeysSteerAndEnterOrSpaceCatch) {
    // The NUL is what makes a steering key: "H" alone is the typed letter and does nothing, while
    // NUL and 'H' is up. The lone NUL is built with a count because the literal "\0" would become
    // an empty string.
    const struct {
        std::string key;
        std::optional<Move> move;
        bool catches;
    } cases[] = {
        {key('H'), Move::up, false},
        {key('P'), Move::down, false},
        {key('K'), Move::left, false},
        {key('M'), Move::right, false},
        {key('G'), Move::rowStart, false},
        {key('O'), Move::rowEnd, false},
        {key('I'), Move::topRow, false},
        {key('Q'), Move::bottomRow, false},
        {"\r", std::nullopt, true},
        {" ", std::nullopt, true},
        {"H", std::nullopt, false},
        {key(';'), std::nullopt, false},  // F1
        {key('R'), std::nullopt, false},
        {"\n", std::nullopt, false},  // Insert, Ctrl-J
        {std::string(1, '\0'), std::nullopt, false},
    };
    for (const auto& c : cases) {
        // The keys hold NULs and control characters, so the trace shows them in hex.
        SCOPED_TRACE(test::hexKeys({c.key}));
        EXPECT_EQ(moveOfKey(c.key), c.move);
        EXPECT_EQ(catchesSpark(c.key), c.catches);
    }
}

TEST(SparkField, ArrowsStepJumpsGoToTheEdgesAndTheFrameStopsTheCursor) {
    // Rows and columns count from 1, so (1, 1) and (16, 76) are the corners and row 0 or column 77
    // would be the frame.
    const Field field{16, 76};
    const struct {
        Place from;
        Move move;
        std::optional<Place> to;  // nothing: into the frame
    } cases[] = {
        {{8, 38}, Move::up, Place{7, 38}},
        {{8, 38}, Move::down, Place{9, 38}},
        {{8, 38}, Move::left, Place{8, 37}},
        {{8, 38}, Move::right, Place{8, 39}},
        {{8, 38}, Move::rowStart, Place{8, 1}},
        {{8, 38}, Move::rowEnd, Place{8, 76}},
        {{8, 38}, Move::topRow, Place{1, 38}},
        {{8, 38}, Move::bottomRow, Place{16, 38}},
        {{1, 5}, Move::up, std::nullopt},
        {{16, 5}, Move::down, std::nullopt},
        {{3, 1}, Move::left, std::nullopt},
        {{3, 76}, Move::right, std::nullopt},
        {{1, 1}, Move::up, std::nullopt},
        {{3, 1}, Move::rowStart, Place{3, 1}},  // a jump where the cursor stands stays put
        {{1, 9}, Move::topRow, Place{1, 9}},
        {{16, 76}, Move::bottomRow, Place{16, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " move " << static_cast<int>(c.move));
        EXPECT_EQ(moved(field, c.from, c.move), c.to);
    }
}

TEST(SparkField, TheFewestKeysCountTheJumpsAndTheCatch) {
    const Field field{16, 76};
    // Rows and columns add up separately, each by single steps or by a jump and steps back, plus
    // one for the catch. From (8, 38) to (2, 70), the rows take 2 keys (jump to the top, 1 down)
    // instead of 6, and the columns 7 (jump to the end, 6 left) instead of 32: 2 + 7 + 1 = 10.
    const struct {
        Place from, spark;
        int fewest;
        const char* way;
    } cases[] = {
        {{8, 38}, {8, 38}, 1, "catch"},
        {{8, 38}, {8, 39}, 2, "right, catch"},
        {{8, 38}, {8, 1}, 2, "Pos1, catch"},
        {{8, 38}, {8, 76}, 2, "Ende, catch"},
        {{8, 38}, {8, 3}, 4, "Pos1, 2 right, catch"},
        {{8, 38}, {8, 74}, 4, "Ende, 2 left, catch"},
        {{8, 38}, {1, 1}, 3, "Bild auf, Pos1, catch"},
        {{8, 38}, {16, 76}, 3, "Bild ab, Ende, catch"},
        {{8, 38}, {2, 70}, 10, "Bild auf, down, Ende, 6 left, catch"},
        {{1, 1}, {1, 3}, 3, "2 right, catch: Pos1 first gains nothing"},
        {{8, 2}, {8, 1}, 2, "left, catch"},
        {{8, 1}, {8, 38}, 38, "37 right, catch: the middle is far from both ends"},
        {{5, 20}, {11, 57}, 6 + 20 + 1, "6 down, Ende, 19 left, catch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.spark << ": " << c.way);
        EXPECT_EQ(fewestKeys(field, c.from, c.spark), c.fewest);
    }
}

// Keys from `from` to every place of the field, by breadth-first search over `moved`.
std::vector<int> keysByBreadthFirstSearch(const Field& field, Place from) {
    // Row by row from 0: in a field of 3 x 4, place (2, 3) has index 1 * 4 + 2 = 6.
    const auto index = [&](Place p) { return (p.row - 1) * field.cols + (p.col - 1); };
    // -1 marks a place not reached yet, so the counts also serve as the record of visited places.
    std::vector<int> keys(static_cast<std::size_t>(field.places()), -1);
    std::deque<Place> queue{from};
    keys[static_cast<std::size_t>(index(from))] = 0;
    while (!queue.empty()) {
        const Place at = queue.front();
        queue.pop_front();
        for (const Move move : kAllMoves) {
            const std::optional<Place> to = moved(field, at, move);
            // A step into the frame gives no place, and a jump that stays put gives one that
            // already has its count; both are passed over.
            if (!to || keys[static_cast<std::size_t>(index(*to))] >= 0) continue;
            // The queue holds places in order of their key count, so the first count a place gets
            // is its smallest. Setting it before the push keeps a place from being queued twice.
            keys[static_cast<std::size_t>(index(*to))] =
                keys[static_cast<std::size_t>(index(at))] + 1;
            queue.push_back(*to);
        }
    }
    return keys;
}

TEST(SparkField, TheFewestKeysAreThoseOfABreadthFirstSearchPlusTheCatch) {
    // The fixed seed makes a failure repeatable with the same standard library; the distribution
    // may map the same random numbers differently in another.
    std::mt19937 random(20260302);
    const auto pick = [&](int least, int most) {
        return std::uniform_int_distribution<int>(least, most)(random);
    };
    // The fixed sizes include a single place, a single row and a single column, where a jump and a
    // step can lead to the same place or nowhere.
    std::vector<Field> fields = {{16, 76}, {1, 1}, {1, 76}, {16, 1}, {2, 2}, {3, 4}};
    // The braces fix the order of the two draws, rows before columns, which a repeatable run
    // depends on.
    for (int i = 0; i < 300; ++i) fields.push_back({pick(1, 25), pick(1, 80)});
    for (const Field& field : fields) {
        for (int start = 0; start < 4; ++start) {
            const Place from{pick(1, field.rows), pick(1, field.cols)};
            // One search gives the counts to all places of the field, so it is run once for each
            // start and not for each target.
            const std::vector<int> keys = keysByBreadthFirstSearch(field, from);
            for (int row = 1; row <= field.rows; ++row) {
                for (int col = 1; col <= field.cols; ++col) {
                    // The search counts moves only, hence one more for the catch. A place it had
                    // not reached would show up here as an expected 0.
                    const int expected =
                        keys[static_cast<std::size_t>((row - 1) * field.cols + col - 1)] + 1;
                    ASSERT_EQ(fewestKeys(field, from, {row, col}), expected)
                        << "field " << field.rows << " x " << field.cols << ", from " << from
                        << " to " << Place{row, col};
                }
            }
        }
    }
}

}  // namespace
}  // namespace schul::funkenhatz
