// What `wahl --help` says.
#pragma once

#include "command_line.h"

namespace schul {

extern const ProgramUsage kMenuUsage;

}  // namespace schul
