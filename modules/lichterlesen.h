// Lichterlesen (blinkhol.tbc), finding the keys: a key of the keyboard picture lights up and a
// line names it; the pupil presses that key, and the next light comes on elsewhere. The title
// screen with the choice of level, rounds of 20 lights, the result screen with the best so far
// per level. F10 anywhere goes back to the menu.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"
#include "keyboard_picture.h"
#include "light_round.h"

namespace schul {

struct Lichterlesen {
    Console& console;
    keyboard::KeyboardPicture picture{console, keyboard::fullLayout()};

    // The whole program: title screen, rounds and result screens until F10.
    [[noreturn]] void run();

    // The title screen with the levels and the best of each; gives the level offered, the one
    // Enter starts. Then the level the pupil picks with 1..4 or Enter.
    int drawTitleScreen();
    int chooseLevel(int offered);

    // One round of `level` from its first light to its last.
    lights::Round playRound(int level);
    void drawRound(const lights::Round& round);
    // The light as it looks at `now`: its key in the picture and the line that names it.
    void showLight(const lights::Round& round, std::int64_t now);
    void putOut();

    // The round kept in the results file, and the result screen with the best so far.
    void showResult(const lights::Round& round);

private:
    void drawCounts(const lights::Round& round);
};

}  // namespace schul
