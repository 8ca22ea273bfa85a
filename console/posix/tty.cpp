// Raw mode, the terminal restore and the signal handlers.
#include "tty.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <system_error>

namespace schul {

int lastSignal() {
#ifdef SIGRTMAX
    return SIGRTMAX;
#else
    return NSIG - 1;
#endif
}

bool isHandler(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 ||
           (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// The signals by which a user or the system ends the suite on purpose.
constexpr int kEndingLikeF10[] = {SIGINT, SIGTERM, SIGHUP};

bool endsLikeF10(int sig) {
    return std::find(std::begin(kEndingLikeF10), std::end(kEndingLikeF10), sig) !=
           std::end(kEndingLikeF10);
}

termios rawModes(const termios& saved) {
    termios raw = saved;
    // ICRNL stays as found: the terminal turns an Enter into a line end as it arrives, so one
    // typed ahead ends a line for whoever reads lines next (a script's `read`, the shell).
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// Everything a signal handler needs, and the only process-wide state of the console: a handler
// has no other way to reach the saved modes and the self-pipe.
struct HandlerRecord {
    int fd = -1;        // modes
    int outputFd = -1;  // restore bytes
    termios saved{};
    int pipeRead = -1;
    int pipeWrite = -1;
    std::atomic<int> owner{static_cast<int>(TerminalOwner::nobody)};
    std::atomic<bool> raw{false};
    std::atomic<bool> clearOnRestore{false};  // the terminal shows the size notice
    std::atomic<int> toPassOn{0};  // an ending signal that came while a child held the terminal
    std::atomic<bool> inUse{false};
};
constinit HandlerRecord record;

// Cancels any escape sequence the renderer was writing, resets colours, shows the cursor.
constexpr char kRestoreBytes[] = "\x18\x1b[0m\x1b[?25h";
// The same, clearing the terminal first (of the size notice, so that the shell's prompt does not
// print over it).
constexpr char kClearingRestoreBytes[] = "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

void writeAll(const char* bytes, std::size_t left) {
    while (left > 0) {
        const ssize_t written = write(record.outputFd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Async-signal-safe. Skipped while the program is in the background: then the terminal and its
// modes belong to the foreground job. With `clear` (or while the notice shows) the screen is
// cleared too. Says whether it restored.
bool restoreNow(bool clear = false) {
    const pid_t foreground = tcgetpgrp(record.fd);
    if (foreground != -1 && foreground != getpgrp()) return false;
    if (clear || record.clearOnRestore)
        writeAll(kClearingRestoreBytes, sizeof kClearingRestoreBytes - 1);
    else
        writeAll(kRestoreBytes, sizeof kRestoreBytes - 1);
    tcsetattr(record.fd, TCSANOW, &record.saved);
    record.raw = false;
    return true;
}

TerminalOwner currentOwner() {
    return static_cast<TerminalOwner>(record.owner.load());
}

// Faults that may come from a stack that has run out: their handler runs on a stack of its own.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

template <std::size_t N>
bool isOneOf(int sig, const int (&list)[N]) {
    return std::find(std::begin(list), std::end(list), sig) != std::end(list);
}

// The actions in force before the guard's, by signal: a fault goes on to a handler that was there
// (a sanitizer's, which reports it), once the terminal is restored.
constinit struct sigaction previousActions[128];

// Takes the signal's default action now (ends or stops the process), or with `previous` the
// action that was in force before; returns if that action is to continue.
void raiseWithDefaultAction(int sig, bool previous = false) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, previous ? &previousActions[sig] : &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);  // pending: the signal is blocked while its handler runs
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void notifyMainFlow(char event) {
    [[maybe_unused]] const ssize_t ignored = write(record.pipeWrite, &event, 1);
}

// The ending signals that a program waiting for its child passes on to it.
constexpr int kPassedOnToChild[] = {SIGTERM, SIGHUP};

void onEndingSignal(int sig) {
    const int savedErrno = errno;
    const TerminalOwner owner = currentOwner();
    if (owner == TerminalOwner::child && (sig == SIGINT || sig == SIGQUIT)) {
        errno = savedErrno;
        return;
    }
    if (owner == TerminalOwner::child && isOneOf(sig, kPassedOnToChild)) {
        record.toPassOn = sig;
        notifyMainFlow('E');
        errno = savedErrno;
        return;
    }
    if (owner == TerminalOwner::program) restoreNow(endsLikeF10(sig));
    const bool fault = isOneOf(sig, kFaults);
    raiseWithDefaultAction(sig, fault && sig < 128 && isHandler(previousActions[sig]));
    errno = savedErrno;
}

void onStopSignal(int sig);

void installStopHandler() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

// After the stop the program goes on as after SIGCONT. That also covers a stop the system
// discards (a process group without a shell to resume it): the terminal is taken again at once.
void onStopSignal(int sig) {
    const int savedErrno = errno;
    if (currentOwner() == TerminalOwner::program) restoreNow();
    raiseWithDefaultAction(sig);  // stopped here until SIGCONT
    installStopHandler();
    notifyMainFlow('C');
    errno = savedErrno;
}

// What the main flow learns of a notifying signal: a resize, a resume, or a child that stopped
// or ended.
char eventOf(int sig) {
    return sig == SIGWINCH ? 'W' : sig == SIGCHLD ? 'D' : 'C';
}

void onNotifyingSignal(int sig) {
    const int savedErrno = errno;
    notifyMainFlow(eventOf(sig));
    errno = savedErrno;
}

// Signals whose default action is not to end the process, or that cannot be caught: left alone.
// (SIGTTIN and SIGTTOU stop a program in the background; the terminal is not its to restore.)
constexpr int kLeftAlone[] = {SIGKILL, SIGSTOP, SIGURG, SIGTTIN, SIGTTOU};
constexpr int kNotifying[] = {SIGWINCH, SIGCONT, SIGCHLD};

// The handler for a signal: SIGTSTP stops, SIGWINCH, SIGCONT and SIGCHLD notify the main flow,
// every other one that would end the program restores the terminal first; nullptr for those
// left alone.
void (*handlerFor(int sig))(int) {
    if (isOneOf(sig, kLeftAlone)) return nullptr;
    if (sig == SIGTSTP) return onStopSignal;
    if (isOneOf(sig, kNotifying)) return onNotifyingSignal;
    return onEndingSignal;
}

alignas(16) constinit char alternateStack[64 * 1024];

void useAlternateStack() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
}

[[noreturn]] void fail(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

void makePipe() {
    int ends[2];
    if (pipe(ends) != 0) fail(errno, "signal pipe");
    for (const int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    record.pipeRead = ends[0];
    record.pipeWrite = ends[1];
}

}  // namespace

void restoreForFatalMessage() {
    if (currentOwner() != TerminalOwner::program || !record.raw || !restoreNow()) return;
    constexpr char kBlankLineBelow[] = "\r\n\x1b[K";
    writeAll(kBlankLineBelow, sizeof kBlankLineBelow - 1);
}

TerminalGuard::TerminalGuard(int modesFd, int outputFd) {
    if (record.inUse.exchange(true)) fail(EBUSY, "terminal guard");
    termios saved;
    if (tcgetattr(modesFd, &saved) != 0) {
        const int error = errno;
        record.inUse = false;
        fail(error, "terminal modes");
    }
    record.fd = modesFd;
    record.outputFd = outputFd;
    record.saved = saved;
    record.owner = static_cast<int>(TerminalOwner::nobody);
    record.raw = false;
    record.clearOnRestore = false;
    makePipe();

    useAlternateStack();
    for (int sig = 1; sig <= lastSignal(); ++sig) {
        void (*handler)(int) = handlerFor(sig);
        struct sigaction before {};
        if (handler == nullptr || sigaction(sig, nullptr, &before) != 0) continue;
        // A signal ignored by whoever started the program stays ignored (nohup, a background
        // job's interrupt), except the stop and resume this program must know of.
        if (before.sa_handler == SIG_IGN && handler == onEndingSignal) continue;
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | (isOneOf(sig, kFaults) ? SA_ONSTACK : 0);
        if (sigaction(sig, &action, nullptr) != 0) continue;
        previous_.push_back({sig, before});
        if (sig < 128) previousActions[sig] = before;
    }
}

TerminalGuard::~TerminalGuard() {
    if (owner() == TerminalOwner::program) restore();
    record.owner = static_cast<int>(TerminalOwner::nobody);
    for (const auto& p : previous_) sigaction(p.signal, &p.action, nullptr);
    previous_.clear();
    close(record.pipeRead);
    close(record.pipeWrite);
    record.pipeRead = record.pipeWrite = record.fd = record.outputFd = -1;
    record.inUse = false;
}

// The owner is set first: a signal from here on restores what is about to be set. One that was to
// be passed on to a child but came after the wait for it takes its course now.
void TerminalGuard::enterRaw() {
    record.owner = static_cast<int>(TerminalOwner::program);
    const termios raw = rawModes(record.saved);
    tcsetattr(record.fd, TCSANOW, &raw);
    record.raw = true;
    if (const int late = record.toPassOn.exchange(0); late != 0) raise(late);
}

void TerminalGuard::restore() {
    if (record.raw) restoreNow();
}

// The owner changes only after the restore: a signal in between still finds the program holding
// the terminal and restores it (again, harmlessly).
void TerminalGuard::handOver(TerminalOwner next) {
    restore();
    record.owner = static_cast<int>(next);
}

void TerminalGuard::setClearOnRestore(bool clear) {
    record.clearOnRestore = clear;
}

bool TerminalGuard::isRaw() const {
    return record.raw;
}
TerminalOwner TerminalGuard::owner() const {
    return currentOwner();
}
const termios& TerminalGuard::savedModes() const {
    return record.saved;
}
int TerminalGuard::signalDescriptor() const {
    return record.pipeRead;
}

int TerminalGuard::takeSignalToPassOn() {
    return record.toPassOn.exchange(0);
}

SignalEvents TerminalGuard::takeSignals() {
    SignalEvents events;
    char buffer[64];
    for (;;) {
        const ssize_t got = read(record.pipeRead, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == 'W') events.resized = true;
            if (buffer[i] == 'C') events.continued = true;
        }
    }
    return events;
}

}  // namespace schul
