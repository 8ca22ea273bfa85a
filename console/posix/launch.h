// The process side of launching on POSIX systems: the running program's own folder, exec in place
// of the running program, and the shell as a child.
#pragma once

#include <string>
#include <string_view>

#include "launch_rules.h"

namespace schul {

// The folder that holds the running program's file (symbolic links resolved), or an empty
// string when it cannot be told.
std::string ownDirectory(const char* argv0);

// The folder that holds the program file argv0 names: a path with a '/' is taken as it is, a
// bare name is looked for in `searchPath` (a PATH value) as a shell would. Empty when not found.
std::string directoryFromArgv0(std::string_view argv0, std::string_view searchPath);

// Replaces the process by the first candidate for withModuleExtension(name) that is a regular
// file the user may execute and that exec runs. The environment and every descriptor not marked
// close-on-exec are handed on. Returns only when none ran, with the lookup's error number.
LaunchError execProgramFile(std::string_view name, std::string_view siteDir,
                            std::string_view selfDir);

// What execProgramFile would find for `name`, candidate by candidate (each path absolute), without
// starting anything: exec's verdict on a file the user may execute is told from its first bytes
// and those of `ownFile`, the running program's file.
Lookup lookUpProgramFile(std::string_view name, std::string_view siteDir, std::string_view selfDir,
                         const std::string& ownFile);

// The file the shell of runShellCommand starts for a command name (selfDir first in its PATH),
// or an empty string when there is none.
std::string lookUpCommand(std::string_view name, std::string_view selfDir);

inline constexpr std::string_view kShell = "/bin/sh";

// How a child ended, as far as its caller cares.
struct ChildOutcome {
    LaunchError error = 0;  // the child could not be started: the error number
    int interruptedBy = 0;  // the child ended by SIGINT or SIGQUIT: that signal, else 0
};

// Runs `shell` -c COMMAND as a child in the same process group (so that it owns the terminal),
// with selfDir first in the child's PATH, and waits for it; its exit status is ignored. While it
// runs, SIGINT and SIGQUIT are ignored here and reach only the child.
ChildOutcome runShellCommand(std::string_view command, std::string_view selfDir,
                             std::string_view shell = kShell);

}  // namespace schul
