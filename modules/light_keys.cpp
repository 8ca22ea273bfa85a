// Lichterlesen's levels, its keys and their German names.
#include "light_keys.h"

#include <array>

#include "console.h"

namespace schul::lights {
namespace {

constexpr std::array kLevelTable = {
    Level{1, "Buchstaben und Umlaute"},
    Level{2, "Ziffern"},
    Level{3, "Sondertasten"},
    Level{4, "Alles gemischt"},
};

// The umlauts and sharp s of code page 437: small, capital (ß has none).
struct Umlaut {
    char small, capital;
};
constexpr std::array kUmlauts = {Umlaut{'\x84', '\x8E'}, Umlaut{'\x94', '\x99'},
                                 Umlaut{'\x81', '\x9A'}, Umlaut{'\xE1', '\xE1'}};

// The special keys a light can fall on, by their name in the PC key table, with their German
// names (UTF-8 here, code page 437 when asked for).
struct SpecialKey {
    std::string_view pcName;
    std::string_view name;
};
constexpr std::array kSpecialKeys = {
    SpecialKey{"Space", "die Leertaste"},
    SpecialKey{"Enter", "die Eingabetaste"},
    SpecialKey{"Backspace", "die Rücktaste"},
    SpecialKey{"Tab", "die Tabulatortaste"},
    SpecialKey{"Esc", "die Taste Esc"},
    SpecialKey{"Insert", "die Taste Einfg"},
    SpecialKey{"Delete", "die Taste Entf"},
    SpecialKey{"Home", "die Taste Pos1"},
    SpecialKey{"End", "die Taste Ende"},
    SpecialKey{"PageUp", "die Taste Bild auf"},
    SpecialKey{"PageDown", "die Taste Bild ab"},
    SpecialKey{"Up", "der Pfeil nach oben"},
    SpecialKey{"Down", "der Pfeil nach unten"},
    SpecialKey{"Left", "der Pfeil nach links"},
    SpecialKey{"Right", "der Pfeil nach rechts"},
    SpecialKey{"F1", "die Taste F1"},
    SpecialKey{"F2", "die Taste F2"},
    SpecialKey{"F3", "die Taste F3"},
    SpecialKey{"F4", "die Taste F4"},
    SpecialKey{"F5", "die Taste F5"},
    SpecialKey{"F6", "die Taste F6"},
    SpecialKey{"F7", "die Taste F7"},
    SpecialKey{"F8", "die Taste F8"},
    SpecialKey{"F9", "die Taste F9"},
};

std::string keyStringOf(std::string_view pcName) {
    for (const PcKey& key : kPcKeys)
        if (key.name == pcName) return keyString(key);
    return {};
}

const SpecialKey* specialKeyOf(std::string_view key) {
    for (const SpecialKey& special : kSpecialKeys)
        if (keyStringOf(special.pcName) == key) return &special;
    return nullptr;
}

bool isSmallLetter(std::string_view key) {
    if (key.size() != 1) return false;
    if (key[0] >= 'a' && key[0] <= 'z') return true;
    for (const Umlaut& u : kUmlauts)
        if (key[0] == u.small) return true;
    return false;
}

char capitalOf(char small) {
    if (small >= 'a' && small <= 'z') return static_cast<char>(small - 'a' + 'A');
    for (const Umlaut& u : kUmlauts)
        if (small == u.small) return u.capital;
    return small;
}

bool isDigit(std::string_view key) {
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

std::vector<std::string> letters() {
    std::vector<std::string> keys;
    for (char c = 'a'; c <= 'z'; ++c) keys.emplace_back(1, c);
    for (const Umlaut& u : kUmlauts) keys.emplace_back(1, u.small);
    return keys;
}

std::vector<std::string> digits() {
    std::vector<std::string> keys;
    for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
    return keys;
}

std::vector<std::string> specialKeys() {
    std::vector<std::string> keys;
    for (const SpecialKey& special : kSpecialKeys) keys.push_back(keyStringOf(special.pcName));
    return keys;
}

}  // namespace

const Level& levelOf(int number) {
    return kLevelTable.at(static_cast<std::size_t>(number - 1));
}

std::vector<std::string> keysOfLevel(int number) {
    switch (number) {
        case 1:
            return letters();
        case 2:
            return digits();
        case 3:
            return specialKeys();
        default:
            break;
    }
    std::vector<std::string> all = letters();
    for (auto* more : {digits, specialKeys}) {
        const std::vector<std::string> keys = more();
        all.insert(all.end(), keys.begin(), keys.end());
    }
    return all;
}

bool isLetterOrDigit(std::string_view key) {
    return isSmallLetter(key) || isDigit(key);
}

bool isKeyOf(std::string_view light, std::string_view pressed) {
    if (pressed == light) return true;
    return isSmallLetter(light) && pressed.size() == 1 && pressed[0] == capitalOf(light[0]);
}

std::string nameOf(std::string_view key) {
    if (isSmallLetter(key)) return "die Taste " + std::string(1, capitalOf(key[0]));
    if (isDigit(key)) return "die Ziffer " + std::string(key);
    if (const SpecialKey* special = specialKeyOf(key)) return cp437FromUtf8(special->name);
    return {};
}

std::string besideName(std::string_view key, std::string_view label) {
    if (isSmallLetter(key)) return "dem " + std::string(1, capitalOf(key[0]));
    std::string name = nameOf(key);
    if (name.empty()) name = "die Taste " + std::string(label);
    if (name.starts_with("die ")) return "der " + name.substr(4);
    return "dem " + name.substr(4);  // "der Pfeil ..."
}

}  // namespace schul::lights
