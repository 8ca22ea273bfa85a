// The screens the README shows, read off a terminal from the real programs: the menu's start
// screen, and the puzzle's board dealt at a fixed time of day (frozen by faketime, where it is
// installed), so that it stays the same.
#pragma once

#include <optional>
#include <string>

#include "harness.h"

namespace schul::e2e {

struct ReadmePicture {
    std::string file;   // its name in docs/
    std::string title;  // for readers that cannot see it
};

inline const ReadmePicture kMenuPicture{"menu.svg", "The menu wahl: its start screen"};
inline const ReadmePicture kBoardPicture{"puzzle.svg",
                                         "The sliding puzzle ruckel: a shuffled board"};

// The screen once the program shows it and has gone quiet; nothing when it did not show.
std::optional<Screen> menuStartScreen();
std::optional<Screen> puzzleBoardScreen();

}  // namespace schul::e2e
