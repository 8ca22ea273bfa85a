// The keyboard in the Windows console.
#include "keyboard.h"

#include "key_events.h"

namespace schul {
namespace {

// How often a program whose window is too small looks at the window's size again.
constexpr DWORD kSizePollMs = 100;

KeyEvent eventOf(const KEY_EVENT_RECORD& record) {
    return {record.wVirtualKeyCode, record.wVirtualScanCode,
            static_cast<char16_t>(record.uChar.UnicodeChar), record.dwControlKeyState};
}

}  // namespace

std::optional<std::string> Keyboard::take() {
    // After a record with a repeat count of 3, the first call returns the key and leaves 2 here,
    // so the next two calls are answered without reading the console buffer.
    if (repeats_ > 0) {
        --repeats_;
        return repeated_;
    }
    while (!lost_) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input_, &waiting)) {
            lost_ = true;
            break;
        }
        // ReadConsoleInputW blocks on an empty buffer, so the count is checked before each read;
        // this is what lets take() return at once when nothing waits.
        if (waiting == 0) break;
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(input_, &record, 1, &got) || got != 1) {
            lost_ = true;
            break;
        }
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        const auto key = keyFromEvent(eventOf(record.Event.KeyEvent));
        if (!key) continue;
        repeats_ =
            record.Event.KeyEvent.wRepeatCount > 1 ? record.Event.KeyEvent.wRepeatCount - 1 : 0;
        repeated_ = *key;
        return key;
    }
    return std::nullopt;
}

void Keyboard::wait(bool forKeys, DWORD limitMs) {
    // Repeats still owed are no longer in the console buffer, so waiting on the handle could block
    // although take() has a key ready.
    if (repeats_ > 0) return;
    if (!forKeys) {
        Sleep(limitMs < kSizePollMs ? limitMs : kSizePollMs);
        return;
    }
    // Any record ends this wait, a key release too, so take() may still return nothing afterwards.
    if (WaitForSingleObject(input_, limitMs) == WAIT_FAILED) lost_ = true;
}

}  // namespace schul
