// Funkenhatz in a real terminal, laid out as installed beside the menu: the menu's "3" shows its
// title screen, a round of waiting sparks played by the cursor keys as xterm, the Linux console
// and a VT220 send them, each spark by the shortest way (so that every key must have been read
// as the move it is), the result screen and the results file, and F10 back to the menu in the
// same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "files.h"
#include "harness.h"
#include "products.h"
#include "spark_round.h"
#include "spark_screen.h"
#include "suite_layout.h"
#include "text.h"

namespace schul::e2e {
namespace {

using funkenhatz::Move;
using funkenhatz::Place;

// The keys a terminal sends for the moves (Enter and the space bar, which catch, are the same
// everywhere).
struct TerminalKeys {
    const char* name;
    const char* term;
    std::map<Move, std::string> keys;
};

const TerminalKeys kTerminals[] = {
    {"xterm",
     "xterm-256color",
     {{Move::up, "\x1b[A"},
      {Move::down, "\x1b[B"},
      {Move::right, "\x1b[C"},
      {Move::left, "\x1b[D"},
      {Move::rowStart, "\x1b[H"},
      {Move::rowEnd, "\x1b[F"},
      {Move::topRow, "\x1b[5~"},
      {Move::bottomRow, "\x1b[6~"}}},
    {"the Linux console",
     "linux",
     {{Move::up, "\x1b[A"},
      {Move::down, "\x1b[B"},
      {Move::right, "\x1b[C"},
      {Move::left, "\x1b[D"},
      {Move::rowStart, "\x1b[1~"},
      {Move::rowEnd, "\x1b[4~"},
      {Move::topRow, "\x1b[5~"},
      {Move::bottomRow, "\x1b[6~"}}},
    {"a VT220 (cursor keys in application mode, Find and Select)",
     "vt220",
     {{Move::up, "\x1bOA"},
      {Move::down, "\x1bOB"},
      {Move::right, "\x1bOC"},
      {Move::left, "\x1bOD"},
      {Move::rowStart, "\x1b[1~"},
      {Move::rowEnd, "\x1b[4~"},
      {Move::topRow, "\x1b[5~"},
      {Move::bottomRow, "\x1b[6~"}}},
};

bool showsResult(const ScreenModel& screen) {
    return test::rowText(screen, 24).find("F10: zur") != std::string::npos &&
           test::rowText(screen, 8).find("Zeit der Runde") != std::string::npos;
}

// The text of a row of the result panel, inside its frame (UTF-8).
std::string panelRow(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    text = text.substr(text.find("║ ") + std::string("║ ").size());
    text = text.substr(0, text.rfind("║"));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class Funkenhatz : public SuiteLayout {
protected:
    void SetUp() override {
        if (kFunkhatz.empty()) GTEST_SKIP() << "Funkenhatz is not part of this build";
        SuiteLayout::SetUp();
    }

    // Each spark caught by the shortest way, its keys sent at once; the keys sent in all.
    int playARound(const TerminalKeys& terminal) {
        int keys = 0;
        for (int number = 1; number <= funkenhatz::kSparksPerRound; ++number) {
            SCOPED_TRACE(::testing::Message() << "spark " << number);
            test::SparkFieldView view;
            const ::testing::AssertionResult lit = term->waitFor(
                [&](const Screen& s) {
                    const ScreenModel m = s.toModel();
                    if (!test::showsSparkField(m) || test::sparkNumberOn(m) != number) return false;
                    view = test::sparkFieldOf(m);
                    return view.cursors == 1 && view.sparks == 1 && view.cursor != view.spark;
                },
                kDefaultTimeout, "the spark lit");
            if (!lit) {
                ADD_FAILURE() << lit.message();
                return keys;
            }
            EXPECT_EQ(view.others, 0);
            std::string bytes;
            for (const Move move : test::shortestSparkWay(*view.cursor, *view.spark))
                bytes += terminal.keys.at(move);
            bytes += number % 2 == 0 ? "\r" : " ";
            keys += static_cast<int>(test::shortestSparkWay(*view.cursor, *view.spark).size()) + 1;
            term->send(bytes);
        }
        return keys;
    }
};

TEST_F(Funkenhatz, TheMenusThreeARoundByTheCursorKeysOfEachTerminalAndF10Back) {
    for (const TerminalKeys& terminal : kTerminals) {
        SCOPED_TRACE(terminal.name);
        layOut();
        fs::copy_file(std::string(kFunkhatz), bin() / "funkhatz.tbc");
        startMenu({"TERM=" + std::string(terminal.term)});

        term->send("3");
        ASSERT_TRUE(term->waitForDump(fixtureText("funkenhatz_title.txt")));
        term->send("1");
        const int keys = playARound(terminal);
        ASSERT_TRUE(term->waitFor([](const Screen& s) { return showsResult(s.toModel()); },
                                  kDefaultTimeout, "the result screen"));
        const Screen result = term->screen();
        EXPECT_EQ(panelRow(result, 9), "Funken gefangen   15 von 15");
        EXPECT_EQ(panelRow(result, 10), "Funken verpasst   0");
        EXPECT_EQ(panelRow(result, 11),
                  "Tasten gedrückt   " + std::to_string(keys) + " für die gefangenen Funken");
        EXPECT_EQ(panelRow(result, 13),
                  "Weg               100 %   (100 % heißt: jedes Mal der kürzeste Weg)");
        EXPECT_TRUE(term->bells().empty()) << "no key beeped";
        EXPECT_FALSE(result.anythingOutsidePcScreen());
        const auto kept = test::readFile(work() / ".local/share/schulprog/funkenhatz.txt");
        ASSERT_TRUE(kept);
        EXPECT_NE(kept->find("stufe.1.wege_prozent = 100\n"), std::string::npos) << *kept;

        term->send(xterm::kF10);
        waitForStartScreen();
        EXPECT_EQ(programPid(), menuPid) << "the menu came back in place of Funkenhatz";
        endWithF10();
    }
}

}  // namespace
}  // namespace schul::e2e
