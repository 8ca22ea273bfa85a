// The console's modes and Ctrl-C: the modes set while a program holds the console, the one
// restore that every way out runs, and what Ctrl-C and Ctrl-Break do, by who holds the console.
#pragma once

#include <windows.h>

#include <mutex>

namespace schul {

// Who holds the console; it decides what Ctrl-C does.
enum class ConsoleOwner {
    program,  // this program: Ctrl-C restores the console and ends it
    child,    // a child it waits for: Ctrl-C is the child's, the program ends after it if it did
    nobody,   // handed on (ending, or waiting for the program that replaced it): Ctrl-C is
              // for whoever holds the console now
};

// The exit code of a program that Ctrl-C ended, as Windows gives it.
inline constexpr DWORD kInterruptedExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// Owns the console's modes and the program's Ctrl-C handler. Ctrl-C ends a program that holds
// the console as F10 in the menu does: the window cleared, the cursor at its top left. One per
// process (the handler reaches it through the one process-wide record it may use).
class ConsoleGuard {
public:
    // Saves the modes, the cursor's look and the text attributes of the console on `input` and
    // `output`, and installs the handler. Throws std::runtime_error when they are no console.
    ConsoleGuard(HANDLE input, HANDLE output);
    ~ConsoleGuard();
    ConsoleGuard(const ConsoleGuard&) = delete;
    ConsoleGuard& operator=(const ConsoleGuard&) = delete;

    // The program takes the console: key records with Ctrl-C as a signal and window size
    // events, `outputMode` for the output, the cursor hidden.
    void take(DWORD outputMode);
    // The modes, cursor and attributes as found. Idempotent: after the first call (or while the
    // program does not hold the console) it does nothing.
    void restore();
    // Restores, then gives the console to `next`.
    void handOver(ConsoleOwner next);
    ConsoleOwner owner() const;

    // Whether the restore also blanks the window and puts the cursor at its top left: while it
    // shows the notice, and at an end by Ctrl-C (which always clears).
    void setClearOnRestore(bool clear);

    DWORD foundOutputMode() const { return outputMode_; }
    // Held by every write to the console, so that the handler's restore never lands inside one.
    std::mutex& outputLock() { return output_; }

    // What the handler does with a control event; true when the event is handled.
    bool onControlEvent(DWORD event);
    // Whether Ctrl-C or Ctrl-Break reached the program while a child held the console, within
    // `window` before now (each child of the console gets its own, and ends by it or not).
    bool interruptedWhileChildRan(DWORD window) const;

private:
    void restoreLocked(bool clear);
    void clearWindow();

    const HANDLE input_, output_handle_;
    DWORD inputMode_ = 0, outputMode_ = 0;
    CONSOLE_CURSOR_INFO cursor_{};
    WORD attributes_ = 0x07;
    std::mutex output_;
    mutable std::mutex state_;
    ConsoleOwner owner_ = ConsoleOwner::nobody;
    bool modesSet_ = false;
    bool childInterrupted_ = false;
    ULONGLONG childInterruptedAt_ = 0;  // GetTickCount64 of the last one
    bool clearOnRestore_ = false;
};

}  // namespace schul
