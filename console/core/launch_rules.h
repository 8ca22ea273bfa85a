// The launch rules every platform shares: the ".TBC" rule, the order in which program files are
// looked for, and the system's error numbers for what went wrong.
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

// Whether replacing the program by `file` starts one of the suite's own program files: the name
// after the ".TBC" rule is wahl or ruckel, or either with ".exe" (in any case), which the lookup
// drops. Any other name is a module file, which may be a program built on this console or a
// school's script; neither its name nor its contents tell which, so it counts as foreign.
bool startsProgramOfTheSuite(std::string_view file);

// The files tried for a name, in order: as given (relative to the current directory), and for a
// name ending in ".exe" (in any case) the same without it; then both in the site folder of the
// school's own modules, then both in the folder of the running program. An absolute name gives
// only the first two; an empty folder is left out.
std::vector<std::string> programFileCandidates(std::string_view name, std::string_view siteDir,
                                               std::string_view selfDir);

// The error of a lookup in which no candidate could be run: that of the first candidate that
// exists (it may not be executed: 75; it holds no program that can run: 206, ...), else that of
// the first candidate, which is missing (53, or 76 where a path component is no folder).
// Folders are no candidates: they count as missing.
class LookupFailure {
public:
    void missing(LaunchError error);  // a candidate that is not there, or a folder
    void refused(LaunchError error);  // one that is there but cannot run
    LaunchError error() const;

private:
    LaunchError firstMissing_ = 0;
    LaunchError firstRefused_ = 0;
};

// What a launch finds at one of the files it tries.
enum class CandidateFinding {
    starts,         // a program or a script that runs: the launch starts it
    missing,        // nothing of that name (or a path component is no folder)
    folder,         // a folder
    notExecutable,  // not a file the user may execute
    noScriptLine,   // text that does not start with a "#!" line
    noInterpreter,  // a script whose "#!" line names no program that can run
    notAProgram,    // neither a program for this system nor a script
};

struct Candidate {
    std::string path;
    CandidateFinding finding;
    LaunchError error = 0;  // what the launch counts for it (0 when it starts)
};

// What a launch of one name finds: the files tried, in order, up to the one that starts, and the
// error the launch ends with when none starts (0 when one does), as LookupFailure gives it.
struct Lookup {
    std::vector<Candidate> candidates;
    LaunchError error = 0;
};
Lookup lookupOf(std::vector<Candidate> candidates);

// What the first bytes of a file the user may execute (`start`) make of it for exec: a script (a
// "#!" line, with the interpreter it names), a program in the format of the running one
// (`ownStart`, the first bytes of its own file: for ELF the same class, byte order and machine),
// text without a "#!" line (no NUL or control byte but tab and line ends), or something else.
// Without `ownStart` every file that is not text counts as a program: exec alone can tell.
struct FileStart {
    enum Kind { script, program, text, other } kind;
    std::string interpreter;  // for a script
};
FileStart classifyFileStart(std::string_view start, std::string_view ownStart);

// Where an error arose: loading a program in place of this one, or starting a child.
enum class LaunchStep { replace, startChild };

// The error number for an errno value from loading a program or starting a child: not found 53,
// path 76, access 75, files 67, memory 258 (replace) or 7 (child), not executable 206, else 51.
LaunchError launchErrorFromErrno(int error, LaunchStep step = LaunchStep::replace);

// The error number for a Win32 error code from starting a program: file not found 53, path not
// found 76, access denied 75, too many open files 67, not enough memory 7, not a program 206,
// else 51.
LaunchError launchErrorFromWin32(unsigned long code);

}  // namespace schul
