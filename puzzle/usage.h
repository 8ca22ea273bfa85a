// What `ruckel --help` says.
#pragma once

#include "command_line.h"

namespace schul {

extern const ProgramUsage kPuzzleUsage;

}  // namespace schul
