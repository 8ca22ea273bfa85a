// The terminal's modes and signals: raw mode, the one restore that every way out runs, and the
// signals that end, stop, resume or resize the program.
#pragma once

#include <signal.h>
#include <termios.h>

#include <vector>

namespace schul {

// Raw mode made from the modes the program found: no line editing, no echo, no flow control, no
// output processing, reads that return at once; Ctrl-C, Ctrl-\ and Ctrl-Z still raise their
// signals. The terminal's CR-to-NL mapping stays as found (the key decoder reads NL as Enter).
termios rawModes(const termios& saved);

// The largest signal number of this system, real-time signals included.
int lastSignal();
// Whether `action` is a handler, not a default or ignoring action.
bool isHandler(const struct sigaction& action);

// Whether the end by `sig` leaves the screen cleared with the cursor at the top left, as F10 in
// the menu does: the interrupt, the end and the hang-up (where the terminal is still there).
// Other signals (a quit, a fault) leave what the program showed.
bool endsLikeF10(int sig);

// Who holds the terminal; it decides what a signal does.
enum class TerminalOwner {
    program,  // this program: a signal that ends or stops it restores the terminal first
    child,    // a child it waits for: Ctrl-C and Ctrl-\ are the child's, the program stays;
              // SIGTERM and SIGHUP are for the program to pass on to the child
    nobody,   // handed back (ending, or about to be replaced): signals take their default action
};

// Signals that the main flow has to act on, learnt through the self-pipe.
struct SignalEvents {
    bool resized = false;    // SIGWINCH: read the size again, paint everything
    bool continued = false;  // SIGCONT: raw mode again, paint everything
};

// Owns the terminal's modes and the program's signal handlers. One per process (the handlers
// reach its saved modes and self-pipe through the one process-wide record they may use).
//
// Every signal that would end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, a fault such as
// SIGSEGV, SIGUSR1, SIGALRM, a real-time signal, ...) restores the terminal (cleared where it
// ends like F10), then takes its default action, so the exit status says which signal ended it; a
// fault's handler runs on a stack of its own. SIGTSTP restores and stops; SIGCONT and SIGWINCH only
// write to the self-pipe. Handlers do nothing but write, tcsetattr and re-raise. A program in the
// background leaves the terminal to the job in the foreground.
class TerminalGuard {
public:
    // Saves the modes of the terminal on `modesFd` (the keyboard's side) and installs the
    // handlers; the restore bytes go to `outputFd`. Throws std::system_error when `modesFd` is
    // no terminal or a guard already exists.
    TerminalGuard(int modesFd, int outputFd);
    // Restores the terminal if the program holds it and puts the previous handlers back.
    ~TerminalGuard();
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // The program takes the terminal: raw mode.
    void enterRaw();
    // The saved modes, colours reset, cursor shown. Idempotent: after the first call (or while
    // raw mode is not set) it writes nothing.
    void restore();
    // Restores, then gives the terminal to `next` (a child, or nobody before exec or the end).
    void handOver(TerminalOwner next);

    // Whether the restore also clears the terminal: while it shows the size notice.
    void setClearOnRestore(bool clear);

    bool isRaw() const;
    TerminalOwner owner() const;
    const termios& savedModes() const;

    // Readable when signal events wait; `takeSignals` collects them without waiting.
    int signalDescriptor() const;
    SignalEvents takeSignals();
    // The ending signal that came while a child held the terminal, to pass on to it; 0 if none.
    int takeSignalToPassOn();

private:
    struct PreviousHandler {
        int signal = 0;
        struct sigaction action {};
    };
    std::vector<PreviousHandler> previous_;  // the handlers in force before, put back at the end
};

// For an end that cannot go through the program's objects (an exception nobody caught, on any
// thread): the restore a signal's end does, without locks, and where the program's picture was
// shown, a blank line below it for the message that follows.
void restoreForFatalMessage();

}  // namespace schul
