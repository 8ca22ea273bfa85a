// The help module on the headless console: its screen, and the way back to the menu. (The
// training programs have tests of their own.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "frames.h"
#include "golden.h"
#include "headless.h"
#include "help.h"
#include "text.h"

namespace schul {
namespace {

struct Fixture {
    HeadlessPlatform platform;
    Console console{platform};
};

// Everything outside the 80 x 24 that many terminals show stays blank, and nothing scrolled.
void expectFitsIn80By24(const ScreenModel& screen) {
    EXPECT_EQ(test::rowText(screen, 25), "");
    EXPECT_EQ(screen.at(24, 80), Cell{});
    EXPECT_FALSE(screen.pendingScroll);
}

TEST(HelpModule, MatchesTheGoldenPicture) {
    Fixture f;
    f.platform.model.setColours(0, 7);
    Help help{f.console};
    help.drawScreen();
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("help_screen.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);
    EXPECT_TRUE(f.platform.events.empty());
}

// Any key, F10 and Escape included, starts the menu again in place of the module.
TEST(HelpModule, AnyKeyGoesBackToTheMenu) {
    const std::vector<std::string> keys = {"x", " ", "\r", "\x1b", kKeyF10, std::string("\0H", 2)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(test::hexKeys({key}));
        Fixture f;
        f.platform.typeKeys({key, "1"});
        try {
            Help{f.console}.backToTheMenu();
        } catch (const ProgramReplaced&) {
        }
        EXPECT_EQ(f.platform.events, std::vector<std::string>{"replace wahl.exe"});
        EXPECT_EQ(f.platform.keys.size(), 1u) << "the module takes one key and no more";
    }
}

}  // namespace
}  // namespace schul
