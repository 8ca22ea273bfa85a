// What the training programs share: the spaced title, wrapped notices, a results date, and the
// result screen's choice with F10 back to the menu.
#include "training.h"

#include <gtest/gtest.h>

#include "headless.h"
#include "text.h"

namespace schul::training {
namespace {

// Checks the text helpers of the training programs on plain strings, then the parts that need a
// screen and keys. Those tests put a Console on a HeadlessPlatform, queue keys or draw, and read
// the outcome back from the platform: its beeps, the keys left over and the rows of its screen.
// Expected texts with special characters are given in code page 437.
TEST(Training, SpacesOutTheNameInCapitals) {
    EXPECT_EQ(spacedCapitals("Fingerrennen"), "F I N G E R R E N N E N");
    // A blank goes between all characters, so the blank between two words grows to three. Small
    // umlauts are raised too: ü becomes 0x9A and ö 0x99.
    EXPECT_EQ(spacedCapitals("Übung für Jörg"_cp), "\x9A B U N G   F \x9A R   J \x99 R G");
}

TEST(Training, WrapsNoticesAtBlanks) {
    // "eins zwei" fills its width of 9 exactly and still fits. A word longer than the line is cut,
    // not carried over: at width 8 "Donaudampfschiff" leaves "Donaudam" and the rest is dropped.
    const struct {
        std::string_view text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {}},
        {"kurz", 10, {"kurz"}},
        {"eins zwei drei", 9, {"eins zwei", "drei"}},
        {"  viele   Blanks  ", 20, {"viele Blanks"}},
        {"Donaudampfschiff fährt", 8, {"Donaudam", "fährt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapped(c.text, c.width), c.lines);
    }
}

TEST(Training, ShowsAResultsDateOnlyInItsForm) {
    // The form is strict: "2026-03-0x" has the right length and hyphens but a letter for a digit,
    // and "2026-3-2" lacks the leading zeros.
    const struct {
        std::string_view date;
        std::optional<std::string> shown;
    } cases[] = {
        {"2026-03-02", "02.03.2026"}, {"1999-12-31", "31.12.1999"},
        {"2026-03-0x", std::nullopt}, {"2026-3-2", std::nullopt},
        {"02.03.2026", std::nullopt}, {"am Montag nach den Ferien", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(dateText(c.date), c.shown);
    }
}

TEST(Training, TheChoiceTakesSpaceOrEnterAndBeepsAtAnythingElse) {
    const struct {
        std::vector<std::string> keys;
        std::optional<Choice> choice;  // nothing: back to the menu
        int beeps;
    } cases[] = {
        {{" "}, Choice::again, 0},
        {{"\r"}, Choice::next, 0},
        {{"x", "\t", "\r"}, Choice::next, 2},
        {{"q", kKeyF10}, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hexKeys(c.keys));
        HeadlessPlatform platform;
        Console console(platform);
        // The keys must be queued before the wait, since nothing types once waitForChoice is
        // running.
        platform.typeKeys(c.keys);
        // F10 leaves waitForChoice by an exception, so the assignment never happens and the empty
        // value stands for the way back to the menu.
        std::optional<Choice> choice;
        try {
            choice = waitForChoice(console);
        } catch (const ProgramReplaced& replaced) {
            EXPECT_EQ(replaced.file, "wahl.exe");
        }
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(platform.beeps(), c.beeps);
        // An empty queue shows that the refused keys were taken as well as the deciding one.
        EXPECT_TRUE(platform.keys.empty());
    }
}

TEST(Training, TheTitleBarAndTheKeyLineStayInside80By24) {
    HeadlessPlatform platform;
    Console console(platform);
    drawTitleBar(console, "Funkenhatz");
    drawChoices(console);
    EXPECT_EQ(test::rowText(platform.model, 2),
              "        │                 *****  F U N K E N H A T Z  *****                 │"_cp.str());
    EXPECT_EQ(test::rowText(platform.model, kKeyLineRow),
              "      Leertaste: noch einmal   Eingabetaste: weiter   F10: zurück zum Menü"_cp.str());
    // Row 25 lies below the 24 rows allowed and has to stay blank.
    EXPECT_EQ(test::rowText(platform.model, 25), "");
}

}  // namespace
}  // namespace schul::training
