// The page's module: the menu, the puzzle and the modules the suite ships (the help and the three
// training programs), run on the browser platform.
#include "console.h"
#include "fingerrennen.h"
#include "funkenhatz.h"
#include "help.h"
#include "lichterlesen.h"
#include "menu.h"
#include "page_module.h"
#include "puzzle.h"

namespace {

void runMenu(schul::Platform& platform) {
    schul::Console console(platform);
    // The temporary menu lives until the end of this full expression, so it is destroyed only
    // after run() returns, and the console outlives it.
    schul::Menu{console, {}}.run();
}

void runPuzzle(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Puzzle puzzle(console);
    puzzle.run();
}

void runHelp(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Help help{console};
    // Help is driven in two steps here instead of through one run() call; the screen has to be
    // drawn before control goes to backToTheMenu().
    help.drawScreen();
    help.backToTheMenu();
}

void runFingerrennen(schul::Platform& platform) {
    schul::Console console(platform);
    schul::fingerrennen::Fingerrennen program(console);
    program.run();
}

void runLichterlesen(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Lichterlesen{console}.run();
}

void runFunkenhatz(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Funkenhatz{console}.run();
}

}  // namespace

// Builds a new vector on each call. The run functions have internal linkage, so other source files
// reach them only through these pointers; for example, the "ruckel" entry carries runPuzzle, which
// sets up its own console on the platform it is given.
std::vector<schul::PageProgram> schul::modulePrograms() {
    return {
        {"wahl", runMenu},
        {"ruckel", runPuzzle},
        {"hilfen.tbc", runHelp},
        {"tippfix.tbc", runFingerrennen},
        {"blinkhol.tbc", runLichterlesen},
        {"funkhatz.tbc", runFunkenhatz},
    };
}
