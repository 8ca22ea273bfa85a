// Lichterlesen's levels, its keys and their German names.
#include "light_keys.h"

#include <array>

#include "console.h"

namespace schul::lights {
namespace {

// Maps a level number to the Key strings a light can fall on, judges whether a pressed key counts
// for a light, and builds German names with their article. Key strings are code page 437 text, and
// a letter is held by its small form; isSmallLetter and isDigit sort the strings for both matching
// and naming. Naming a Key string finds its key in the full layout and then names that key, and
// besideName turns such a name into the dative. The tables are constant, so no call depends on an
// earlier one.
constexpr std::array kLevelTable = {
    Level{1, "Buchstaben und Umlaute"},
    Level{2, "Ziffern"},
    Level{3, "Sondertasten"},
    Level{4, "Alles gemischt"},
};

// The umlauts and sharp s of code page 437: small, capital (ß has none).
struct Umlaut {
    // ß carries itself as its capital, so capitalOf gives it back unchanged and isKeyOf needs no
    // separate case for it.
    char small, capital;
};
constexpr std::array kUmlauts = {Umlaut{'\x84', '\x8E'}, Umlaut{'\x94', '\x99'},
                                 Umlaut{'\x81', '\x9A'}, Umlaut{'\xE1', '\xE1'}};

// The special keys a light can fall on, by their names in the PC key table.
constexpr std::array<std::string_view, 24> kSpecialKeys = {
    "Space", "Enter",  "Backspace", "Tab", "Esc",  "Insert", "Delete", "Home",
    "End",   "PageUp", "PageDown",  "Up",  "Down", "Left",   "Right",  "F1",
    "F2",    "F3",     "F4",        "F5",  "F6",   "F7",     "F8",     "F9",
};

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

// Keeps the order of kSpecialKeys. A name that kPcKeys does not have adds no key and raises no
// error.
std::vector<std::string> specialKeys() {
    std::vector<std::string> keys;
    for (const std::string_view name : kSpecialKeys)
        for (const PcKey& key : kPcKeys)
            if (key.name == name) keys.push_back(keyString(key));
    return keys;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

const Level& levelOf(int number) {
    // Level 1 is row 0. A number outside the table throws std::out_of_range; 0 does too, since -1
    // becomes a huge index.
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
    // Any number but 1 to 3 ends up here: 30 letters, 10 digits, then the special keys.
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
    // light[0] is read only after isSmallLetter has found exactly one byte. For "k" both "k" and
    // "K" count; a digit or special key must match exactly.
    return isSmallLetter(light) && pressed.size() == 1 && pressed[0] == capitalOf(light[0]);
}

// The picture names a key by what one calls it ("Leertaste", "Pfeil nach links", "Bild ab"),
// or leaves the name to its label ("K", "F5"): the article goes with what the name ends in.
std::string nameOf(const keyboard::Key& key) {
    if (isSmallLetter(key.keyString)) return "die Taste " + key.label;
    if (isDigit(key.keyString)) return "die Ziffer " + key.label;
    const std::string& name = key.name.empty() ? key.label : key.name;
    if (name.starts_with("Pfeil ")) return "der " + name;
    if (endsWith(name, "taste") || endsWith(name, "Taste")) return "die " + name;
    return "die Taste " + name;
}

std::string nameOf(std::string_view key) {
    const keyboard::Key* pictured = keyboard::fullLayout().keyGiving(key);
    return pictured != nullptr ? nameOf(*pictured) : std::string();
}

std::string besideName(const keyboard::Key& key) {
    if (isSmallLetter(key.keyString)) return "dem " + key.label;
    const std::string name = nameOf(key);
    if (name.starts_with("der ")) return "dem " + name.substr(4);
    // Both articles take four characters with their space, so substr(4) leaves the noun: "die
    // Leertaste" becomes "der Leertaste".
    return "der " + name.substr(4);
}

}  // namespace schul::lights
