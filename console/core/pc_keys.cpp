// The PC keyboard: a key's Key string with a modifier, and the key a Key string comes from.
#include "pc_keys.h"

namespace schul {
namespace {

// The order decides between equal codes: Home has 71 in all four places, so trying none first
// returns it as Home alone.
constexpr Modifier kModifiers[] = {Modifier::none, Modifier::shift, Modifier::ctrl, Modifier::alt};

// Ctrl and a letter: 1 for A ... 26 for Z.
char controlCharacterOf(const PcKey& letter) {
    return static_cast<char>(letter.character - 'a' + 1);
}

std::optional<PcKeyPress> keyWithoutCharacter(int code) {
    for (const PcKey& key : kPcKeys) {
        if (key.typesCharacter()) {
            if (key.isLetter() && key.scanCode == code) return PcKeyPress{&key, Modifier::alt};
            // Code 0 would match here the shiftedCode 0 of Esc, the table's first key; pcKeyOf
            // keeps it out.
            if (key.shiftedCode == code) return PcKeyPress{&key, Modifier::shift};
            continue;
        }
        for (const Modifier m : kModifiers)
            if (key.codes.with(m) == code) return PcKeyPress{&key, m};
    }
    return std::nullopt;
}

std::optional<PcKeyPress> keyWithCharacter(char character) {
    // Plain characters are sought through the whole table before the Ctrl letters, because some
    // coincide: 8 is Backspace and Ctrl-H, 9 Tab and Ctrl-I, 13 Enter and Ctrl-M. Such a string
    // comes back as the plain key.
    for (const PcKey& key : kPcKeys)
        if (key.typesCharacter() && key.character == character)
            return PcKeyPress{&key, Modifier::none};
    for (const PcKey& key : kPcKeys) {
        if (!key.isLetter()) continue;
        if (character == key.character - 'a' + 'A') return PcKeyPress{&key, Modifier::shift};
        if (character == controlCharacterOf(key)) return PcKeyPress{&key, Modifier::ctrl};
    }
    return std::nullopt;
}

}  // namespace

std::string keyString(const PcKey& key, Modifier modifier) {
    if (!key.typesCharacter()) return scanCodeKey(key.codes.with(modifier));
    // Tab with Ctrl or Alt passes this test and gives its plain character below.
    if (key.shiftedCode && modifier == Modifier::shift) return scanCodeKey(key.shiftedCode);
    if (!key.isLetter()) return std::string(1, key.character);
    switch (modifier) {
        case Modifier::shift:
            return std::string(1, static_cast<char>(key.character - 'a' + 'A'));
        case Modifier::ctrl:
            return std::string(1, controlCharacterOf(key));
        case Modifier::alt:
            return scanCodeKey(key.scanCode);
        case Modifier::none:
            break;
    }
    return std::string(1, key.character);
}

std::optional<PcKeyPress> pcKeyOf(std::string_view keyString) {
    if (keyString.size() == 1 && keyString[0] != '\0') return keyWithCharacter(keyString[0]);
    // The cast keeps the codes of F11 and F12, 133 to 140, from turning negative where char is
    // signed and so matching no key.
    if (keyString.size() == 2 && keyString[0] == '\0' && keyString[1] != '\0')
        return keyWithoutCharacter(static_cast<unsigned char>(keyString[1]));
    return std::nullopt;
}

}  // namespace schul
