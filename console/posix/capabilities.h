// What the terminal can do: its colour depth and character set, from TERM, COLORTERM, the
// terminfo entry and the locale.
#pragma once

#include <string>

#include "render.h"

namespace schul {

// Reads the terminfo entry for `term` (output on `fd`) and sets the program's character-type
// locale from the environment.
TerminalTraits terminalTraits(const std::string& term, const std::string& colorterm, int fd);

}  // namespace schul
