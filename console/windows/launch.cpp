// The process side of launching: the own folder, starting the first candidate that runs, and the
// command interpreter as a child, each in a job.
#include "launch.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "console_guard.h"
#include "wide_text.h"

namespace schul {
namespace {

// Turns a program name or a command into a running child process, or into a report of what would
// run. Starting and looking up walk the same candidate list and resolve each path the same way.
// Both ways of running a child go through startChild, which puts the process in a kill-on-close
// job where the system allows it and hands the handles to a ChildProcess. A command for the
// interpreter also runs under a changed PATH, which is state of the whole process and is put back
// once the child has ended.
constexpr LaunchError kComspecNotSet = 5;

// A job that ends every process in it once its last handle is closed. Nothing when the system
// refuses one (the child then runs without).
HANDLE killOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

std::wstring fullPath(const std::wstring& path) {
    // Asked with size 0, the call returns the length including the terminating null; the second
    // call returns it without. For "C:\a" that is 5, then 4. A second result that is not below
    // `needed` means the path did not fit after all, and the path is then returned as it came.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    full.resize(length < needed ? length : 0);
    return full.empty() ? path : full;
}

std::wstring quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// PATH with `dir` put first, for as long as the object lives; the program's own environment is
// what a child inherits.
class PathPrefixed {
public:
    explicit PathPrefixed(std::string_view dir) : active_(!dir.empty()) {
        if (!active_) return;
        wasSet_ = environmentValue(L"PATH", saved_);
        const std::wstring first = widened(dir);
        const std::wstring value = wasSet_ ? first + L";" + saved_ : first;
        SetEnvironmentVariableW(L"PATH", value.c_str());
    }
    ~PathPrefixed() {
        // A null value deletes the variable, so a PATH that did not exist before is gone again
        // afterwards instead of being left empty.
        if (active_) SetEnvironmentVariableW(L"PATH", wasSet_ ? saved_.c_str() : nullptr);
    }
    PathPrefixed(const PathPrefixed&) = delete;
    PathPrefixed& operator=(const PathPrefixed&) = delete;

private:
    bool active_;
    bool wasSet_ = false;
    std::wstring saved_;
};

// The first two bytes of a file ("MZ" for a program), or nothing when it cannot be read.
std::optional<std::string> fileStart(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    char bytes[2] = {};
    DWORD got = 0;
    const BOOL read = ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    if (!read) return std::nullopt;
    return std::string(bytes, got);
}

}  // namespace

std::string ownDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A result equal to the buffer size means the path was cut off, so the buffer doubles
        // (260, 520, 1040) until the result is shorter than it.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return {};
    return narrowed(path.substr(0, separator));
}

std::string expandedFolder(std::string_view folder) {
    const std::wstring pattern = widened(folder);
    const DWORD needed = ExpandEnvironmentStringsW(pattern.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring expanded(needed, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(pattern.c_str(), expanded.data(), needed);
    if (length == 0 || length > needed) return {};
    // Here the returned count includes the terminating null, which must not stay in the string.
    expanded.resize(length - 1);
    // A variable that is not set stays as it was written.
    if (expanded.find(L'%') != std::wstring::npos) return {};
    std::replace(expanded.begin(), expanded.end(), L'/', L'\\');
    return narrowed(expanded);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), job_(std::exchange(other.job_, nullptr)) {}

// The handles held before move into `other` and are closed by its destructor. When startChild
// assigns a temporary, that happens within the same statement, so a child already held loses its
// job handle there.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    std::swap(process_, other.process_);
    std::swap(job_, other.job_);
    return *this;
}

ChildProcess::~ChildProcess() {
    if (process_ != nullptr) CloseHandle(process_);
    // Closing the last handle of the job ends every process still in it, so a ChildProcess must
    // outlive the work its child is meant to finish.
    if (job_ != nullptr) CloseHandle(job_);
}

DWORD ChildProcess::wait() {
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    // Asked only after the wait, because a process that is still running reports STILL_ACTIVE
    // instead of its exit code.
    GetExitCodeProcess(process_, &code);
    return code;
}

// `commandLine` is taken by value because CreateProcessW may write into the buffer it is given.
DWORD startChild(const std::wstring& path, std::wstring commandLine, ChildProcess& child) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Suspended until it is in its job, so that nothing it starts escapes the job.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started))
        return GetLastError();
    HANDLE job = killOnCloseJob();
    // A child that cannot be put in the job still runs, only without one. The job is empty at this
    // point, so closing it ends nothing.
    if (job != nullptr && !AssignProcessToJobObject(job, started.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    child = ChildProcess(started.hProcess, job);
    return 0;
}

LaunchError startProgramFile(std::string_view name, std::string_view siteDir,
                             std::string_view selfDir, ChildProcess& child) {
    // Collects why each candidate failed, keeping files that are not there apart from files
    // Windows refused to start. Neither kind stops the search; the collected error is returned
    // only when no candidate is left.
    LookupFailure failure;
    for (const std::string& candidate :
         programFileCandidates(withModuleExtension(name), siteDir, selfDir)) {
        const std::wstring path = fullPath(widened(candidate));
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            failure.missing(launchErrorFromWin32(GetLastError()));
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            failure.missing(launchErrorFromWin32(ERROR_FILE_NOT_FOUND));
        } else if (const DWORD error = startChild(path, quoted(path), child); error != 0) {
            failure.refused(launchErrorFromWin32(error));
        } else {
            return 0;
        }
    }
    return failure.error();
}

Lookup lookUpProgramFile(std::string_view name, std::string_view siteDir,
                         std::string_view selfDir) {
    std::vector<Candidate> found;
    for (const std::string& candidate :
         programFileCandidates(withModuleExtension(name), siteDir, selfDir)) {
        const std::wstring path = fullPath(widened(candidate));
        found.push_back({narrowed(path), CandidateFinding::starts, 0});
        // The reference holds for this round only, as the next push_back may move the elements.
        Candidate& c = found.back();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            c.finding = CandidateFinding::missing;
            c.error = launchErrorFromWin32(GetLastError());
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            c.finding = CandidateFinding::folder;
            c.error = launchErrorFromWin32(ERROR_FILE_NOT_FOUND);
        } else if (const auto start = fileStart(path); !start) {
            c.finding = CandidateFinding::notExecutable;
            c.error = launchErrorFromWin32(ERROR_ACCESS_DENIED);
        } else if (*start != "MZ") {
            // A file of fewer than two bytes gives a shorter string, so it lands here as well.
            c.finding = CandidateFinding::notAProgram;
            c.error = launchErrorFromWin32(ERROR_BAD_EXE_FORMAT);
        } else {
            // The entry keeps the finding `starts` it was created with, and later candidates are
            // not listed, just as startProgramFile stops at the first one that runs.
            break;
        }
    }
    return lookupOf(std::move(found));
}

std::string lookUpCommand(std::string_view name, std::string_view selfDir) {
    // The interpreter looks in the current folder first, then along PATH (selfDir put first).
    std::wstring searchPath = L".;" + widened(selfDir);
    if (std::wstring path; environmentValue(L"PATH", path)) searchPath += L";" + path;
    std::wstring found(MAX_PATH, L'\0');
    const DWORD length = SearchPathW(searchPath.c_str(), widened(name).c_str(), L".exe",
                                     static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0 || length >= found.size()) return {};
    found.resize(length);
    return narrowed(found);
}

ChildOutcome runInterpreterCommand(std::string_view command, std::string_view selfDir) {
    std::wstring comspec;
    if (!environmentValue(L"COMSPEC", comspec)) return {kComspecNotSet, false};
    // When COMSPEC holds nothing but blanks, find_first_not_of returns npos and the whole string
    // is erased, so it is treated like a variable that is not set.
    comspec.erase(0, comspec.find_first_not_of(L' '));
    if (comspec.empty()) return {kComspecNotSet, false};
    // Must exist before startChild, since the child inherits the environment as it is at that
    // moment. It is destroyed after the return value is built, so PATH stays changed until the
    // child has ended.
    const PathPrefixed path(selfDir);
    ChildProcess child;
    // Only the interpreter's path is quoted: C:\x\cmd.exe with the command dir gives
    // "C:\x\cmd.exe" /C dir.
    const std::wstring commandLine = quoted(comspec) + L" /C " + widened(command);
    if (const DWORD error = startChild(comspec, commandLine, child); error != 0)
        return {launchErrorFromWin32(error), false};
    return {0, child.wait() == kInterruptedExitCode};
}

}  // namespace schul
