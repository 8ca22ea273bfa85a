// What a terminal reports rather than types (mouse reports, focus events, strings), left on by a
// program that crashed or asked for by one that queried the terminal: in the menu and in the
// puzzle each report is one unknown key, whatever it holds and however its bytes arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "products.h"
#include "puzzle_screen.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

struct ReportCase {
    const char* kind;
    std::string bytes;
};

// Each kind of report, holding `keys` where a report has room for bytes of its own: bytes that
// would be a choice of the menu or an entry of the puzzle if they were taken as keys.
std::vector<ReportCase> reportsHolding(const std::string& keys) {
    const std::string two = keys.substr(0, 2), first = keys.substr(0, 1);
    std::string digits;  // what a mouse report's numbers can hold
    for (const char c : keys)
        if (c >= '0' && c <= '9') digits += c;
    return {
        {"X10 mouse click", "\x1b[M " + two},
        {"X10 mouse release", "\x1b[M#" + two},
        {"SGR mouse press", "\x1b[<0;" + digits + ";" + digits + "M"},
        {"SGR mouse release", "\x1b[<0;" + digits + ";" + digits + "m"},
        {"urxvt mouse", "\x1b[32;" + digits + ";" + digits + "M"},
        {"focus in", "\x1b[I"},
        {"focus out", "\x1b[O"},
        {"OSC colour report ended by BEL", "\x1b]11;rgb:" + keys + "/" + keys + "/0000\a"},
        {"OSC title report ended by ST", "\x1b]l" + keys + " " + keys + "\x1b\\"},
        {"DCS", "\x1bP1$r" + keys + "m\x1b\\"},
        {"APC", "\x1b_" + keys + "\x1b\\"},
        {"PM", "\x1b^" + keys + "\x1b\\"},
        {"SOS", "\x1bX" + keys + "\x1b\\"},
        {"long OSC", "\x1b]0;" + std::string(300, first[0]) + keys + "\a"},
        {"long APC ended by ST", "\x1b_" + std::string(200, first[0]) + keys + "\x1b\\"},
        {"SGR mouse of huge coordinates", "\x1b[<0;" + std::string(40, digits[0]) + ";1M"},
    };
}

// The bytes a few at a time, with pauses between, as they come over a slow line (well within
// the Escape wait the tests set).
void sendInPieces(Terminal& term, const std::string& bytes) {
    constexpr std::size_t kPiece = 7;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        term.send(std::string_view(bytes).substr(at, kPiece));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const std::vector<std::string> kSlowEscape = {"ESCDELAY=3000"};

class TerminalReports : public SuiteLayout {};

// The menu beeps once for each report, as for an unknown key, and starts nothing: not the
// puzzle beside it, not one of the modules in the current folder.
TEST_F(TerminalReports, EachIsOneUnknownKeyInTheMenu) {
    layOut(true);
    for (const char* module : {"tippfix.tbc", "blinkhol.tbc", "funkhatz.tbc", "hilfen.tbc"})
        addModule(work() / module);
    startMenu(kSlowEscape);
    const std::vector<ReportCase> reports = reportsHolding("41h23");
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(reports[i].kind);
        sendInPieces(*term, reports[i].bytes);
        ASSERT_TRUE(term->waitForBells(static_cast<int>(i + 1)));
    }
    EXPECT_TRUE(term->staysQuiet(std::chrono::milliseconds(500)));
    EXPECT_EQ(term->bells().size(), reports.size()) << "one beep for each report";
    EXPECT_EQ(term->screen().dump(), fixtureText("menu_start.txt"));
    EXPECT_EQ(ran(), "") << "a module was started";
    expectNoChildOfTheMenu();
    endWithF10();
    EXPECT_EQ(term->bells().size(), reports.size());
}

// On the board, reports holding the entry of a tile beside the gap move nothing; the entry typed
// after them moves that tile, so no byte of a report was left over as a key.
TEST_F(TerminalReports, EachIsOneUnknownKeyOnThePuzzlesBoard) {
    if (kRuckel.empty()) GTEST_SKIP() << "ruckel is not part of this build";
    layOut(true);
    startMenu(kSlowEscape);
    term->send("4");
    ASSERT_TRUE(term->waitForDump(fixtureText("puzzle_title.txt")));
    ASSERT_TRUE(term->waitForBells(1)) << "the shuffle's beep";
    term->send("x");
    ASSERT_TRUE(term->waitFor(waitsForAnEntry, kDefaultTimeout, "the board and the prompt"));
    const std::optional<Board> board = boardOnScreen(term->screen());
    ASSERT_TRUE(board) << term->screen().text();
    const TileMove move = moveBesideTheGap(*board);
    const std::size_t bellsBefore = term->bells().size();

    for (const ReportCase& report : reportsHolding(move.keys)) {
        SCOPED_TRACE(report.kind);
        sendInPieces(*term, report.bytes);
    }
    EXPECT_TRUE(term->staysQuiet(std::chrono::milliseconds(500)));
    EXPECT_EQ(term->screen().dump(), boardPicture(*board, 0)) << "a tile moved";
    EXPECT_EQ(term->bells().size(), bellsBefore) << "the puzzle ignores an unknown key";

    term->send(move.keys);
    ASSERT_TRUE(
        term->waitFor([&](const Screen& s) { return s.dump() == boardPicture(move.after, 1); },
                      kDefaultTimeout, "the entry typed after the reports to move its tile"));
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt")));
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForDump(blankScreen()));
    endWithF10();
}

}  // namespace
}  // namespace schul::e2e
