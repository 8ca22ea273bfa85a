// Program files and children: finding a program file by the launch rules, replacing the running
// program, and running a command through the shell. Errors are the system's error numbers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform.h"

namespace schul {

// The name with ".TBC" appended when none of its last four characters, looking back no further
// than a path separator, is a dot.
std::string withModuleExtension(std::string_view name);

// The files tried for a name, in order: as given (relative to the current directory), for a name
// ending in ".exe" the same without it; then both in the directory of the running program.
std::vector<std::string> programFileCandidates(std::string_view name, std::string_view selfDir);

// The directory that holds the running program's file.
std::string ownDirectory(const char* argv0);

// Replaces the process by the first candidate that exists. Returns only on failure, with the
// error number (53 not found, 76 path, 75 access, 67 files, 206 not executable, 258 memory,
// 51 other).
LaunchError execProgramFile(std::string_view name, std::string_view selfDir);

// Runs /bin/sh -c COMMAND with selfDir first in PATH and waits for it; its exit status is ignored.
// Returns 0, or 7 when no child could be started.
LaunchError runShellCommand(std::string_view command, std::string_view selfDir);

// The error number for an errno from exec or fork.
LaunchError launchErrorFromErrno(int error);

}  // namespace schul
