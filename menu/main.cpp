// wahl: the menu of the training suite.
#include "menu.h"
#include "open_platform.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Menu menu{console, {}};
    menu.drawStartScreen();
    menu.selectionLoop();
}
