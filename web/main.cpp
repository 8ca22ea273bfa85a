// The page's module: the menu, the puzzle and the modules the suite ships (the help, the training
// programs built so far and the placeholder of the others), run on the browser platform.
#include <string_view>

#include "console.h"
#include "fingerrennen.h"
#include "funkenhatz.h"
#include "help.h"
#include "menu.h"
#include "page_module.h"
#include "placeholder.h"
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

void runHelp(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Help help{console};
    help.drawScreen();
    help.backToTheMenu();
}

void runFingerrennen(schul::Platform& platform) {
    schul::Console console(platform);
    schul::fingerrennen::Fingerrennen program(console);
    program.run();
}

void runFunkenhatz(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Funkenhatz{console}.run();
}

// The placeholder, for the training programs not built yet, by the name it stands for.
void runPlaceholder(schul::Platform& platform, std::string_view file) {
    schul::Console console(platform);
    schul::Placeholder placeholder{console, schul::trainingProgramOf(file)};
    placeholder.drawScreen();
    placeholder.backToTheMenu();
}

}  // namespace

std::vector<schul::PageProgram> schul::modulePrograms() {
    return {
        {"wahl", runMenu},
        {"ruckel", runPuzzle},
        {"hilfen.tbc", runHelp},
        {"tippfix.tbc", runFingerrennen},
        {"blinkhol.tbc", [](schul::Platform& p) { runPlaceholder(p, "blinkhol.tbc"); }},
        {"funkhatz.tbc", runFunkenhatz},
    };
}
