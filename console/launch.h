// Program files and children: finding a program file by the launch rules, replacing the running
// program, and running a command through the shell. Errors are the system's error numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace schul {

// The name with ".TBC" appended when none of its last four characters, looking back no further
// than a path separator, is a dot. Both '/' and '\\' count as separators, so that a name written
// the DOS way keeps the DOS rule.
std::string withModuleExtension(std::string_view name);

// The files tried for a name, in order: as given (relative to the current directory), for a name
// ending in ".exe" (in any case) the same without it; then both in the directory of the running
// program. An absolute name, or an empty selfDir, gives only the first two.
std::vector<std::string> programFileCandidates(std::string_view name, std::string_view selfDir);

// The directory that holds the running program's file (symbolic links resolved), or an empty
// string when it cannot be told.
std::string ownDirectory(const char* argv0);

// The directory that holds the program file argv0 names: a path with a '/' is taken as it is,
// a bare name is looked for in `searchPath` (a PATH value) as a shell would. Empty when not found.
std::string directoryFromArgv0(std::string_view argv0, std::string_view searchPath);

// Replaces the process by the first candidate for withModuleExtension(name) that exists (a file
// that exists counts even when it may not be executed: exec's refusal is then the error). The
// environment and every descriptor not marked close-on-exec are handed on. Returns only on
// failure, with the error number (53 not found, 76 path, 75 access, 67 files, 206 not
// executable, 258 memory, 51 other).
LaunchError execProgramFile(std::string_view name, std::string_view selfDir);

inline constexpr std::string_view kShell = "/bin/sh";

// Runs `shell` -c COMMAND as a child in the same process group (so that it owns the terminal),
// with selfDir first in the child's PATH, and waits for it; its exit status is ignored. While it
// runs, SIGINT and SIGQUIT are ignored here and reach only the child. Returns 0, or the error
// number when the shell could not be started (7 no memory or process slot, 53 missing, ...).
LaunchError runShellCommand(std::string_view command, std::string_view selfDir,
                            std::string_view shell = kShell);

// Where an errno arose: loading a program in place of this one, or starting a child.
enum class LaunchStep { replace, startChild };

// The error number for an errno from exec, or from fork or spawn.
LaunchError launchErrorFromErrno(int error, LaunchStep step = LaunchStep::replace);

}  // namespace schul
