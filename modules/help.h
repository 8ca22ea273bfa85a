// The help module hilfen.tbc: one screen about the suite, its keys and its puzzle; any key starts
// the menu again.
#pragma once

#include "console.h"

namespace schul {

struct Help {
    Console& console;

    void drawScreen();
    [[noreturn]] void backToTheMenu();
};

}  // namespace schul
