// Key events of the Windows console to PC Key strings. Pure: a function of what one input record
// holds (virtual key, scan code, character, modifier state), so its table is tested everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace schul {

// The Windows values of the virtual key codes and control key state bits used here, spelled out
// so that this file needs no Windows header.
namespace vk {
inline constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kClear = 0x0C, kReturn = 0x0D,
                               kShift = 0x10, kControl = 0x11, kMenu = 0x12, kPause = 0x13,
                               kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21,
                               kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
                               kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E,
                               k2 = 0x32, kA = 0x41, kZ = 0x5A, kLeftWin = 0x5B, kRightWin = 0x5C,
                               kApps = 0x5D, kF1 = 0x70, kF10 = 0x79, kF11 = 0x7A, kF12 = 0x7B,
                               kNumLock = 0x90, kScroll = 0x91, kLeftShift = 0xA0,
                               kRightMenu = 0xA5, kProcessKey = 0xE5;
}  // namespace vk

namespace keystate {
inline constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002, kRightCtrl = 0x0004,
                               kLeftCtrl = 0x0008, kShift = 0x0010;
}  // namespace keystate

// One key-down record of the console's input buffer.
struct KeyEvent {
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    char16_t character = 0;  // UTF-16 code unit; 0 for a key without a character
    std::uint32_t controlKeys = 0;
};

// The Key string of a key pressed, as the PC keyboard gives it:
// - a character that code page 437 has gives its byte (ASCII and control characters as they
//   are: Enter 13, Tab 9, Backspace 8, Ctrl+letter 1..26), one it lacks NUL NUL;
// - Alt and a letter gives NUL and the key's scan code; Alt with any other character NUL NUL.
//   Ctrl and Alt together is AltGr, which types the character it gives;
// - keys without a character by virtual key: F1..F10 alone and with Shift, Ctrl, Alt (ranked
//   Alt before Ctrl before Shift), F11, F12, the cursor and editing keys with any modifier,
//   Escape (which may come without its character), Ctrl-2 and Ctrl-Space as NUL 3;
// - any other key NUL NUL.
// Nothing for a press that is no key of its own: a modifier or lock key alone, the first half
// of a character beyond the 16-bit range (the second half is the key), an input method's keys.
std::optional<std::string> keyFromEvent(const KeyEvent& event);

}  // namespace schul
