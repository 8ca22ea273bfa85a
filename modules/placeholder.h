// The placeholder for a training program that is not set up on this machine: one program
// installed under each training program's module file name, which it tells from its own name.
#pragma once

#include <string_view>

#include "console.h"

namespace schul {

// A training program of the menu: its module file and its label on the start screen (UTF-8).
struct TrainingProgram {
    std::string_view file;
    std::string_view label;
};

// The training program whose module file the path names (its last component, in any case), or
// one labelled "Übungsprogramm" with that file name for a name the menu does not start.
TrainingProgram trainingProgramOf(std::string_view programPath);

struct Placeholder {
    Console& console;
    TrainingProgram program;

    void drawScreen();
    [[noreturn]] void backToTheMenu();
};

}  // namespace schul
