// blinkhol.tbc (and any training program not built yet): the placeholder for a training program
// not set up, which tells it from its own name.
#include "open_platform.h"
#include "placeholder.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Placeholder placeholder{console, schul::trainingProgramOf(argv[0])};
    placeholder.drawScreen();
    placeholder.backToTheMenu();
}
