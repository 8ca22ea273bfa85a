// The process side of launching: the own folder, exec of the first candidate that runs, and the
// shell as a child.
#include "launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

extern char** environ;

namespace schul {
namespace {

// The directory of a file, symbolic links resolved; empty when the file cannot be resolved.
std::string resolvedDirectory(const char* file) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(file, nullptr), &std::free);
    if (!resolved) return {};
    const std::string path(resolved.get());
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The search path a shell uses when PATH is not set.
std::string defaultSearchPath() {
    const std::size_t size = confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return "/usr/bin:/bin";
    std::string value(size, '\0');
    confstr(_CS_PATH, value.data(), size);
    value.resize(size - 1);
    return value;
}

std::string searchPathOrDefault() {
    const char* path = std::getenv("PATH");
    return path ? std::string(path) : defaultSearchPath();
}

// The folder of the running program as a PATH can hold it. A ':' in its name would split it into
// two entries (the second counting from the current folder, where a program of that name would
// run in place of the suite's); such a folder is named by a descriptor of it that the child
// inherits.
class SearchFolder {
public:
    explicit SearchFolder(std::string_view dir) : name_(dir) {
        if (dir.find(':') == std::string_view::npos) return;
        fd_ = open(name_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd_ < 0) {
            name_.clear();
            return;
        }
        const char* const prefix =
            access("/proc/self/fd", X_OK) == 0 ? "/proc/self/fd/" : "/dev/fd/";
        name_ = prefix + std::to_string(fd_);
    }
    ~SearchFolder() {
        if (fd_ >= 0) close(fd_);
    }
    SearchFolder(const SearchFolder&) = delete;
    SearchFolder& operator=(const SearchFolder&) = delete;

    const std::string& name() const { return name_; }

private:
    std::string name_;
    int fd_ = -1;
};

// This process's environment with `first` put first in PATH.
std::vector<std::string> childEnvironment(const std::string& first) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::string_view(*entry).starts_with("PATH=") && !first.empty()) continue;
        environment.emplace_back(*entry);
    }
    if (!first.empty()) environment.push_back("PATH=" + first + ":" + searchPathOrDefault());
    return environment;
}

// SIGINT and SIGQUIT ignored for as long as the object lives, so that Ctrl-C and Ctrl-\ while a
// child runs end only the child; the previous actions come back afterwards.
class InterruptsIgnored {
public:
    InterruptsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInterrupt_);
        sigaction(SIGQUIT, &ignore, &savedQuit_);
    }
    ~InterruptsIgnored() {
        sigaction(SIGINT, &savedInterrupt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    InterruptsIgnored(const InterruptsIgnored&) = delete;
    InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

    // The signals the child gets back at their default action: those that were not ignored here
    // before (one ignored by whoever started this program stays ignored, as it would have).
    sigset_t defaultsForChild() const {
        sigset_t set;
        sigemptyset(&set);
        if (savedInterrupt_.sa_handler != SIG_IGN) sigaddset(&set, SIGINT);
        if (savedQuit_.sa_handler != SIG_IGN) sigaddset(&set, SIGQUIT);
        return set;
    }

private:
    struct sigaction savedInterrupt_ {};
    struct sigaction savedQuit_ {};
};

// Starts a child in this process group with no signal blocked and `defaults` at their default
// action; the errno of a fork or exec that failed, else 0 (a child whose exec failed is reaped).
int spawn(pid_t& child, const std::string& path, char* const argv[], char* const envp[],
          const sigset_t& defaults) {
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes); error != 0) return error;
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int error = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, envp);
    posix_spawnattr_destroy(&attributes);
    return error;
}

// Waits for the child; its wait status.
int reap(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) return 0;
    }
    return status;
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

// What a candidate is before exec is asked: nothing, a folder, a file that may not be executed,
// or one that may (found `starts`: exec decides).
Candidate candidateBeforeExec(std::string path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {std::move(path), CandidateFinding::missing, launchErrorFromErrno(errno)};
    if (S_ISDIR(info.st_mode))
        return {std::move(path), CandidateFinding::folder, launchErrorFromErrno(ENOENT)};
    if (!S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0)
        return {std::move(path), CandidateFinding::notExecutable, launchErrorFromErrno(EACCES)};
    return {std::move(path), CandidateFinding::starts, 0};
}

// The first bytes of a file, as many as tell what exec makes of it.
std::string fileStart(const char* path) {
    std::string start(256, '\0');
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const ssize_t got = read(fd, start.data(), start.size());
    close(fd);
    start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return start;
}

// What exec makes of a file the user may execute, told from its first bytes and those of the
// running program's own file.
Candidate asExecWouldFindIt(Candidate candidate, const std::string& ownStart) {
    const FileStart start = classifyFileStart(fileStart(candidate.path.c_str()), ownStart);
    switch (start.kind) {
        case FileStart::script:
            if (isExecutableFile(start.interpreter)) return candidate;
            return {std::move(candidate.path), CandidateFinding::noInterpreter,
                    launchErrorFromErrno(ENOENT)};
        case FileStart::program:
            return candidate;
        case FileStart::text:
            return {std::move(candidate.path), CandidateFinding::noScriptLine,
                    launchErrorFromErrno(ENOEXEC)};
        case FileStart::other:
            break;
    }
    return {std::move(candidate.path), CandidateFinding::notAProgram,
            launchErrorFromErrno(ENOEXEC)};
}

// A candidate's path as a reader can find it: one relative to the current folder made absolute.
std::string absolutePath(const std::string& path) {
    if (path.starts_with('/')) return path;
    const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? joinPath(cwd.get(), path) : path;
}

}  // namespace

std::string ownDirectory(const char* argv0) {
    if (std::string dir = resolvedDirectory("/proc/self/exe"); !dir.empty()) return dir;
    return directoryFromArgv0(argv0 ? argv0 : "", searchPathOrDefault());
}

std::string directoryFromArgv0(std::string_view argv0, std::string_view searchPath) {
    if (argv0.empty()) return {};
    const std::string program(argv0);
    if (program.find('/') != std::string::npos) return resolvedDirectory(program.c_str());
    while (true) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view dir = searchPath.substr(0, colon);
        const std::string candidate = joinPath(dir.empty() ? "." : dir, program);
        if (isExecutableFile(candidate)) return resolvedDirectory(candidate.c_str());
        if (colon == std::string_view::npos) return {};
        searchPath.remove_prefix(colon + 1);
    }
}

LaunchError execProgramFile(std::string_view name, std::string_view siteDir,
                            std::string_view selfDir) {
    LookupFailure failure;
    for (std::string path : programFileCandidates(withModuleExtension(name), siteDir, selfDir)) {
        Candidate candidate = candidateBeforeExec(std::move(path));
        if (candidate.finding == CandidateFinding::missing ||
            candidate.finding == CandidateFinding::folder) {
            failure.missing(candidate.error);
        } else if (candidate.finding != CandidateFinding::starts) {
            failure.refused(candidate.error);
        } else {
            char* argv[] = {candidate.path.data(), nullptr};
            execv(candidate.path.c_str(), argv);
            failure.refused(launchErrorFromErrno(errno));
        }
    }
    return failure.error();
}

Lookup lookUpProgramFile(std::string_view name, std::string_view siteDir, std::string_view selfDir,
                         const std::string& ownFile) {
    const std::string ownStart = fileStart(ownFile.c_str());
    std::vector<Candidate> found;
    for (std::string path : programFileCandidates(withModuleExtension(name), siteDir, selfDir)) {
        Candidate candidate = candidateBeforeExec(absolutePath(path));
        if (candidate.finding == CandidateFinding::starts)
            candidate = asExecWouldFindIt(std::move(candidate), ownStart);
        const bool starts = candidate.finding == CandidateFinding::starts;
        found.push_back(std::move(candidate));
        if (starts) break;
    }
    return lookupOf(std::move(found));
}

std::string lookUpCommand(std::string_view name, std::string_view selfDir) {
    const std::string searchPath = selfDir.empty()
                                       ? searchPathOrDefault()
                                       : std::string(selfDir) + ":" + searchPathOrDefault();
    const std::string dir = directoryFromArgv0(name, searchPath);
    return dir.empty() ? std::string() : joinPath(dir, name);
}

ChildOutcome runShellCommand(std::string_view command, std::string_view selfDir,
                             std::string_view shell) {
    const std::string shellPath(shell);
    std::string commandText(command);
    std::string shellName = "sh", option = "-c";
    char* argv[] = {shellName.data(), option.data(), commandText.data(), nullptr};
    const SearchFolder folder(selfDir);
    std::vector<std::string> environment = childEnvironment(folder.name());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const InterruptsIgnored interruptsIgnored;
    pid_t child = 0;
    const int error =
        spawn(child, shellPath, argv, envp.data(), interruptsIgnored.defaultsForChild());
    if (error != 0) return {launchErrorFromErrno(error, LaunchStep::startChild), 0};
    const int status = reap(child);
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT))
        return {0, WTERMSIG(status)};
    return {};
}

}  // namespace schul
