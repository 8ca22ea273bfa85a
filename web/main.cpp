// The page's module: the menu, the puzzle and the training programs built so far, run on the
// browser platform.
#include "console.h"
#include "funkenhatz.h"
#include "menu.h"
#include "page_module.h"
#include "puzzle.h"

namespace {

void runMenu(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Menu menu{console, {}};
    menu.drawStartScreen();
    menu.selectionLoop();
}

void runPuzzle(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Puzzle puzzle(console);
    puzzle.run();
}

void runFunkenhatz(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Funkenhatz{console}.run();
}

}  // namespace

std::vector<schul::PageProgram> schul::modulePrograms() {
    return {{"wahl", runMenu}, {"ruckel", runPuzzle}, {"funkhatz.tbc", runFunkenhatz}};
}
