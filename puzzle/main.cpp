// ruckel: the sliding puzzle of the training suite.
#include "open_platform.h"
#include "puzzle.h"
#include "usage.h"

int main(int argc, char** argv) {
    if (schul::answerCommandLine(schul::kPuzzleUsage, argc, argv)) return 0;
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    schul::Puzzle puzzle(console);
    puzzle.run();
}
