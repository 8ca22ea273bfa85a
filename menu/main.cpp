// wahl: the menu of the training suite.
#include "menu.h"
#include "terminal.h"

int main(int, char** argv) {
    auto platform = schul::openTerminal(argv[0]);
    schul::Console console(*platform);
    schul::Menu menu{console, {}};
    menu.drawStartScreen();
    menu.selectionLoop();
}
