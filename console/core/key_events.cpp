// Key events of the Windows console to PC Key strings: tables by virtual key.
#include "key_events.h"

#include <algorithm>
#include <iterator>

#include "cp437.h"
#include "pc_keys.h"

namespace schul {
namespace {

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

// The key of the PC keyboard of a virtual key, among those the console may give without a
// character: the keys without one, and those whose character the console may leave out (Escape
// does so under wine).
const PcKey* keyOfVirtualKey(std::uint16_t virtualKey) {
    for (const PcKey& key : kPcKeys)
        if (key.virtualKey == virtualKey && (!key.typesCharacter() || key.typesControlCharacter()))
            return &key;
    return nullptr;
}

bool isLetterKey(std::uint16_t virtualKey) {
    return std::any_of(std::begin(kPcKeys), std::end(kPcKeys), [&](const PcKey& key) {
        return key.isLetter() && key.virtualKey == virtualKey;
    });
}

std::optional<std::string> characterlessKey(const KeyEvent& event) {
    const std::uint32_t state = event.controlKeys;
    if (const PcKey* key = keyOfVirtualKey(event.virtualKey))
        return keyString(*key,
                         strongestModifier(shiftHeld(state), ctrlHeld(state), altHeld(state)));
    if (ctrlHeld(state) && (event.virtualKey == vk::k2 || event.virtualKey == vk::kSpace))
        return scanCodeKey(kCtrl2Code);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> keyFromEvent(const KeyEvent& event) {
    if (isModifierOrLock(event.virtualKey) || isHighSurrogate(event.character)) return std::nullopt;
    const std::uint32_t state = event.controlKeys;
    const bool alt = altHeld(state) && !isAltGr(ctrlHeld(state), altHeld(state));
    // By the place the console reports, which is the key's whatever the layout.
    if (alt && isLetterKey(event.virtualKey)) return scanCodeKey(event.scanCode);
    // A key whose character has a Key string of its own with Shift (Shift-Tab, the back tab).
    const PcKey* key = keyOfVirtualKey(event.virtualKey);
    if (key && key->shiftedCode &&
        strongestModifier(shiftHeld(state), ctrlHeld(state), altHeld(state)) == Modifier::shift)
        return keyString(*key, Modifier::shift);
    if (event.character != 0) return alt ? kUnknownKey : characterKey(event.character);
    if (auto key = characterlessKey(event)) return key;
    return kUnknownKey;
}

}  // namespace schul
