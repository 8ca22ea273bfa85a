// The menu program on the headless console: its start screen and its selection loop.
#include <gtest/gtest.h>

#include "console.h"
#include "golden.h"
#include "headless.h"
#include "menu.h"

namespace schul {
namespace {

// Each test builds a fresh headless platform, has the menu draw its start screen and then reads
// the screen model back: characters, colours, cursor and recorded events. The platform is declared
// first because the console is built on it, and the menu on the console.
struct MenuFixture {
    HeadlessPlatform platform;
    Console console{platform};
    Menu menu{console, {}};
};

TEST(MenuScreen, MatchesTheGoldenPicture) {
    MenuFixture f;
    // The cursor starts away from the top left corner, so the picture must not depend on where it
    // was found.
    f.platform.model.moveCursor(9, 9);
    f.menu.drawStartScreen();
    EXPECT_EQ(dumpScreen(f.platform.model), goldenScreen("menu_start.txt", f.platform.model));
    EXPECT_EQ(f.platform.model.row, 24);
    EXPECT_EQ(f.platform.model.col, 53);
    EXPECT_FALSE(f.platform.model.pendingScroll);
    EXPECT_EQ(f.platform.model.colours, kLightGreyOnBlack);
    EXPECT_TRUE(f.platform.events.empty());
}

TEST(MenuScreen, ClearsInTheColoursFoundAtStart) {
    MenuFixture f;
    f.platform.model.setColours(0, 7);
    f.menu.drawStartScreen();
    EXPECT_EQ(f.platform.model.at(1, 1).attr, makeAttribute(0, 7, false));
    EXPECT_EQ(f.platform.model.at(25, 80).attr, makeAttribute(0, 7, false));
    // Columns 48 and 49 of row 23 are an edge: the first is drawn in light grey on black, the
    // second keeps the cleared background.
    EXPECT_EQ(f.platform.model.at(23, 49).attr, makeAttribute(0, 7, false));
    EXPECT_EQ(f.platform.model.at(23, 48).attr, kLightGreyOnBlack);
    EXPECT_EQ(f.platform.model.at(24, 53).attr, makeAttribute(0, 7, false));
}

TEST(MenuScreen, UsesTheCodePage437Umlauts) {
    MenuFixture f;
    f.menu.drawStartScreen();
    EXPECT_EQ(f.platform.model.at(6, 43).ch, 154);  // Ü in FÜR
    EXPECT_EQ(f.platform.model.at(6, 52).ch, 142);  // Ä in ANFÄNGER
    EXPECT_EQ(f.platform.model.at(21, 27).ch, 129);  // ü in drücken
}

}  // namespace
}  // namespace schul
