// Funkenhatz (funkhatz.tbc), the game of the cursor keys: the title screen with the keys and the
// choice of level, rounds of 15 sparks on the field, and the result screen with the best so far
// per level. F10 anywhere goes back to the menu.
#pragma once

#include <optional>

#include "console.h"
#include "spark_round.h"

namespace schul {

struct Funkenhatz {
    Console& console;

    // The whole program: title screen, rounds and result screens until F10.
    [[noreturn]] void run();

    // The title screen, and the level the pupil picks with 1, 2 or 3.
    void drawTitleScreen();
    funkenhatz::Level chooseLevel();

    // One round of `level` from its first spark to its last; its figures.
    funkenhatz::Figures playRound(funkenhatz::Level level);
    void drawField(const funkenhatz::Round& round);
    // Draws again what the round changed since the cursor and the spark stood where they did.
    void drawChanges(const funkenhatz::Round& round, funkenhatz::Place cursorBefore,
                     std::optional<funkenhatz::Place> sparkBefore, int sparkNumberBefore);

    // The round kept in the results file, and the result screen with the best so far.
    void showResult(funkenhatz::Level level, const funkenhatz::Figures& figures);

private:
    funkenhatz::Outcome nextEvent(funkenhatz::Round& round);
    void drawPlace(const funkenhatz::Round& round, funkenhatz::Place place);
    void drawSparkNumber(const funkenhatz::Round& round);
    void parkCursor(const funkenhatz::Round& round);
};

}  // namespace schul
