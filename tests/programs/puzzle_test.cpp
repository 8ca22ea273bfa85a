// The sliding puzzle on the headless console: shuffle, display, start, move entry and move rules.
#include "puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "console.h"
#include "golden.h"
#include "headless.h"

namespace schul {
namespace {

using Board = std::array<double, 16>;
using Keys = std::vector<std::string>;

// The length is given because the first character is a zero: without it the string would end there
// and be empty.
const std::string kUp{"\0H", 2};
// 16 stands for the gap, so the goal is simply the numbers in order with the gap at the bottom
// right.
const Board kGoal = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// A fixed time fixes the seed and with it the shuffled board, which the stored board screen
// depends on.
const TimeOfDay kMorning{9, 41, 27, 0.5};

// The order of the members matters: the console is built on the platform and the puzzle on the
// console, and members are initialised in the order they are declared.
struct PuzzleFixture {
    HeadlessPlatform platform;
    Console console{platform};
    Puzzle puzzle{console};
    ScreenModel& screen() { return platform.model; }
};

// Runs `step` until the program waits for a key that is not there or leaves; records how it
// stopped as the last event ("waiting").
template <typename Step>
void runUntilIdle(PuzzleFixture& f, Step step) {
    // The tests end a run through these two exceptions. KeysExhausted adds "waiting";
    // ProgramReplaced adds nothing, because the platform has already recorded the "replace" event
    // by then. Any other exception passes through and fails the test.
    try {
        step();
    } catch (const KeysExhausted&) {
        f.platform.events.push_back("waiting");
    } catch (const ProgramReplaced&) {
    }
}

// "12 15" -> the keys "1", "2", "1", "5".
Keys keysOf(std::string_view entries) {
    // One string per character, as the console hands out keys. Blanks only separate entries for
    // the reader, so special keys have to be typed with typeKeys directly.
    Keys keys;
    for (char ch : entries)
        if (ch != ' ') keys.emplace_back(1, ch);
    return keys;
}

// Makes keys readable in a failure message: Enter becomes \13 and the up arrow \0H. The loop runs
// over unsigned char so that bytes above 127 print as 128 to 255 and not as negative numbers.
std::string describe(const Keys& keys) {
    std::string out;
    for (const auto& key : keys) {
        for (unsigned char ch : key)
            out += ch >= 32 && ch < 127 ? std::string(1, ch) : "\\" + std::to_string(ch);
        out += ' ';
    }
    return out;
}

// Rows and columns count from 1 and both ends are included. The result is UTF-8, so a test can
// write "Lücke" as it stands; the range still counts cells, not bytes.
std::string text(const ScreenModel& screen, int row, int from, int to) {
    std::string cp437;
    for (int c = from; c <= to; ++c) cp437 += static_cast<char>(screen.at(row, c).ch);
    return utf8FromCp437(cp437);
}

// One letter per cell: W white on black, . light grey on black, R black on light grey.
std::string colours(const ScreenModel& screen, int row, int from, int to) {
    // The whole attribute is compared, so any other colour or a set blink bit shows as '?' in the
    // string and fails the comparison at the right column.
    std::string out;
    for (int c = from; c <= to; ++c) {
        const Attribute a = screen.at(row, c).attr;
        out += a == makeAttribute(15, 0, false)  ? 'W'
               : a == kLightGreyOnBlack          ? '.'
               : a == makeAttribute(0, 7, false) ? 'R'
                                                 : '?';
    }
    return out;
}

// Writes the cells directly and leaves the cursor and the current colours alone; a drawing routine
// run afterwards shows by what it overwrote.
void fillWith(ScreenModel& screen, char ch, Attribute attr) {
    for (auto& row : screen.cells)
        for (auto& cell : row) cell = {static_cast<std::uint8_t>(ch), attr};
}

// Solvable by the usual rule for boards of even width, independent of the puzzle's own test:
// the inversions among the tiles plus the gap's row counted from the bottom is odd.
bool solvable(const Board& b) {
    // The goal has 0 inversions and its gap in row 1 from the bottom: 1, odd, solvable. With 1 and
    // 2 exchanged there is 1 inversion, the sum is 2, and the board cannot be solved.
    int inversions = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            if (b[i] != 16 && b[j] != 16 && b[i] > b[j]) ++inversions;
    // The gap's index runs from 0 to 15, so index 0 gives row 4 and index 15 row 1. The board must
    // hold a 16, otherwise find() returns the end and the row comes out as 0.
    const int gap = static_cast<int>(std::find(b.begin(), b.end(), 16.0) - b.begin());
    const int rowFromBottom = 4 - gap / 4;
    return (inversions + rowFromBottom) % 2 == 1;
}

// Splits seconds since midnight into clock parts: 33333.3 becomes 9:15:33 and a fraction of about
// 0.3. The argument must stay below 86400, or the hours run past 23.
TimeOfDay timeAt(double seconds) {
    const int whole = static_cast<int>(seconds);
    return {whole / 3600, whole / 60 % 60, whole % 60, seconds - whole};
}

// ---- Start sequence --------------------------------------------------------------------------

TEST(PuzzleStart, TitleScreenWhileWaitingForTheFirstKey) {
    PuzzleFixture f;
    f.platform.clock = kMorning;
    // Text from an earlier program must be gone from the title screen; if run() did not clear it,
    // the dump would differ from the stored screen.
    f.screen().moveCursor(5, 5);
    f.screen().printText("left over from before");
    runUntilIdle(f, [&] { f.puzzle.run(); });
    EXPECT_EQ(dumpScreen(f.screen()), test::goldenScreen("puzzle_title.txt", f.screen()));
    EXPECT_EQ(f.platform.events, (std::vector<std::string>{"beep", "waiting"}));
    EXPECT_EQ(f.screen().row, 21);
    EXPECT_EQ(f.screen().col, 1);
    EXPECT_EQ(f.screen().colours, kLightGreyOnBlack);
}

TEST(PuzzleStart, BoardAndStatusLinesAfterTheKey) {
    PuzzleFixture f;
    f.platform.clock = kMorning;
    // One key gets past the title, after which the puzzle waits for an entry. The events show no
    // second beep, so drawing the board makes no sound.
    f.platform.typeKeys({"x"});
    runUntilIdle(f, [&] { f.puzzle.run(); });
    EXPECT_EQ(dumpScreen(f.screen()), test::goldenScreen("puzzle_board.txt", f.screen()));
    EXPECT_EQ(f.platform.events, (std::vector<std::string>{"beep", "waiting"}));
    EXPECT_EQ(f.screen().row, 24);
    EXPECT_EQ(f.screen().col, 1);
    EXPECT_EQ(f.puzzle.moveCount, 0);
}

// The title screen takes exactly one key, whatever it is; the next one starts the first entry.
TEST(PuzzleStart, TheTitleKeyIsConsumedAndTheNextStartsTheEntry) {
    // The first key only ends the title, even F10. After it, 26 names the gap itself and beeps on
    // any board, which makes it usable here although the board is shuffled. F10 as the second key
    // starts an entry and therefore leaves the program; the "1" behind it is not read, and
    // firstKey stays empty.
    const struct {
        Keys keys;
        std::vector<std::string> events;
        std::string firstKey;
    } cases[] = {
        {{kKeyF10}, {"beep", "waiting"}, ""},
        {{kKeyF10, "2", "6"}, {"beep", "beep", "waiting"}, "2"},
        {{kUp, "1"}, {"beep", "waiting"}, "1"},
        {{"\r", kKeyF10}, {"beep", "tones finished", "replace wahl.exe"}, ""},
        {{"5", kKeyF10, "1"}, {"beep", "tones finished", "replace wahl.exe"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.keys));
        PuzzleFixture f;
        f.platform.clock = kMorning;
        f.platform.typeKeys(c.keys);
        runUntilIdle(f, [&] { f.puzzle.run(); });
        EXPECT_EQ(f.platform.events, c.events);
        EXPECT_EQ(f.puzzle.firstKey, c.firstKey);
        EXPECT_EQ(f.puzzle.moveCount, 0);
    }
}

// ---- Shuffle ---------------------------------------------------------------------------------

// Rejection sampling as a reference: each position takes the first draw that no earlier position
// holds. Uses its own generator, seeded from the same clock.
Board referenceShuffle(Console& console) {
    // A negative argument seeds the generator, so the same clock gives the same draws; the calls
    // with 1 below fetch the next number.
    console.randomNumber(-console.secondsSinceMidnight());
    Board b{};
    for (int p = 0; p < 16; ++p) {
        for (;;) {
            // Turns a number from 0 up to but not including 1 into 1 to 16: 0.5 gives 1 + 8 = 9.
            const double v = 1 + std::floor(16 * console.randomNumber(1));
            // Only the p positions already filled are searched. For the first position that range
            // is empty, so its draw is taken at once. A rejected draw is still used up, which is
            // why the number of draws depends on the seed.
            if (std::find(b.begin(), b.begin() + p, v) == b.begin() + p) {
                b[p] = v;
                break;
            }
        }
    }
    return b;
}

TEST(PuzzleShuffle, OverManySeedsIsExactAndMendedIntoASolvableBoard) {
    int mended = 0, unchanged = 0;
    for (int k = 0; k < 4000; ++k) {
        // 4000 steps of 21.6 seconds make 86400, so the seeds are spread over the whole day.
        const TimeOfDay time = timeAt(k * 21.6 + 0.37);
        SCOPED_TRACE(std::to_string(time.hours) + ":" + std::to_string(time.minutes) + ":" +
                     std::to_string(time.seconds + time.fraction));
        // Two fixtures, because each needs a generator of its own; with a shared one the reference
        // would continue where the puzzle stopped.
        PuzzleFixture f, reference;
        f.platform.clock = reference.platform.clock = time;

        f.puzzle.seedFromClock();
        f.puzzle.shuffleBoard();
        // A copy, since makeSolvable() changes the board in place and the drawn one is needed for
        // comparison afterwards.
        const Board drawn = f.puzzle.board;
        // ASSERT instead of EXPECT, so that a broken shuffle stops at the first seed and does not
        // fill the output 4000 times.
        ASSERT_EQ(drawn, referenceShuffle(reference.console));
        // Same number of draws: both generators are at the same place.
        ASSERT_EQ(f.console.randomNumber(1), reference.console.randomNumber(1));
        // Sorted, the board must equal the goal: every number from 1 to 16 once, none missing or
        // double.
        Board sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, kGoal);

        f.puzzle.makeSolvable();
        const Board& board = f.puzzle.board;
        ASSERT_TRUE(solvable(board));
        if (solvable(drawn)) {
            ASSERT_EQ(board, drawn);
            ++unchanged;
        } else {
            // The first two positions that hold a tile, counted from 0 and skipping the gap.
            // Exchanging two tiles changes the number of inversions by an odd amount and leaves
            // the gap where it is, so exactly this one exchange turns an unsolvable board into a
            // solvable one.
            std::vector<int> tiles;
            for (int p = 0; p < 16 && tiles.size() < 2; ++p)
                if (drawn[p] != 16) tiles.push_back(p);
            Board exchanged = drawn;
            std::swap(exchanged[tiles[0]], exchanged[tiles[1]]);
            ASSERT_EQ(board, exchanged);
            ++mended;
        }
    }
    // Half of all arrangements are unsolvable, so about 2000 of each kind are expected. The wide
    // margin only makes sure that both branches above were really tried.
    EXPECT_GT(mended, 1000);
    EXPECT_GT(unchanged, 1000);
}

TEST(PuzzleShuffle, TheSameClockGivesTheSameMendedBoardAtStart) {
    for (double seconds : {0.1, 33333.3, 86399.9}) {
        SCOPED_TRACE(seconds);
        PuzzleFixture first, second, reference;
        first.platform.clock = second.platform.clock = reference.platform.clock = timeAt(seconds);
        // No key is typed, so run() stops at the title screen. The board is already shuffled and
        // mended at that point, otherwise it could not equal the reference.
        runUntilIdle(first, [&] { first.puzzle.run(); });
        runUntilIdle(second, [&] { second.puzzle.run(); });
        EXPECT_EQ(first.puzzle.board, second.puzzle.board);
        reference.puzzle.board = referenceShuffle(reference.console);
        reference.puzzle.makeSolvable();
        EXPECT_EQ(first.puzzle.board, reference.puzzle.board);
    }
}

TEST(PuzzleShuffle, MendExchangesTheTwoLowestTilesAroundTheGap) {
    // For the gap at position 2, the 3 stands before 1 and 2: 2 inversions plus row 4 make 6,
    // even, so it must be mended. After exchanging 3 and 1 only 3 before 2 is left: 1 + 4 = 5,
    // odd.
    const struct {
        Board before, after;
    } cases[] = {
        // Two tiles exchanged in the goal: unsolvable, mended at positions 1 and 2.
        {{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, kGoal},
        // Gap at position 1: the lowest tiles are at 2 and 3.
        {{16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {16, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Gap at position 2: the lowest tiles are at 1 and 3.
        {{3, 16, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {1, 16, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Solvable boards stay as they are.
        {kGoal, kGoal},
        {{16, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {16, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        PuzzleFixture f;
        f.puzzle.board = c.before;
        f.puzzle.makeSolvable();
        EXPECT_EQ(f.puzzle.board, c.after)
            << "board starting " << c.before[0] << " " << c.before[1];
    }
}

// ---- Display ---------------------------------------------------------------------------------

TEST(PuzzleDisplay, ValuesOutsideTheTableDrawNothing) {
    // 0.4 rounds to 0 and 16.6 to 17, just outside 1 to 16. 1e300 and NaN fit no int, so the range
    // has to be checked before any conversion; NaN also fails every comparison, so a test for "too
    // small or too large" alone would let it through.
    for (double value : {0.0, 17.0, -1.0, 0.4, 16.6, 1e300, std::nan("")}) {
        SCOPED_TRACE(value);
        PuzzleFixture f;
        // The top left corner of position 6, in the second row and second column: 5 + 1 = 6 and 6
        // + 31 = 37.
        f.puzzle.cellTop = 6;
        f.puzzle.cellLeft = 37;
        fillWith(f.screen(), '#', makeAttribute(2, 1, false));
        // Cursor and colours are given values of their own before the screen is copied, so the
        // copy holds a known state.
        f.screen().moveCursor(7, 7);
        f.screen().setColours(0, 7);
        const ScreenModel before = f.screen();
        f.puzzle.drawCell(value);
        EXPECT_TRUE(f.screen() == before);
    }
}

TEST(PuzzleDisplay, ValuesAreTakenAsTheNearestWholeNumber) {
    // 0.6 lies below the smallest tile but still rounds to 1, and 16.4 still draws the gap: the
    // limits apply to the rounded value.
    const struct { double value, drawnAs; } cases[] = {{2.6, 3}, {0.6, 1}, {15.4, 15}, {16.4, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PuzzleFixture f, expected;
        // Both screens get the same background and the same cell, so a difference in the dumps can
        // only come from the value drawn.
        for (PuzzleFixture* g : {&f, &expected}) {
            fillWith(g->screen(), '#', makeAttribute(2, 1, false));
            g->puzzle.cellTop = 11;
            g->puzzle.cellLeft = 43;
        }
        f.puzzle.drawCell(c.value);
        expected.puzzle.drawCell(c.drawnAs);
        EXPECT_EQ(dumpScreen(f.screen()), dumpScreen(expected.screen()));
    }
}

// A tile face writes the three middle rows of its 5 x 6 area, the gap all five; nothing else.
TEST(PuzzleDisplay, ACellWritesOnlyItsOwnArea) {
    // Position 7 is in the second row and third column: its area starts at row 6, column 43. The
    // face fills rows 7 to 9 and the cursor ends in row 10; a gap at position 16 fills rows 16 to
    // 20 and leaves it in row 21. The cursor thus ends just below the last row written.
    const struct {
        int position;
        double value;
        int top, bottom, left;  // the rows and first column written
        int cursorRow;
    } cases[] = {
        {1, 16, 1, 5, 31, 6},     {16, 16, 16, 20, 49, 21}, {7, 3, 7, 9, 43, 10},
        {13, 15, 17, 19, 31, 20}, {4, 1, 2, 4, 49, 5},      {10, 16, 11, 15, 37, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        PuzzleFixture f;
        fillWith(f.screen(), '#', makeAttribute(2, 1, false));
        // boardAt() counts positions from 1, unlike the index into the board array.
        f.puzzle.boardAt(c.position) = c.value;
        f.puzzle.drawCellAt(c.position);
        for (int r = 1; r <= kScreenRows; ++r)
            for (int col = 1; col <= kScreenCols; ++col) {
                const bool inside =
                    r >= c.top && r <= c.bottom && col >= c.left && col < c.left + 6;
                // The '#' of the background serves as the mark for "not written", which works
                // because no face or gap contains that character.
                EXPECT_EQ(f.screen().at(r, col).ch != '#', inside) << r << "," << col;
            }
        EXPECT_EQ(f.screen().row, c.cursorRow);
        EXPECT_EQ(f.screen().col, 1);
        EXPECT_EQ(f.screen().colours, kLightGreyOnBlack);
        EXPECT_EQ(f.puzzle.pos, c.position);
    }
}

// ---- Move entry ------------------------------------------------------------------------------

TEST(PuzzleEntry, IgnoredKeysAndTheChosenValue) {
    // The value is the two-digit number minus 10: 15 gives 5, 26 gives 16. The first key must be 1
    // or 2, the second may be any digit, and other keys are skipped without losing the first.
    // Values from 0 to 19 can therefore come out, including 0, 17, 18 and 19, which no cell holds;
    // the move rules deal with those. F10 counts only in place of the first key.
    const struct {
        Keys keys;
        double chosenValue;
        std::string firstKey, secondKey;
    } cases[] = {
        {{"1", "5"}, 5, "1", "5"},
        {{"1", "x", "5"}, 5, "1", "5"},
        {{"3", "a", "\r", kUp, "\x1b", "0", "2", "6"}, 16, "2", "6"},
        {{"1", kKeyF10, "0"}, 0, "1", "0"},
        {{"2", kKeyF10, kUp, " ", "7"}, 17, "2", "7"},
        {{"2", "8"}, 18, "2", "8"},
        {{"2", "9"}, 19, "2", "9"},
        {{"2", "0"}, 10, "2", "0"},
        {{"1", "2"}, 2, "1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.keys));
        PuzzleFixture f;
        f.platform.typeKeys(c.keys);
        // One key too many: it must still be in the queue afterwards, which shows that the entry
        // ends with its second digit.
        f.platform.typeKeys({"z"});
        const ScreenModel before = f.screen();
        f.puzzle.readEntry();
        EXPECT_EQ(f.puzzle.chosenValue, c.chosenValue);
        EXPECT_EQ(f.puzzle.firstKey, c.firstKey);
        EXPECT_EQ(f.puzzle.secondKey, c.secondKey);
        EXPECT_EQ(f.platform.keys, std::deque<std::string>{"z"});
        EXPECT_TRUE(f.platform.events.empty());
        // The entry is read without echo: neither the screen nor the events change.
        EXPECT_TRUE(f.screen() == before);
    }
}

TEST(PuzzleEntry, F10AsFirstKeyLeavesForTheMenu) {
    // The second list shows that ignored keys before F10 do not turn it into a second key.
    for (const Keys& keys : {Keys{kKeyF10, "5"}, Keys{"x", kUp, kKeyF10, "5"}}) {
        SCOPED_TRACE(describe(keys));
        PuzzleFixture f;
        f.platform.typeKeys(keys);
        // Stays empty if no exception comes, so a readEntry() that simply returns fails the
        // comparison below.
        std::string replacedBy;
        try {
            f.puzzle.readEntry();
        } catch (const ProgramReplaced& replaced) {
            replacedBy = replaced.file;
        }
        EXPECT_EQ(replacedBy, "wahl.exe");
        EXPECT_EQ(f.platform.keys, std::deque<std::string>{"5"});  // handed on to the menu
    }
}

TEST(PuzzleEntry, CounterColumnsGrowWithTheCount) {
    // The number is printed with a blank on each side, all in white: 9 takes three cells, 10 takes
    // four. The grey cells after it show that the white goes no further.
    const struct {
        int moves;
        std::string text, colours;  // row 2, columns 5 to 16
    } cases[] = {
        {0, "Zug Nr  0   ", ".......WWW.."},
        {9, "Zug Nr  9   ", ".......WWW.."},
        {10, "Zug Nr  10  ", ".......WWWW."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        PuzzleFixture f;
        f.puzzle.board = kGoal;
        // Sliding the tile 25 back and forth, once per entry.
        for (int i = 0; i < c.moves; ++i) f.platform.typeKeys(keysOf("25"));
        // Every second move brings back the goal, and the loop still goes on to take the next
        // entry; otherwise the count would stop at 2.
        runUntilIdle(f, [&] { f.puzzle.moveLoop(); });
        EXPECT_EQ(f.puzzle.moveCount, c.moves);
        EXPECT_EQ(text(f.screen(), 2, 5, 16), c.text);
        EXPECT_EQ(colours(f.screen(), 2, 5, 16), c.colours);
        EXPECT_EQ(text(f.screen(), 2, 60, 74), "Abbruch mit F10");
    }
}

// Scribbles over the status lines whenever it hands out a key, so that only status lines printed
// after the last key taken are left to see.
struct ScribblingPlatform : HeadlessPlatform {
    std::string waitForKey() override {
        // Only when a key is there: on the last call the queue is empty, so the screen stays as
        // the puzzle left it, and the base class then throws KeysExhausted.
        if (!keys.empty())
            for (int row : {2, 10, 12, 13, 23}) {
                model.moveCursor(row, 1);
                model.printText(std::string(80, '#'));
            }
        return HeadlessPlatform::waitForKey();
    }
};

TEST(PuzzleEntry, StatusLinesFollowEveryEvaluatedEntryButNoIgnoredKey) {
    // 25 moves a tile, while 11 and 26 are refused, yet all three print the lines again. In "1x5"
    // the x is ignored, but the 5 completes the entry. In "25x" and "253" the last key is ignored
    // as a first key, so nothing covers the scribbles made when it was handed out.
    const struct {
        const char* entries;
        bool shown;
    } cases[] = {
        {"25", true}, {"11", true},   {"26", true},   {"1x5", true},
        {"x", false}, {"25x", false}, {"253", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // Built by hand because PuzzleFixture holds a plain HeadlessPlatform and could not call
        // the override.
        ScribblingPlatform platform;
        Console console{platform};
        Puzzle puzzle{console};
        puzzle.board = kGoal;
        platform.typeKeys(keysOf(c.entries));
        try {
            puzzle.moveLoop();
        } catch (const KeysExhausted&) {
        }
        // Of the entries above only 25 makes a move, so the count is 0 or 1.
        const std::string count = puzzle.moveCount == 1 ? " 1 " : " 0 ";
        const std::vector<std::string> status = {
            text(platform.model, 2, 1, 80),  text(platform.model, 10, 1, 21),
            text(platform.model, 12, 1, 24), text(platform.model, 13, 1, 24),
            text(platform.model, 23, 1, 58),
        };
        const std::vector<std::string> expected =
            c.shown ? std::vector<std::string>{
                          "####Zug Nr " + count + std::string(45, '#') + "Abbruch mit F10######",
                          "####ordne die Sache!#",
                          "####z.B. 11 links oben,#",
                          "####Lücke rechts unten.#",
                          std::string(29, '#') + "welche Nummer in die Lücke ?#",
                      }
                    : std::vector<std::string>{std::string(80, '#'), std::string(21, '#'),
                                               std::string(24, '#'), std::string(24, '#'),
                                               std::string(58, '#')};
        EXPECT_EQ(status, expected);
    }
}

// ---- Move rules ------------------------------------------------------------------------------

// Sets the blink bit on every cell of the board area (rows 1..20, columns 31..54): a cell that is
// written afterwards loses it.
void markBoardArea(ScreenModel& screen) {
    // The mark also reveals a cell that was redrawn with the same character and colours, which
    // comparing two screens would miss.
    for (int r = 1; r <= 20; ++r)
        for (int c = 31; c <= 54; ++c) screen.at(r, c).attr |= 0x80;
}

TEST(PuzzleMoves, EntriesOnPreparedBoards) {
    // Each board is the goal with the gap and one tile exchanged. gap1 could not even be solved,
    // with 14 inversions plus row 4, but moveLoop() plays any board; only makeSolvable() looks at
    // that.
    const Board gap1 = {16, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};
    const Board gap4 = {1, 2, 3, 16, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4};
    const Board gap5 = {1, 2, 3, 4, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 5};
    const Board gap15 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};
    // A tile moves only from a cell next to the gap. Positions 4 and 5 are neighbours by number
    // but lie in different rows, so that move is refused without a beep; other refusals beep. An
    // entry that names no cell leaves tilePos as it was and is judged by it: after "14" on gap5,
    // "10" is silent too, while after the move "25" the old position is the gap itself and "10"
    // beeps. No refusal counts as a move.
    const struct {
        const char* what;
        Board start;
        const char* entries;
        Board end;
        int moves, beeps;
        std::vector<int> faces, gaps;  // positions redrawn as a tile face, as the gap
    } cases[] = {
        {"tile right of the gap",
         gap1,
         "12",
         {2, 16, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1},
         1,
         0,
         {1},
         {2}},
        {"tile below the gap",
         gap1,
         "15",
         {5, 2, 3, 4, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1},
         1,
         0,
         {1},
         {5}},
        {"tile diagonal to the gap", gap1, "16", gap1, 0, 1, {}, {}},
        {"tile far from the gap", gap1, "11", gap1, 0, 1, {}, {}},
        {"tile left of the gap", kGoal, "25", gap15, 1, 0, {16}, {15}},
        {"tile above the gap",
         kGoal,
         "22",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 13, 14, 15, 12},
         1,
         0,
         {16},
         {12}},
        {"row end before the gap", gap5, "14", gap5, 0, 0, {}, {}},
        {"row end after the gap", gap4, "15", gap4, 0, 0, {}, {}},
        {"no cell after a silent refusal", gap5, "14 10 29", gap5, 0, 0, {}, {}},
        {"the gap's own number", kGoal, "26", kGoal, 0, 1, {}, {}},
        {"the gap's own number after a move", kGoal, "25 26", gap15, 1, 1, {16}, {15}},
        {"no cell before any search", kGoal, "10 27 28 29", kGoal, 0, 4, {}, {}},
        {"no cell after a move", kGoal, "25 10 27", gap15, 1, 2, {16}, {15}},
        {"no cell after a refusal with a beep", gap1, "16 28", gap1, 0, 2, {}, {}},
        {"into order and on", gap15, "25 25 25", kGoal, 3, 0, {15, 16}, {15, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.entries);
        PuzzleFixture f;
        f.puzzle.board = c.start;
        // Drawn first and marked afterwards, so only cells written during the moves lack the mark.
        f.puzzle.drawBoard();
        markBoardArea(f.screen());
        f.platform.typeKeys(keysOf(c.entries));
        runUntilIdle(f, [&] { f.puzzle.moveLoop(); });

        EXPECT_EQ(f.puzzle.board, c.end);
        EXPECT_EQ(f.puzzle.moveCount, c.moves);
        EXPECT_EQ(f.platform.beeps(), c.beeps);
        // The expected text has room for a single digit; the cases make at most three moves.
        EXPECT_EQ(text(f.screen(), 2, 5, 14), "Zug Nr  " + std::to_string(c.moves) + " ");

        // The end position drawn from scratch is the reference: redrawing only two cells per move
        // must give the same picture as drawing all sixteen.
        PuzzleFixture fresh;
        fresh.puzzle.board = c.end;
        fresh.puzzle.drawBoard();
        const auto inArea = [](const std::vector<int>& positions, int r, int col, bool face) {
            return std::any_of(positions.begin(), positions.end(), [&](int p) {
                // Position 7 gives top 5 * 1 + 1 = 6 and left 6 * 2 + 31 = 43. A face covers rows
                // top + 1 to top + 3, the gap top to top + 4, so a cell that was both in turn
                // counts with all five rows.
                const int top = 5 * ((p - 1) / 4) + 1, left = 6 * ((p - 1) % 4) + 31;
                const int first = face ? top + 1 : top, last = face ? top + 3 : top + 4;
                return r >= first && r <= last && col >= left && col < left + 6;
            });
        };
        for (int r = 1; r <= 20; ++r)
            for (int col = 31; col <= 54; ++col) {
                const Cell cell = f.screen().at(r, col);
                const bool written = inArea(c.faces, r, col, true) || inArea(c.gaps, r, col, false);
                EXPECT_EQ(!blinks(cell.attr), written) << r << "," << col;
                EXPECT_EQ(cell.ch, fresh.screen().at(r, col).ch) << r << "," << col;
                // The mark's bit is masked out, because the reference screen was never marked.
                EXPECT_EQ(cell.attr & 0x7F, fresh.screen().at(r, col).attr) << r << "," << col;
            }
    }
}

TEST(PuzzleMoves, TilePosIsKeptByEntriesThatNameNoCell) {
    PuzzleFixture f;
    f.puzzle.board = kGoal;
    f.platform.typeKeys(keysOf("25"));
    runUntilIdle(f, [&] { f.puzzle.moveLoop(); });
    // Both positions are those found before the move and are not updated by it, so they now name
    // each other's cell.
    EXPECT_EQ(f.puzzle.tilePos, 15);  // where the tile was: now the gap
    EXPECT_EQ(f.puzzle.gapPos, 16);   // where the gap was: now the tile
    // A second moveLoop() carries on with the board and positions left by the first. The gap is
    // looked up again and found at 15, but 0 matches no cell, so tilePos keeps its 15. The two are
    // now equal, which is refused with the beep counted below.
    f.platform.typeKeys(keysOf("10"));
    runUntilIdle(f, [&] { f.puzzle.moveLoop(); });
    EXPECT_EQ(f.puzzle.tilePos, 15);
    EXPECT_EQ(f.puzzle.gapPos, 15);
    EXPECT_EQ(f.platform.beeps(), 1);
}

}  // namespace
}  // namespace schul
