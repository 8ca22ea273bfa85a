// What the terminal can do: its colour depth and character set, from TERM, COLORTERM, the
// terminfo entry and the locale.
#pragma once

#include <string>

#include "render.h"
#include "terminfo.h"

namespace schul {

// The traits from TERM, COLORTERM and the terminal's terminfo entry; sets the program's
// character-type locale from the environment to learn its character set.
TerminalTraits terminalTraits(const std::string& term, const std::string& colorterm,
                              const TerminfoEntry& entry);

}  // namespace schul
