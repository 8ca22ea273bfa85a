// The menu program on the headless console: its start screen and its selection loop.
#include "menu.h"

#include <gtest/gtest.h>

#include "console.h"
#include "golden.h"
#include "headless.h"
#include "text.h"

namespace schul {
namespace {

// Runs the real menu against a platform held in memory: keys are queued beforehand, the screen is
// a model that can be inspected, and launches, beeps and the end of the program are noted as event
// strings in their order. The selection loop does not return in these runs but is left by an
// exception, which runLoop turns back into a plain list of events. Each case needs a fresh
// fixture, since screen, keys and events pile up in the platform.
struct MenuFixture {
    HeadlessPlatform platform;
    // Holds on to the platform, as the menu does to the console, so the members must stay declared
    // in this order.
    Console console{platform};
    Menu menu{console, {}};
};

TEST(MenuScreen, MatchesTheGoldenPicture) {
    MenuFixture f;
    // An odd cursor position at the start shows that the drawing places its text itself.
    f.platform.model.moveCursor(9, 9);
    f.menu.drawStartScreen();
    EXPECT_EQ(dumpScreen(f.platform.model), test::goldenScreen("menu_start.txt", f.platform.model));
    EXPECT_EQ(f.platform.model.row, 24);
    EXPECT_EQ(f.platform.model.col, 53);
    EXPECT_FALSE(f.platform.model.pendingScroll);
    EXPECT_EQ(f.platform.model.colours, kLightGreyOnBlack);
    EXPECT_TRUE(f.platform.events.empty());
}

TEST(MenuScreen, ClearsInTheColoursFoundAtStart) {
    MenuFixture f;
    // Set after the menu was built, so the colours that count are those in force when drawing
    // begins. Only the drawn part has fixed colours, which is why columns 48 and 49 of row 23
    // differ below.
    f.platform.model.setColours(0, 7);
    f.menu.drawStartScreen();
    EXPECT_EQ(f.platform.model.at(1, 1).attr, makeAttribute(0, 7, false));
    EXPECT_EQ(f.platform.model.at(25, 80).attr, makeAttribute(0, 7, false));
    EXPECT_EQ(f.platform.model.at(23, 49).attr, makeAttribute(0, 7, false));
    EXPECT_EQ(f.platform.model.at(23, 48).attr, kLightGreyOnBlack);
    EXPECT_EQ(f.platform.model.at(24, 53).attr, makeAttribute(0, 7, false));
}

TEST(MenuScreen, UsesTheCodePage437Umlauts) {
    MenuFixture f;
    f.menu.drawStartScreen();
    EXPECT_EQ(f.platform.model.at(6, 43).ch, 154);   // Ü in FÜR
    EXPECT_EQ(f.platform.model.at(6, 52).ch, 142);   // Ä in ANFÄNGER
    EXPECT_EQ(f.platform.model.at(21, 27).ch, 129);  // ü in drücken
}

// Runs the selection loop on the given keys and returns what happened.
std::vector<std::string> runLoop(MenuFixture& f, const std::vector<std::string>& keys) {
    f.platform.typeKeys(keys);
    try {
        f.menu.selectionLoop();
    } catch (const ProgramReplaced&) {
    } catch (const ProgramEnded&) {
    } catch (const KeysExhausted&) {
        // The queue ran dry while the loop asked for another key. The mark tells a menu that is
        // still running from one that was replaced or ended.
        f.platform.events.push_back("waiting");
    }
    return f.platform.events;
}

// The table the module report reads is the one the selection loop acts on.
TEST(MenuLoop, EachChoiceOfTheTableStartsItsFile) {
    for (const MenuChoice& choice : kMenuChoices) {
        MenuFixture f;
        const std::vector<std::string> events = runLoop(f, {std::string(choice.key)});
        ASSERT_FALSE(events.empty()) << choice.key;
        // Only the first event is compared, because a command returns to the menu, where a beep
        // and the wait for a key follow.
        EXPECT_EQ(events.front(),
                  (choice.command ? "run " : "replace ") + std::string(choice.file));
    }
}

TEST(MenuLoop, EachKeyDoesWhatItsChoiceSays) {
    using Events = std::vector<std::string>;
    // With the length given, the leading NUL of these two-byte keys survives; otherwise all three
    // would be empty strings.
    const std::string f1{"\0;", 2}, up{"\0H", 2}, nul{"\0\0", 2};
    // "tones finished" stands between a beep and a following launch or end, but not between two
    // beeps. Capital H is refused although h is a choice.
    const struct {
        std::vector<std::string> keys;
        Events events;
    } cases[] = {
        {{"1"}, {"replace tippfix.tbc"}},
        {{"2"}, {"replace blinkhol.tbc"}},
        {{"3"}, {"replace funkhatz.tbc"}},
        {{"h"}, {"replace hilfen.tbc"}},
        {{"4"}, {"run ruckel", "beep", "waiting"}},
        {{kKeyF10}, {"end 0"}},
        {{"x", "3"}, {"beep", "tones finished", "replace funkhatz.tbc"}},
        {{"H", "0", "5", " "}, {"beep", "beep", "beep", "beep", "waiting"}},
        {{"\r", "\x1b", f1, up, nul}, {"beep", "beep", "beep", "beep", "beep", "waiting"}},
        {{"4", "4", kKeyF10},
         {"run ruckel", "beep", "tones finished", "run ruckel", "beep", "tones finished", "end 0"}},
        {{"5", kKeyF10}, {"beep", "tones finished", "end 0"}},
    };
    for (const auto& c : cases) {
        MenuFixture f;
        EXPECT_EQ(runLoop(f, c.keys), c.events) << "keys: " << test::hexKeys(c.keys);
    }
}

TEST(MenuLoop, F10LeavesABlankScreenWithTheCursorHome) {
    MenuFixture f;
    f.menu.drawStartScreen();
    runLoop(f, {kKeyF10});
    // The whole model is compared, so leftover colours or a cursor out of place would fail as well
    // as leftover text.
    ScreenModel blank;
    blank.clearScreen();
    EXPECT_EQ(f.platform.model, blank);
}

TEST(MenuLoop, AfterThePuzzleTheScreenIsWhatTheChildLeft) {
    MenuFixture f;
    f.menu.drawStartScreen();
    // Stands in for the started program and clears the screen, so any text found afterwards would
    // have been drawn by the menu.
    f.platform.child = [](HeadlessPlatform& p) { p.model.clearScreen(); };
    runLoop(f, {"4"});
    // Blank rows are dumped without their spaces, so an empty screen is 25 line ends.
    EXPECT_EQ(dumpScreen(f.platform.model).substr(0, 25), std::string(25, '\n'));
    EXPECT_EQ(f.platform.model.row, 24);
    EXPECT_EQ(f.platform.model.col, 53);
}

TEST(MenuLoop, AModuleThatCannotStartEndsWithTheReportOnRow24) {
    MenuFixture f;
    f.menu.drawStartScreen();
    f.platform.failingLaunches["hilfen.tbc"] = 53;
    runLoop(f, {"h"});
    const std::string dump = dumpScreen(f.platform.model);
    // The line break in the searched text ties the report to the row directly below the F10 line;
    // 53 is the code set above.
    EXPECT_NE(dump.find("Abbruch mir der F10 - Taste\nError 53  at pgm-ctr: "), std::string::npos)
        << dump;
    EXPECT_EQ(f.platform.events.back(), "end 1");
    EXPECT_EQ(f.platform.model.at(25, 1).ch, ' ');
}

}  // namespace
}  // namespace schul
