// wahl: the menu of the training suite.
#include "menu.h"
#include "open_platform.h"
#include "usage.h"

int main(int argc, char** argv) {
    if (schul::answerCommandLine(schul::kMenuUsage, argc, argv)) return 0;
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Menu{console, {}}.run();
}
