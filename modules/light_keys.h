// Lichterlesen's keys: the levels and the keys a light can fall on, the keys that count for a
// light, and the German names a light is called by, made from the keyboard picture's names.
// Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keyboard_layout.h"

namespace schul::lights {

// The levels, in the order a pupil takes them: 1 letters and umlauts, 2 digits, 3 special keys,
// 4 all of them mixed.
inline constexpr int kLevels = 4;

struct Level {
    int number;
    std::string_view title;  // code page 437
};
// Level 1..kLevels.
const Level& levelOf(int number);

// The Key strings of the keys a light of that level can fall on, each key once (a letter by its
// small letter). F10 is never among them: it is the way back to the menu.
std::vector<std::string> keysOfLevel(int number);

// Whether the key types a letter (an umlaut and ß included) or a digit: the keys a pupil reads
// off the keyboard by their labels.
bool isLetterOrDigit(std::string_view key);

// Whether a pressed key is the key of the light: a letter's key types it small or, with Shift,
// as a capital (a terminal sees Shift only that way), so either counts.
bool isKeyOf(std::string_view light, std::string_view pressed);

// A key's German name with its article (code page 437): "die Taste K", "die Ziffer 7",
// "die Leertaste", "der Pfeil nach links", "die Taste Bild ab", "die Taste F5".
std::string nameOf(const keyboard::Key& key);
// The same for the key of the full keyboard picture that gives the Key string; empty for none.
std::string nameOf(std::string_view key);

// The name as it follows "neben" (code page 437): a letter "dem L", any other key its name with
// the article for the dative ("der Ziffer 7", "der Leertaste", "dem Pfeil nach oben").
std::string besideName(const keyboard::Key& key);

}  // namespace schul::lights
