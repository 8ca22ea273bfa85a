// Lichterlesen as a test pupil reads it: the light that is on, by the name on its line (the
// tests' own table of the German names), its number, whether the hint is shown, and the Key
// string of the key it names.
#pragma once

#include <optional>
#include <string>

#include "screen.h"

namespace schul::test {

inline constexpr int kLightLineRow = 6;  // the line that names the light
inline constexpr int kLightStatusRow = 4;

struct ShownLight {
    // The key: a character as typed (UTF-8: "k", "ä", "7"), or the PC key table's name of a key
    // without one or with a control character ("Space", "Enter", "Home", "Left", "F5").
    std::string key;
    std::string name;   // as shown (UTF-8): "die Taste K"
    bool hint = false;  // the line says where the key is
    int number = 0;     // 1..20, from "Licht  3 von 20"
    bool lit = false;   // its key lit in the keyboard picture (not in a blinking light's dark)
};

// The light on the round's screen; nothing on any other screen, for a name not in the table, or
// while the picture lights another key than the one named (a screen half drawn).
std::optional<ShownLight> lightOn(const ScreenModel& screen);

// The Key string of ShownLight::key (a character in code page 437).
std::string keyStringOf(const std::string& key);

// Whether the screen is the result screen.
bool showsLightsResult(const ScreenModel& screen);

}  // namespace schul::test
