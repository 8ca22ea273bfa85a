// Funkenhatz in a real terminal, laid out as installed beside the menu: the menu's "3" shows its
// title screen, a round of waiting sparks played by the cursor keys as xterm, the Linux console
// and a VT220 send them, each spark by the shortest way (so that every key must have been read
// as the move it is), the result screen and the results file, and F10 back to the menu in the
// same process.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "harness.h"
#include "products.h"
#include "spark_round.h"
#include "spark_screen.h"
#include "text.h"
#include "training_layout.h"

namespace schul::e2e {
namespace {

using funkenhatz::Move;
using funkenhatz::Place;

// The terminals the round is played in, and the PC key each move is.
const TerminalKeys* const kTerminals[] = {&kXtermKeys, &kLinuxConsoleKeys, &kVt220Keys};
const std::map<Move, std::string> kMoveKeys = {
    {Move::up, "Up"},         {Move::down, "Down"},          {Move::right, "Right"},
    {Move::left, "Left"},     {Move::rowStart, "Home"},      {Move::rowEnd, "End"},
    {Move::topRow, "PageUp"}, {Move::bottomRow, "PageDown"},
};

bool showsResult(const ScreenModel& screen) {
    return test::rowText(screen, 24).find("F10: zur") != std::string::npos &&
           test::rowText(screen, 8).find("Zeit der Runde") != std::string::npos;
}

class Funkenhatz : public TrainingLayout {
protected:
    Funkenhatz() : TrainingLayout(kFunkhatz, "funkhatz.tbc", "Funkenhatz") {}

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
            const std::vector<Move> way = test::shortestSparkWay(*view.cursor, *view.spark);
            std::string bytes;
            for (const Move move : way) bytes += terminal.keys.at(kMoveKeys.at(move));
            bytes += number % 2 == 0 ? "\r" : " ";
            keys += static_cast<int>(way.size()) + 1;
            term->send(bytes);
        }
        return keys;
    }
};

TEST_F(Funkenhatz, TheMenusThreeARoundByTheCursorKeysOfEachTerminalAndF10Back) {
    for (const TerminalKeys* terminal : kTerminals) {
        SCOPED_TRACE(terminal->name);
        startMenuIn(*terminal);

        term->send("3");
        ASSERT_TRUE(term->waitForDump(fixtureText("funkenhatz_title.txt")));
        term->send("1");
        const int keys = playARound(*terminal);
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
        const auto kept = keptResults("funkenhatz");
        ASSERT_TRUE(kept);
        EXPECT_NE(kept->find("stufe.1.wege_prozent = 100\n"), std::string::npos) << *kept;

        backToTheMenuAndEnd();
    }
}

}  // namespace
}  // namespace schul::e2e
