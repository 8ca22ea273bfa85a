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

// The start screen as the menu draws it, drawn on a headless console: the picture the renderer's
// tests and benchmarks paint.
ScreenModel startScreenPicture();

}  // namespace schul
