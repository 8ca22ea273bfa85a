// The console on the real terminal: raw mode, the screen mirrored to the terminal, decoded keys,
// the tone player and the program loader, with the console segment shared between programs.
#pragma once

#include <memory>

#include "platform.h"

namespace schul {

// Takes over the terminal on standard input and output (or says on standard error that there is
// none, and exits non-zero). `argv0` locates the running program's own file.
std::unique_ptr<Platform> openTerminal(const char* argv0);

}  // namespace schul
