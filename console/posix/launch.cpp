// The process side of launching: the own folder, exec of the first candidate that runs, and the
// shell as a child.
#include "launch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tty.h"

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

// The terminal's foreground set to `group`. SIGTTOU is held off meanwhile, which would stop a
// caller that is not in the foreground.
void setForeground(int terminal, pid_t group) {
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &before);
    tcsetpgrp(terminal, group);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool groupIsGone(pid_t group) {
    return kill(-group, 0) == -1 && errno == ESRCH;
}

// The state letter and process group of process `pid`, from /proc (Linux).
bool processState(const char* pid, char& state, long& group) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return false;
    text[got] = '\0';
    const char* afterName = std::strrchr(text, ')');  // the name may hold blanks and brackets
    long parent = 0;
    return afterName != nullptr &&
           std::sscanf(afterName + 1, " %c %ld %ld", &state, &parent, &group) == 3;
}

// Whether every process of `group` has stopped or ended, as far as the system tells (/proc);
// true where it cannot tell. Ctrl-Z reaches each of them at once, but each stops in its own
// time: a shell at once, a program of the suite once it has handed the terminal back.
bool groupHasStopped(pid_t group) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return true;
    bool stopped = true;
    while (const dirent* entry = readdir(processes)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char state = 0;
        long pgrp = 0;
        if (processState(entry->d_name, state, pgrp) && pgrp == group &&
            std::strchr("TtZX", state) == nullptr) {
            stopped = false;
            break;
        }
    }
    closedir(processes);
    return stopped;
}

// What the child needs between fork and exec, prepared before the fork.
struct ChildStart {
    const char* path;
    char* const* argv;
    char* const* envp;
    sigset_t defaults;  // signals the child gets back at their default action
    int terminal;       // given to the child's new process group, or -1
    pid_t parent;
    int errorPipe;  // where the errno of a failed exec goes
};

// The child between fork and exec: async-signal-safe calls only. Every signal with a handler of
// the caller's, and `defaults`, at its default action before any is let through.
[[noreturn]] void becomeChild(const ChildStart& start) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig <= lastSignal(); ++sig) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        if (isHandler(current) || sigismember(&start.defaults, sig) == 1)
            sigaction(sig, &byDefault, nullptr);
    }
    setpgid(0, 0);
    if (start.terminal >= 0) tcsetpgrp(start.terminal, getpid());  // SIGTTOU is blocked here
#ifdef PR_SET_PDEATHSIG
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != start.parent) _exit(1);  // the caller is gone already
#endif
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(start.path, start.argv, start.envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = write(start.errorPipe, &error, sizeof error);
    _exit(127);
}

// Starts a child that leads a process group of its own, holding `terminal` when that is not -1;
// the errno of a fork or exec that failed, else 0 (a child whose exec failed is reaped; `child`
// is its process id all the same, 0 when the fork failed). All
// signals are blocked around the fork, so that no handler of the caller's runs in the child.
int spawn(pid_t& child, ChildStart start) {
    child = 0;
    int errorPipe[2];
    if (pipe(errorPipe) != 0) return errno;
    for (const int end : errorPipe) fcntl(end, F_SETFD, FD_CLOEXEC);
    start.errorPipe = errorPipe[1];
    start.parent = getpid();
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = fork();
    if (pid == 0) becomeChild(start);
    const int forkError = errno;
    if (pid > 0) {
        setpgid(pid, pid);  // as the child does itself: whichever comes first
        if (start.terminal >= 0) tcsetpgrp(start.terminal, pid);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(errorPipe[1]);
    int execError = 0;
    ssize_t got;
    while ((got = read(errorPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    if (pid < 0) return forkError;
    child = pid;
    if (got != static_cast<ssize_t>(sizeof execError)) return 0;
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
    return execError;
}

// Orphans of the child's group become this process's children while it waits, so that it can
// wait for them too (Linux); elsewhere it looks for them from time to time.
class OrphansAdopted {
public:
    OrphansAdopted() {
#ifdef PR_SET_CHILD_SUBREAPER
        prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    }
    ~OrphansAdopted() {
#ifdef PR_SET_CHILD_SUBREAPER
        prctl(PR_SET_CHILD_SUBREAPER, 0);
#endif
    }
    OrphansAdopted(const OrphansAdopted&) = delete;
    OrphansAdopted& operator=(const OrphansAdopted&) = delete;
};

// How often the wait looks whether members of the child's group that are no children of this
// process have ended.
constexpr int kGroupLookMs = 100;
// How long a stop of the child's group is waited for, before this program's group stops too, so
// that the shell's prompt comes after the terminal was handed back: looks, and the time between.
constexpr int kStopLooks = 200, kStopLookMs = 5;

// The wait for the child's whole process group, as one job of a shell.
class GroupWait {
public:
    GroupWait(pid_t group, ChildWatch* watch) : group_(group), watch_(watch) {}

    // Waits until no process of the group is left; the child's wait status.
    int untilGone() {
        for (;;) {
            const Reaped reaped = reap();
            if (reaped.stopped) {
                stopAlong();
                continue;
            }
            if (!reaped.childrenLeft && groupIsGone(group_)) return status_;
            waitForNews(reaped.childrenLeft);
        }
    }

    int passedOn() const { return passedOn_; }

private:
    struct Reaped {
        bool childrenLeft = false;  // children of the group still run
        bool stopped = false;       // one of them stopped
    };

    // Every child of the group that has ended or (with a watch) stopped; without a watch, blocks
    // until none is left.
    Reaped reap() {
        Reaped reaped;
        const int options = watch_ ? WUNTRACED | WNOHANG : 0;
        for (;;) {
            int status = 0;
            const pid_t pid = waitpid(-group_, &status, options);
            if (pid == -1 && errno == EINTR) continue;
            if (pid == 0) reaped.childrenLeft = true;
            if (pid <= 0) return reaped;
            if (WIFSTOPPED(status))
                reaped.stopped = true;
            else if (pid == group_)
                status_ = status;
        }
    }

    // Until a child of the group changes, an ending signal comes (passed on to the group), or
    // it is time to look for members that are no children of this process.
    void waitForNews(bool childrenLeft) {
        if (!watch_) {
            if (!childrenLeft) poll(nullptr, 0, kGroupLookMs);
            return;
        }
        pollfd news{watch_->descriptor(), POLLIN, 0};
        poll(&news, 1, childrenLeft ? -1 : kGroupLookMs);
        passOn(watch_->take().toPassOn);
    }

    void passOn(int sig) {
        if (sig == 0) return;
        kill(-group_, sig);
        passedOn_ = sig;
    }

    // The child's group stopped (Ctrl-Z reached it, as the terminal's foreground; or it read the
    // terminal from the background): this program's group stops too, as the terminal would have
    // stopped it had the child been in it, so that a shell with job control sees its job stop.
    // Once resumed, it gives the terminal back to the child's group, when it holds it itself,
    // and resumes it. Where no shell can resume it, the system discards the stop at once.
    void stopAlong() {
        for (int look = 0; look < kStopLooks && !groupHasStopped(group_); ++look)
            poll(nullptr, 0, kStopLookMs);
        kill(0, SIGTSTP);
        for (ChildWatch::Events events; !events.continued;) {
            pollfd news{watch_->descriptor(), POLLIN, 0};
            poll(&news, 1, -1);
            events = watch_->take();
            passOn(events.toPassOn);
        }
        const int terminal = watch_->terminal();
        if (tcgetpgrp(terminal) == getpgrp()) setForeground(terminal, group_);
        kill(-group_, SIGCONT);
    }

    const pid_t group_;
    ChildWatch* const watch_;
    int status_ = 0;
    int passedOn_ = 0;
};

// The terminal's foreground back to this program's group after the child's, unless someone else
// took it meanwhile (a shell that put this program in the background).
void takeForegroundBack(int terminal, pid_t childGroup) {
    const pid_t foreground = tcgetpgrp(terminal);
    if (foreground == childGroup || groupIsGone(foreground)) setForeground(terminal, getpgrp());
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
                             std::string_view shell, ChildWatch* watch) {
    const std::string shellPath(shell);
    std::string commandText(command);
    std::string shellName = "sh", option = "-c";
    char* argv[] = {shellName.data(), option.data(), commandText.data(), nullptr};
    const SearchFolder folder(selfDir);
    std::vector<std::string> environment = childEnvironment(folder.name());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The terminal goes to the child only from its foreground job.
    const int terminal = watch ? watch->terminal() : -1;
    const bool handsTerminal = terminal >= 0 && tcgetpgrp(terminal) == getpgrp();

    const InterruptsIgnored interruptsIgnored;
    const OrphansAdopted orphansAdopted;
    pid_t child = 0;
    const int error =
        spawn(child, {shellPath.c_str(), argv, envp.data(), interruptsIgnored.defaultsForChild(),
                      handsTerminal ? terminal : -1, 0, -1});
    if (error != 0) {
        if (handsTerminal) takeForegroundBack(terminal, child);
        return {launchErrorFromErrno(error, LaunchStep::startChild)};
    }
    GroupWait wait(child, watch);
    const int status = wait.untilGone();
    if (handsTerminal) takeForegroundBack(terminal, child);
    ChildOutcome outcome;
    outcome.passedOn = wait.passedOn();
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGINT || sig == SIGQUIT)
            outcome.interruptedBy = sig;
        else
            outcome.killed = true;
    }
    return outcome;
}

void endWithParent() {
#ifdef PR_SET_PDEATHSIG
    prctl(PR_SET_PDEATHSIG, SIGHUP);
#endif
}

}  // namespace schul
