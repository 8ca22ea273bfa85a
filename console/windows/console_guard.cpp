// The console's modes and the Ctrl-C handler.
#include "console_guard.h"

#include <atomic>
#include <stdexcept>

namespace schul {
namespace {

std::atomic<ConsoleGuard*> theGuard{nullptr};

BOOL WINAPI controlHandler(DWORD event) {
    ConsoleGuard* guard = theGuard.load();
    return guard != nullptr && guard->onControlEvent(event) ? TRUE : FALSE;
}

// Key records only: no line editing, no echo, no mouse; Ctrl-C stays a signal, resizing comes as
// a record. Quick edit and insert mode are left as they are (no extended flags given).
constexpr DWORD kInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;

}  // namespace

ConsoleGuard::ConsoleGuard(HANDLE input, HANDLE output) : input_(input), output_handle_(output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleMode(input_, &inputMode_) || !GetConsoleMode(output_handle_, &outputMode_) ||
        !GetConsoleCursorInfo(output_handle_, &cursor_) ||
        !GetConsoleScreenBufferInfo(output_handle_, &info))
        throw std::runtime_error("console modes");
    attributes_ = info.wAttributes;
    ConsoleGuard* none = nullptr;
    if (!theGuard.compare_exchange_strong(none, this))
        throw std::logic_error("a console guard exists already");
    SetConsoleCtrlHandler(controlHandler, TRUE);
}

ConsoleGuard::~ConsoleGuard() {
    restore();
    SetConsoleCtrlHandler(controlHandler, FALSE);
    theGuard.store(nullptr);
}

void ConsoleGuard::take(DWORD outputMode) {
    std::lock_guard output(output_);
    SetConsoleMode(input_, kInputMode);
    SetConsoleMode(output_handle_, outputMode);
    CONSOLE_CURSOR_INFO hidden = cursor_;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(output_handle_, &hidden);
    std::lock_guard state(state_);
    owner_ = ConsoleOwner::program;
    modesSet_ = true;
}

void ConsoleGuard::restore() {
    std::lock_guard output(output_);
    restoreLocked(false);
}

void ConsoleGuard::restoreLocked(bool clear) {
    std::lock_guard state(state_);
    if (!modesSet_) return;
    modesSet_ = false;
    if (clear || clearOnRestore_) clearWindow();
    SetConsoleTextAttribute(output_handle_, attributes_);
    SetConsoleCursorInfo(output_handle_, &cursor_);
    SetConsoleMode(output_handle_, outputMode_);
    SetConsoleMode(input_, inputMode_);
}

// Every row of the buffer down to the window's last, whole (the buffer may be wider than the
// window), in the attributes found; the screen is at the top left of the buffer.
void ConsoleGuard::clearWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_handle_, &info)) return;
    const DWORD cells =
        static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.srWindow.Bottom + 1);
    DWORD written = 0;
    FillConsoleOutputCharacterW(output_handle_, L' ', cells, COORD{0, 0}, &written);
    FillConsoleOutputAttribute(output_handle_, attributes_, cells, COORD{0, 0}, &written);
    SetConsoleCursorPosition(output_handle_, COORD{0, 0});
}

void ConsoleGuard::handOver(ConsoleOwner next) {
    restore();
    std::lock_guard state(state_);
    owner_ = next;
    childInterrupted_ = false;
}

bool ConsoleGuard::interruptedWhileChildRan(DWORD window) const {
    std::lock_guard state(state_);
    return childInterrupted_ && GetTickCount64() - childInterruptedAt_ <= window;
}

ConsoleOwner ConsoleGuard::owner() const {
    std::lock_guard state(state_);
    return owner_;
}

void ConsoleGuard::setClearOnRestore(bool clear) {
    std::lock_guard state(state_);
    clearOnRestore_ = clear;
}

// Runs on a thread of its own. Ctrl-C and Ctrl-Break end a program that holds the console, the
// console restored and cleared first (the output lock is kept to the end, so nothing is written
// after the restore); a child's or successor's Ctrl-C is theirs. Closing the window, logging off
// and shutting down take the system's default way.
bool ConsoleGuard::onControlEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return false;
    const ConsoleOwner holder = owner();
    if (holder == ConsoleOwner::child) {
        std::lock_guard state(state_);
        childInterrupted_ = true;
        childInterruptedAt_ = GetTickCount64();
    }
    if (holder != ConsoleOwner::program) return true;
    output_.lock();
    restoreLocked(true);
    ExitProcess(kInterruptedExitCode);
}

}  // namespace schul
