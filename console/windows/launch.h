// The process side of launching in Windows: the running program's own folder, the site folder,
// starting the first program file candidate that runs, and the command interpreter as a child.
// Windows has no exec: a program that replaces itself starts its successor as a child, waits for
// it and ends with its exit code. Every child runs in a job object that ends it when the program
// that started it goes (the window closed, the program ended by force).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "launch_rules.h"

namespace schul {

// The folder that holds the running program's file, or an empty string when it cannot be told.
std::string ownDirectory();

// The site folder `folder` names as Windows writes it: environment variables (%ProgramData%)
// expanded, every '/' a '\'; empty when one of the variables is not set.
std::string expandedFolder(std::string_view folder);

// A child started and its job; both handles are closed with it.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(HANDLE process, HANDLE job) : process_(process), job_(job) {}
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    bool started() const { return process_ != nullptr; }
    // Waits for the child's end; its exit code.
    DWORD wait();

private:
    HANDLE process_ = nullptr;
    HANDLE job_ = nullptr;
};

// Starts the file at `path` as a child with `commandLine`, every inheritable handle and the
// environment handed on; the Win32 error code when it cannot be started, else 0.
DWORD startChild(const std::wstring& path, std::wstring commandLine, ChildProcess& child);

// Starts the first candidate for withModuleExtension(name) that is a file (not a folder) which
// Windows starts. Returns 0 and the child, or the lookup's error number when none started.
LaunchError startProgramFile(std::string_view name, std::string_view siteDir,
                             std::string_view selfDir, ChildProcess& child);

// What startProgramFile would find for `name`, candidate by candidate (each path full), without
// starting anything: a file that is no folder and can be read starts when it begins with "MZ".
Lookup lookUpProgramFile(std::string_view name, std::string_view siteDir, std::string_view selfDir);

// The file the command interpreter starts for a command name (the current folder, then selfDir,
// then PATH, ".exe" added), or an empty string when there is none.
std::string lookUpCommand(std::string_view name, std::string_view selfDir);

// How a child ended, as far as its caller cares.
struct ChildOutcome {
    LaunchError error = 0;     // the child could not be started: the error number
    bool interrupted = false;  // Ctrl-C ended it
};

// Runs the interpreter COMSPEC names (leading blanks skipped) with "/C " and the command, with
// selfDir first in the child's PATH, and waits for it; its exit code is ignored. COMSPEC not set
// is error 5, before anything is started.
ChildOutcome runInterpreterCommand(std::string_view command, std::string_view selfDir);

}  // namespace schul
