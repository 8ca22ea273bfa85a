// ruckel: the sliding puzzle of the training suite.
#include "puzzle.h"
#include "terminal.h"

int main(int, char** argv) {
    auto platform = schul::openTerminal(argv[0]);
    schul::Console console(*platform);
    schul::Puzzle puzzle(console);
    puzzle.run();
}
