// Raw mode, the restore and the signals, on a pseudo-terminal.
#include "tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <system_error>

namespace schul {
namespace {

const std::string kRestoreBytes = "\x18\x1b[0m\x1b[?25h";
// The same, clearing the screen with the cursor at the top left, as F10 in the menu leaves it.
const std::string kClearingRestoreBytes = "\x18\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

struct Pty {
    int master = -1, slave = -1;
    Pty() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("pty");
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        close(master);
        close(slave);
    }
    // What the program wrote so far.
    std::string output() const {
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
            text.append(buffer, got);
        return text;
    }
    termios modes() const {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }
};

bool isCooked(const termios& t) {
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

TEST(RawModes, KeepsSignalKeysAndTurnsOffLineDisciplineAndMapping) {
    Pty pty;
    const termios cooked = pty.modes();
    ASSERT_TRUE(isCooked(cooked));
    const termios raw = rawModes(cooked);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | IEXTEN)) << "line editing or echo left on";
    EXPECT_TRUE(raw.c_lflag & ISIG) << "Ctrl-C and Ctrl-Z must stay signals";
    EXPECT_FALSE(raw.c_iflag & (INLCR | IGNCR)) << "Enter must arrive";
    EXPECT_FALSE(raw.c_iflag & IXON) << "Ctrl-S and Ctrl-Q must arrive as keys";
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(raw.c_cc[VINTR], cooked.c_cc[VINTR]);
    EXPECT_EQ(raw.c_cc[VSUSP], cooked.c_cc[VSUSP]);
}

// An Enter arrives as the line end the terminal's own modes make of it, so that one typed ahead
// of a program reading lines ends its line.
TEST(RawModes, KeepTheTerminalsMappingOfEnterToALineEnd) {
    Pty pty;
    for (const bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "icrnl" : "-icrnl");
        termios cooked = pty.modes();
        cooked.c_iflag = mapped ? cooked.c_iflag | ICRNL : cooked.c_iflag & ~tcflag_t{ICRNL};
        EXPECT_EQ(rawModes(cooked).c_iflag & ICRNL, cooked.c_iflag & ICRNL);
    }
}

TEST(TerminalGuard, RawThenOneRestoreToTheSavedModes) {
    Pty pty;
    const termios cooked = pty.modes();
    TerminalGuard guard(pty.slave, pty.slave);
    EXPECT_THROW(TerminalGuard second(pty.slave, pty.slave), std::system_error);
    guard.enterRaw();
    EXPECT_FALSE(pty.modes().c_lflag & ICANON);
    EXPECT_TRUE(guard.isRaw());
    guard.restore();
    guard.restore();
    guard.handOver(TerminalOwner::nobody);
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
    EXPECT_EQ(after.c_oflag, cooked.c_oflag);
    EXPECT_EQ(pty.output(), kRestoreBytes) << "restore must write its bytes exactly once";
    EXPECT_EQ(guard.owner(), TerminalOwner::nobody);
}

TEST(TerminalGuard, ResizeAndContinueReachTheMainFlowThroughThePipe) {
    Pty pty;
    TerminalGuard guard(pty.slave, pty.slave);
    pollfd wait{guard.signalDescriptor(), POLLIN, 0};
    EXPECT_EQ(poll(&wait, 1, 0), 0);
    raise(SIGWINCH);
    ASSERT_EQ(poll(&wait, 1, 5000), 1);
    SignalEvents events = guard.takeSignals();
    EXPECT_TRUE(events.resized);
    EXPECT_FALSE(events.continued);
    raise(SIGCONT);
    events = guard.takeSignals();
    EXPECT_TRUE(events.continued);
    EXPECT_FALSE(events.resized);
    events = guard.takeSignals();
    EXPECT_FALSE(events.resized || events.continued);
}

enum class Group { own, orphaned };

// Runs `body` in a child process on the pty's slave and returns its wait status (stopped
// children are reported too). In a process group of its own a stop signal stops it; in an
// orphaned one (a new session, as a program started without a shell) the system discards it.
template <typename Body>
int inChild(Body body, pid_t* pid = nullptr, Group group = Group::own) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (group == Group::own) setpgid(0, 0);
        if (group == Group::orphaned) setsid();
        _exit(body());
    }
    if (pid) *pid = child;
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    return status;
}

TEST(TerminalGuard, EndingSignalRestoresThenEndsByThatSignal) {
    enum class Then { ends, goesOn, passesOn };
    const struct {
        int signal;
        TerminalOwner owner;
        Then then;
        std::string restore;
    } cases[] = {
        // The interrupt, the end and the hang-up leave the screen cleared.
        {SIGINT, TerminalOwner::program, Then::ends, kClearingRestoreBytes},
        {SIGTERM, TerminalOwner::program, Then::ends, kClearingRestoreBytes},
        {SIGHUP, TerminalOwner::program, Then::ends, kClearingRestoreBytes},
        {SIGQUIT, TerminalOwner::program, Then::ends, kRestoreBytes},
        {SIGABRT, TerminalOwner::program, Then::ends, kRestoreBytes},
        // While a child holds the terminal, Ctrl-C and Ctrl-\ are the child's alone, and the
        // end and the hang-up are for the program to pass on to it.
        {SIGINT, TerminalOwner::child, Then::goesOn, ""},
        {SIGQUIT, TerminalOwner::child, Then::goesOn, ""},
        {SIGTERM, TerminalOwner::child, Then::passesOn, ""},
        {SIGHUP, TerminalOwner::child, Then::passesOn, ""},
        {SIGUSR1, TerminalOwner::child, Then::ends, ""},
        {SIGHUP, TerminalOwner::nobody, Then::ends, ""},
    };
    for (const auto& c : cases) {
        Pty pty;
        const termios cooked = pty.modes();
        const int status = inChild([&] {
            TerminalGuard guard(pty.slave, pty.slave);
            guard.enterRaw();
            if (c.owner != TerminalOwner::program) guard.handOver(c.owner);
            pty.output();  // what hand-over wrote is not the signal's doing
            raise(c.signal);
            return guard.takeSignalToPassOn() == (c.then == Then::passesOn ? c.signal : 0) ? 42
                                                                                           : 43;
        });
        const std::string what = std::string(strsignal(c.signal)) + " with owner " +
                                 std::to_string(static_cast<int>(c.owner));
        if (c.then == Then::ends) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << what;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << what;
        }
        EXPECT_EQ(pty.modes().c_lflag, cooked.c_lflag) << what;
        EXPECT_EQ(pty.output(), c.restore) << what;
    }
}

TEST(TerminalGuard, StopRestoresAndContinueAsksForRawModeAgain) {
    for (const Group group : {Group::own, Group::orphaned}) {
        const bool stops = group == Group::own;
        SCOPED_TRACE(stops ? "own process group" : "orphaned process group");
        Pty pty;
        const termios cooked = pty.modes();
        pid_t child = 0;
        int status = inChild(
            [&] {
                TerminalGuard guard(pty.slave, pty.slave);
                guard.enterRaw();
                raise(SIGTSTP);
                // Going on: the terminal is as it was found until the main flow takes it again.
                const SignalEvents events = guard.takeSignals();
                if (!events.continued || guard.isRaw()) return 1;
                guard.enterRaw();
                return (pty.modes().c_lflag & ICANON) ? 2 : 0;
            },
            &child, group);
        if (stops) {
            ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << "status " << status;
            EXPECT_EQ(pty.modes().c_lflag, cooked.c_lflag) << "stopped without restoring";
            EXPECT_EQ(pty.output(), kRestoreBytes);
            kill(child, SIGCONT);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        } else {
            // Restored at the stop that did not happen, and again as the child ends.
            EXPECT_EQ(pty.output(), kRestoreBytes + kRestoreBytes);
        }
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
}  // namespace schul
