// Lichterlesen in a real terminal, laid out as installed beside the menu: the menu's "2" shows its
// title screen; a round of the special keys played by the sequences xterm, the Linux console and
// rxvt send, each light answered by a wrong key first (an arrow, Pos1, Bild ab, F5 or Entf, sent
// with the right one in one write) so that every sequence must have been read as the one key it
// is; a light let blink with its hint; the result screen and the results file; F10 back to the
// menu in the same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "harness.h"
#include "light_screen.h"
#include "products.h"
#include "suite_layout.h"
#include "text.h"

namespace schul::e2e {
namespace {

// What a terminal sends for each special key (the PC key table's names).
struct TerminalKeys {
    const char* name;
    const char* term;
    std::map<std::string, std::string> keys;
};

// Space, Enter, Backspace (DEL), Tab and Escape (alone, the last of a write) are the same
// everywhere.
std::map<std::string, std::string> withCommonKeys(std::map<std::string, std::string> keys) {
    keys.insert(
        {{"Space", " "}, {"Enter", "\r"}, {"Backspace", "\x7f"}, {"Tab", "\t"}, {"Esc", "\x1b"}});
    return keys;
}

const TerminalKeys kTerminals[] = {
    {"xterm", "xterm-256color",
     withCommonKeys({{"Insert", "\x1b[2~"},
                     {"Delete", "\x1b[3~"},
                     {"Home", "\x1b[H"},
                     {"End", "\x1b[F"},
                     {"PageUp", "\x1b[5~"},
                     {"PageDown", "\x1b[6~"},
                     {"Up", "\x1b[A"},
                     {"Down", "\x1b[B"},
                     {"Right", "\x1b[C"},
                     {"Left", "\x1b[D"},
                     {"F1", "\x1bOP"},
                     {"F2", "\x1bOQ"},
                     {"F3", "\x1bOR"},
                     {"F4", "\x1bOS"},
                     {"F5", "\x1b[15~"},
                     {"F6", "\x1b[17~"},
                     {"F7", "\x1b[18~"},
                     {"F8", "\x1b[19~"},
                     {"F9", "\x1b[20~"}})},
    {"the Linux console", "linux",
     withCommonKeys({{"Insert", "\x1b[2~"},
                     {"Delete", "\x1b[3~"},
                     {"Home", "\x1b[1~"},
                     {"End", "\x1b[4~"},
                     {"PageUp", "\x1b[5~"},
                     {"PageDown", "\x1b[6~"},
                     {"Up", "\x1b[A"},
                     {"Down", "\x1b[B"},
                     {"Right", "\x1b[C"},
                     {"Left", "\x1b[D"},
                     {"F1", "\x1b[[A"},
                     {"F2", "\x1b[[B"},
                     {"F3", "\x1b[[C"},
                     {"F4", "\x1b[[D"},
                     {"F5", "\x1b[[E"},
                     {"F6", "\x1b[17~"},
                     {"F7", "\x1b[18~"},
                     {"F8", "\x1b[19~"},
                     {"F9", "\x1b[20~"}})},
    {"rxvt", "rxvt-unicode",
     withCommonKeys({{"Insert", "\x1b[2~"},
                     {"Delete", "\x1b[3~"},
                     {"Home", "\x1b[7~"},
                     {"End", "\x1b[8~"},
                     {"PageUp", "\x1b[5~"},
                     {"PageDown", "\x1b[6~"},
                     {"Up", "\x1b[A"},
                     {"Down", "\x1b[B"},
                     {"Right", "\x1b[C"},
                     {"Left", "\x1b[D"},
                     {"F1", "\x1b[11~"},
                     {"F2", "\x1b[12~"},
                     {"F3", "\x1b[13~"},
                     {"F4", "\x1b[14~"},
                     {"F5", "\x1b[15~"},
                     {"F6", "\x1b[17~"},
                     {"F7", "\x1b[18~"},
                     {"F8", "\x1b[19~"},
                     {"F9", "\x1b[20~"}})},
};

// The wrong keys sent before the right one, in turn, skipping the light's own.
const char* const kWrongKeys[] = {"Left",   "Home", "PageDown", "F5",
                                  "Delete", "Up",   "Right",    "Down"};

bool showsResult(const Screen& s) {
    return test::showsLightsResult(s.toModel());
}

// The text of a row of the result panel, inside its frame (UTF-8).
std::string panelRow(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    text = text.substr(text.find("║ ") + std::string("║ ").size());
    text = text.substr(0, text.rfind("║"));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class Lichterlesen : public SuiteLayout {
protected:
    void SetUp() override {
        if (kBlinkhol.empty()) GTEST_SKIP() << "Lichterlesen is not part of this build";
        SuiteLayout::SetUp();
    }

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
    for (const TerminalKeys& terminal : kTerminals) {
        SCOPED_TRACE(terminal.name);
        layOut();
        fs::copy_file(std::string(kBlinkhol), bin() / "blinkhol.tbc");
        startMenu({"TERM=" + std::string(terminal.term)});

        term->send("2");
        ASSERT_TRUE(term->waitForDump(fixtureText("lichterlesen_title.txt")));
        term->send("3");
        const int wrong = playARound(terminal, first);
        ASSERT_TRUE(term->waitFor(showsResult, kDefaultTimeout, "the result screen"));
        const Screen result = term->screen();
        EXPECT_EQ(panelRow(result, 6), "Stufe 3: Sondertasten");
        EXPECT_EQ(panelRow(result, 10), "falsche Tasten          " + std::to_string(wrong));
        EXPECT_EQ(panelRow(result, 11),
                  std::string("Lichter, die blinkten   ") + (first ? "1" : "0") + " von 20");
        EXPECT_EQ(term->bells().size(), static_cast<std::size_t>(wrong)) << "only the wrong keys";
        EXPECT_FALSE(result.anythingOutsidePcScreen());
        const auto kept = test::readFile(work() / ".local/share/schulprog/lichterlesen.txt");
        ASSERT_TRUE(kept);
        EXPECT_NE(kept->find("stufe.3.runden = 1\n"), std::string::npos) << *kept;
        EXPECT_NE(kept->find("stufe.3.fehler = " + std::to_string(wrong) + "\n"), std::string::npos)
            << *kept;

        term->send(xterm::kF10);
        waitForStartScreen();
        EXPECT_EQ(programPid(), menuPid) << "the menu came back in place of Lichterlesen";
        endWithF10();
        first = false;
    }
}

}  // namespace
}  // namespace schul::e2e
