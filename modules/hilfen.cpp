// hilfen.tbc: the help module of the training suite.
#include "help.h"
#include "open_platform.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Help help{console};
    help.drawScreen();
    help.backToTheMenu();
}
