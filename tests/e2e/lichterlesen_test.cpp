// Lichterlesen in a real terminal, laid out as installed beside the menu: the menu's "2" shows its
// title screen; a round of the special keys played by the sequences xterm, the Linux console and
// rxvt send, each light answered by a wrong key first (an arrow, Pos1, Bild ab, F5 or Entf, sent
// with the right one in one write) so that every sequence must have been read as the one key it
// is; a light let blink with its hint; the result screen and the results file; F10 back to the
// menu in the same process.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include "harness.h"
#include "light_screen.h"
#include "products.h"
#include "training_layout.h"

namespace schul::e2e {
namespace {

const TerminalKeys* const kTerminals[] = {&kXtermKeys, &kLinuxConsoleKeys, &kRxvtKeys};

// The wrong keys sent before the right one, in turn, skipping the light's own.
const char* const kWrongKeys[] = {"Left",   "Home", "PageDown", "F5",
                                  "Delete", "Up",   "Right",    "Down"};

bool showsResult(const Screen& s) {
    return test::showsLightsResult(s.toModel());
}

class Lichterlesen : public TrainingLayout {
protected:
    Lichterlesen() : TrainingLayout(kBlinkhol, "blinkhol.tbc", "Lichterlesen") {}

    // Waits for light `number` and gives it.
    std::optional<test::ShownLight> lightNumber(int number) {
        std::optional<test::ShownLight> light;
        const ::testing::AssertionResult on = term->waitFor(
            [&](const Screen& s) {
                light = test::lightOn(s.toModel());
                return light && light->number == number && light->lit;
            },
            kDefaultTimeout, "the light");
        if (!on) {
            ADD_FAILURE() << on.message();
            return std::nullopt;
        }
        return light;
    }

    // Plays the round: each light a wrong key first and then its own, in one write; the first
    // light is let blink until its hint is shown. The wrong keys sent.
    int playARound(const TerminalKeys& terminal, bool letTheFirstBlink) {
        int wrong = 0;
        for (int number = 1; number <= 20; ++number) {
            SCOPED_TRACE(::testing::Message() << "light " << number);
            const std::optional<test::ShownLight> light = lightNumber(number);
            if (!light) return wrong;
            EXPECT_FALSE(light->hint) << light->name;
            if (number == 1 && letTheFirstBlink) {
                EXPECT_TRUE(term->waitFor(
                    [](const Screen& s) {
                        const auto blinking = test::lightOn(s.toModel());
                        return blinking && blinking->hint;
                    },
                    kDefaultTimeout, "the hint after 5 seconds"));
            }
            std::string wrongKey = kWrongKeys[number % std::size(kWrongKeys)];
            if (wrongKey == light->key) wrongKey = kWrongKeys[(number + 1) % std::size(kWrongKeys)];
            term->send(terminal.keys.at(wrongKey) + terminal.keys.at(light->key));
            ++wrong;
            EXPECT_TRUE(term->waitForBells(wrong)) << "the wrong key " << wrongKey;
        }
        return wrong;
    }
};

TEST_F(Lichterlesen, TheMenusTwoARoundOfSpecialKeysInEachTerminalAndF10Back) {
    bool first = true;
    for (const TerminalKeys* terminal : kTerminals) {
        SCOPED_TRACE(terminal->name);
        startMenuIn(*terminal);

        term->send("2");
        ASSERT_TRUE(term->waitForDump(fixtureText("lichterlesen_title.txt")));
        term->send("3");
        const int wrong = playARound(*terminal, first);
        ASSERT_TRUE(term->waitFor(showsResult, kDefaultTimeout, "the result screen"));
        const Screen result = term->screen();
        EXPECT_EQ(panelRow(result, 6), "Stufe 3: Sondertasten");
        EXPECT_EQ(panelRow(result, 10), "falsche Tasten          " + std::to_string(wrong));
        EXPECT_EQ(panelRow(result, 11),
                  std::string("Lichter, die blinkten   ") + (first ? "1" : "0") + " von 20");
        EXPECT_EQ(term->bells().size(), static_cast<std::size_t>(wrong)) << "only the wrong keys";
        EXPECT_FALSE(result.anythingOutsidePcScreen());
        const auto kept = keptResults("lichterlesen");
        ASSERT_TRUE(kept);
        EXPECT_NE(kept->find("stufe.3.runden = 1\n"), std::string::npos) << *kept;
        EXPECT_NE(kept->find("stufe.3.fehler = " + std::to_string(wrong) + "\n"), std::string::npos)
            << *kept;

        backToTheMenuAndEnd();
        first = false;
    }
}

}  // namespace
}  // namespace schul::e2e
