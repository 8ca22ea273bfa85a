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
    int passedOn = 0;       // an ending signal that reached the caller and was passed on, else 0
    bool killed = false;    // the child ended by another signal: it left nothing worth keeping
};

// What the caller's signal handlers tell its wait for a child (the terminal guard's self-pipe).
class ChildWatch {
public:
    struct Events {
        int toPassOn = 0;        // an ending signal to pass on to the child, else 0
        bool continued = false;  // the caller was resumed after a stop
    };
    virtual ~ChildWatch() = default;
    // Readable when a signal came that the wait looks at: the child stopped or ended, the caller
    // was resumed, an ending signal reached it.
    virtual int descriptor() const = 0;
    // What made it readable, collected without waiting.
    virtual Events take() = 0;
    // The terminal, which the child's process group holds while it runs.
    virtual int terminal() const = 0;
};

// Runs `shell` -c COMMAND as a child with selfDir first in its PATH, and waits until nothing of
// the child's process group is left (a program the shell started may outlive it); the exit
// status is ignored. The child leads a process group of its own and, with a `watch`, holds the
// terminal while it runs, as a job of a shell does; it dies with the caller, where the system
// can tell it so (SIGHUP), even when the caller is killed. While it runs, SIGINT and SIGQUIT are
// ignored here. With a `watch`, an ending signal that reaches the caller is passed on to the
// child's group, and a stop of the child's group (Ctrl-Z) stops the caller's group too, which
// resumes the child's when it is resumed itself.
ChildOutcome runShellCommand(std::string_view command, std::string_view selfDir,
                             std::string_view shell = kShell, ChildWatch* watch = nullptr);

// A program that a program of the suite waits for ends with its parent, where the system can
// tell it so (SIGHUP, as when the terminal hangs up), even when the parent is killed.
void endWithParent();

}  // namespace schul
