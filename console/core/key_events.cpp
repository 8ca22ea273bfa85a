// Key events of the Windows console to PC Key strings: tables by virtual key.
#include "key_events.h"

#include <algorithm>
#include <iterator>

#include "cp437.h"
#include "keys.h"

namespace schul {
namespace {

// A key without a character and its PC scan codes alone and with Shift, Ctrl or Alt.
struct PcKey {
    std::uint16_t virtualKey;
    int plain, shift, ctrl, alt;
};

constexpr PcKey kCharacterlessKeys[] = {
    {vk::kF1, 59, 84, 94, 104},      {vk::kF1 + 1, 60, 85, 95, 105},
    {vk::kF1 + 2, 61, 86, 96, 106},  {vk::kF1 + 3, 62, 87, 97, 107},
    {vk::kF1 + 4, 63, 88, 98, 108},  {vk::kF1 + 5, 64, 89, 99, 109},
    {vk::kF1 + 6, 65, 90, 100, 110}, {vk::kF1 + 7, 66, 91, 101, 111},
    {vk::kF1 + 8, 67, 92, 102, 112}, {vk::kF10, 68, 93, 103, 113},
    {vk::kF11, 133, 135, 137, 139},  {vk::kF12, 134, 136, 138, 140},
    {vk::kHome, 71, 71, 71, 71},     {vk::kUp, 72, 72, 72, 72},
    {vk::kPrior, 73, 73, 73, 73},    {vk::kLeft, 75, 75, 75, 75},
    {vk::kRight, 77, 77, 77, 77},    {vk::kEnd, 79, 79, 79, 79},
    {vk::kDown, 80, 80, 80, 80},     {vk::kNext, 81, 81, 81, 81},
    {vk::kInsert, 82, 82, 82, 82},   {vk::kDelete, 83, 83, 83, 83},
};

// Keys whose character the console may leave out (Escape does so under wine).
constexpr struct {
    std::uint16_t virtualKey;
    char character;
} kControlCharacterKeys[] = {{vk::kEscape, 27}, {vk::kReturn, 13}, {vk::kTab, 9}, {vk::kBack, 8}};

// Keys that are no key of their own: modifiers, locks, the Windows keys, an input method's.
constexpr std::uint16_t kNoKeys[] = {vk::kShift,   vk::kControl, vk::kMenu,      vk::kCapital,
                                     vk::kNumLock, vk::kScroll,  vk::kLeftWin,   vk::kRightWin,
                                     vk::kApps,    vk::kPause,   vk::kProcessKey};

bool isModifierOrLock(std::uint16_t virtualKey) {
    return std::find(std::begin(kNoKeys), std::end(kNoKeys), virtualKey) != std::end(kNoKeys) ||
           (virtualKey >= vk::kLeftShift && virtualKey <= vk::kRightMenu);
}

bool altHeld(std::uint32_t state) {
    return (state & (keystate::kLeftAlt | keystate::kRightAlt)) != 0;
}
bool ctrlHeld(std::uint32_t state) {
    return (state & (keystate::kLeftCtrl | keystate::kRightCtrl)) != 0;
}
bool shiftHeld(std::uint32_t state) {
    return (state & keystate::kShift) != 0;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

std::string characterKey(char16_t character) {
    const int byte = cp437FromUnicode(character);
    return byte < 0 ? kUnknownKey : std::string(1, static_cast<char>(byte));
}

std::optional<std::string> characterlessKey(const KeyEvent& event) {
    for (const PcKey& key : kCharacterlessKeys) {
        if (key.virtualKey != event.virtualKey) continue;
        const std::uint32_t state = event.controlKeys;
        const int code = altHeld(state)     ? key.alt
                         : ctrlHeld(state)  ? key.ctrl
                         : shiftHeld(state) ? key.shift
                                            : key.plain;
        return scanCodeKey(code);
    }
    for (const auto& key : kControlCharacterKeys)
        if (key.virtualKey == event.virtualKey) return std::string(1, key.character);
    if (ctrlHeld(event.controlKeys) &&
        (event.virtualKey == vk::k2 || event.virtualKey == vk::kSpace))
        return scanCodeKey(3);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> keyFromEvent(const KeyEvent& event) {
    if (isModifierOrLock(event.virtualKey) || isHighSurrogate(event.character)) return std::nullopt;
    const std::uint32_t state = event.controlKeys;
    const bool alt = altHeld(state) && !ctrlHeld(state);  // Ctrl and Alt together is AltGr
    if (alt && event.virtualKey >= vk::kA && event.virtualKey <= vk::kZ)
        return scanCodeKey(event.scanCode);
    if (event.character != 0) return alt ? kUnknownKey : characterKey(event.character);
    if (auto key = characterlessKey(event)) return key;
    return kUnknownKey;
}

}  // namespace schul
