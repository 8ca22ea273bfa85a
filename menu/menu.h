// The menu program wahl: its start screen and its selection loop.
#pragma once

#include <string>
#include <string_view>

#include "console.h"

namespace schul {

// A key of the menu that starts a program: a module file that replaces the menu, or a command run
// as a child (the puzzle), in the start screen's order.
struct MenuChoice {
    std::string_view key;
    std::string_view file;
    bool command = false;
};
inline constexpr MenuChoice kMenuChoices[] = {
    {"1", "tippfix.tbc"},  {"2", "blinkhol.tbc"}, {"3", "funkhatz.tbc"},
    {"4", "ruckel", true}, {"h", "hilfen.tbc"},
};

struct Menu {
    Console& console;
    std::string keyString;  // the key last read

    void drawStartScreen();
    [[noreturn]] void selectionLoop();
    // The menu as a program runs it: its start screen, then its choices until one ends it.
    [[noreturn]] void run() {
        drawStartScreen();
        selectionLoop();
    }
};

}  // namespace schul
