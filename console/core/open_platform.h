// The platform a program runs on, opened by the program's main, and what its launches would find:
// each platform edge defines them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "launch_rules.h"
#include "platform.h"

namespace schul {

// Takes over the console (or says on standard error that there is none, and exits non-zero).
// `argv0` locates the running program's own file.
std::unique_ptr<Platform> openPlatform(const char* argv0);

// What replaceProgram(name) would find on this platform, file by file, without starting anything
// and without taking the console.
Lookup lookUpProgramFile(std::string_view name, const char* argv0);
// The file runCommand's interpreter would start for a command name, or an empty string.
std::string lookUpCommand(std::string_view name, const char* argv0);

}  // namespace schul
