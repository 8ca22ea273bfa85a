// The menu's start screen drawn on a headless console.
#include "start_screen.h"

#include "console.h"
#include "headless.h"
#include "menu.h"
#include "start_screen.h"

namespace schul {

ScreenModel startScreenPicture() {
    HeadlessPlatform platform;
    Console console(platform);
    Menu menu{console, {}};
    menu.drawStartScreen();
    return platform.model;
}

}  // namespace schul
