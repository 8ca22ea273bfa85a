// The platform a program runs on, opened by the program's main: each platform edge defines it.
#pragma once

#include <memory>

#include "platform.h"

namespace schul {

// Takes over the console (or says on standard error that there is none, and exits non-zero).
// `argv0` locates the running program's own file.
std::unique_ptr<Platform> openPlatform(const char* argv0);

}  // namespace schul
