// The puzzle in a real terminal: one visit from the menu and back, with a move on the way, and keys
// typed ahead of the board reaching the puzzle and the menu after it in the order typed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "products.h"
#include "puzzle_screen.h"

namespace schul::e2e {
namespace {

// The counter's units digit while the count has one digit.
constexpr int kCounterRow = 2, kCounterCol = 13;

class PuzzleInTheTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (kWahl.empty() || kRuckel.empty())
            GTEST_SKIP() << "the programs are not part of this build";
    }
};

// wahl -> "4" -> title -> a key -> board -> a move -> F10 -> a second menu -> F10 -> back in the
// first menu on a blank screen with one beep -> F10 -> the end, the terminal as it was found.
TEST_F(PuzzleInTheTerminal, OneVisitFromTheMenuAndBack) {
    Terminal term;
    term.start({std::string(kWahl)});
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));

    term.send("4");
    ASSERT_TRUE(term.waitForDump(fixtureText("puzzle_title.txt")));
    ASSERT_TRUE(term.waitForBells(1));
    ASSERT_TRUE(term.waitFor(
        [](const Screen& s) { return s.cursorRow == 21 && s.cursorCol == 1 && !s.cursorVisible; },
        kDefaultTimeout, "the hidden cursor below the prompt"));

    term.send("x");
    ASSERT_TRUE(term.waitFor(waitsForAnEntry, kDefaultTimeout, "the board and the prompt"));
    const Screen before = term.screen();
    const std::optional<Board> board = boardOnScreen(before);
    ASSERT_TRUE(board) << before.text();
    EXPECT_EQ(before.dump(), boardPicture(*board, 0));

    const TileMove move = moveBesideTheGap(*board);
    term.send(move.keys);
    const std::string afterMove = boardPicture(move.after, 1);
    ASSERT_TRUE(
        term.waitFor([&](const Screen& s) { return waitsForAnEntry(s) && s.dump() == afterMove; },
                     kDefaultTimeout, "the moved tile and the counter at 1"));
    const Screen after = term.screen();
    bool counterChanged = false;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenCols; ++col) {
            const TermCell &was = before.at(row, col), &now = after.at(row, col);
            if (was.utf8 == now.utf8 && was.fg == now.fg && was.bg == now.bg) continue;
            const bool atCounter = row == kCounterRow && col == kCounterCol;
            counterChanged = counterChanged || atCounter;
            EXPECT_TRUE(atCounter || areaOf(move.gap).holds(row, col) ||
                        areaOf(move.tile).holds(row, col))
                << "cell " << row << "," << col << " changed from \"" << was.utf8 << "\" to \""
                << now.utf8 << "\"";
        }
    }
    EXPECT_TRUE(counterChanged);
    EXPECT_EQ(term.bells().size(), 1u) << "a legal move sounds nothing";

    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForBells(2));
    ASSERT_TRUE(term.waitForDump(blankScreen()));
    EXPECT_TRUE(term.running()) << "the first menu waits for a key";

    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0)) << term.screen().text();
    EXPECT_EQ(term.screen().dump(), blankScreen());
    EXPECT_EQ(term.bells().size(), 2u);
    EXPECT_EQ(term.linesScrolledOff(), 0);
    EXPECT_FALSE(term.alternateScreenUsed());
    expectHandedBack(term);
}

// Typed ahead of the board: "a" ends the title wait, "2" "6" names the gap (always refused with a
// beep), F10 leaves for the menu. A key lost or taken out of order shows: without "a" the "2"
// ends the title wait and the refusal's beep is missing, "6" before "2" leaves F10 as an ignored
// second key on the board, and F10 before the entry hands "2" to the menu, which cannot find its
// module.
TEST_F(PuzzleInTheTerminal, KeysTypedAheadOfTheBoardAreTakenInOrder) {
    const std::string typedAhead = "a26" + std::string(xterm::kF10);
    const struct {
        const char* when;
        bool withTheMenuKey;  // else once the title shows, while or after it shuffles
    } cases[] = {
        {"with the menu's key", true},
        {"once the title shows", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Terminal term;
        term.start({std::string(kWahl)});
        ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
        if (c.withTheMenuKey) {
            term.send("4" + typedAhead);
        } else {
            term.send("4");
            ASSERT_TRUE(term.waitForText("Moment, ich mischle die Zahlen!"));
            term.send(typedAhead);
        }
        ASSERT_TRUE(term.waitForBells(2)) << term.screen().text();
        ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
        EXPECT_EQ(term.bells().size(), 2u) << "the shuffle's beep and the refusal's";

        term.send(xterm::kF10);
        ASSERT_TRUE(term.waitForBells(3));
        term.send(xterm::kF10);
        ASSERT_EQ(term.wait(), ExitStatus::withCode(0)) << term.screen().text();
        EXPECT_EQ(term.screen().dump(), blankScreen());
        expectHandedBack(term);
    }
}

}  // namespace
}  // namespace schul::e2e
