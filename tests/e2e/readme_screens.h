// The screens the README shows, read off a terminal from the real programs: the menu's start
// screen, the puzzle's board dealt at a fixed time of day (frozen by faketime, where it is
// installed), so that it stays the same, and a drill and a result screen of Fingerrennen, typed at
// a fixed pace on that day.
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
inline const ReadmePicture kDrillPicture{
    "fingerrennen-drill.svg", "Fingerrennen: a drill, the key due lit in the keyboard picture"};
inline const ReadmePicture kResultPicture{"fingerrennen-result.svg",
                                          "Fingerrennen: the result screen of a lesson"};

// The screen once the program shows it and has gone quiet; nothing when it did not show.
std::optional<Screen> menuStartScreen();
std::optional<Screen> puzzleBoardScreen();
std::optional<Screen> fingerrennenDrillScreen();
std::optional<Screen> fingerrennenResultScreen();

}  // namespace schul::e2e
