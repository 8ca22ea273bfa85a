// The menu program wahl: its start screen and its selection loop.
#pragma once

#include <string>

#include "console.h"

namespace schul {

struct Menu {
    Console& console;
    std::string keyString;  // the key last read

    void drawStartScreen();
    [[noreturn]] void selectionLoop();
};

}  // namespace schul
