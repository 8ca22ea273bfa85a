// ruckel: the sliding puzzle of the training suite.
#include "open_platform.h"
#include "puzzle.h"

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Puzzle puzzle(console);
    puzzle.run();
}
