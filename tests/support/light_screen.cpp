// Lichterlesen's round screen read back: the tests' own table of the keys' German names.
#include "light_screen.h"

#include <array>
#include <string_view>

#include "cp437.h"
#include "keyboard_picture.h"
#include "pc_keys.h"
#include "text.h"

namespace schul::test {
namespace {

// Reads a light back from the screen in steps: the status row gives its number, the light's line
// its name, the table or the letter rules the key, and the keyboard layout the place in the
// picture where that key is lit. lightOn runs these steps and gives nothing as soon as one fails.
// Screen rows are turned from code page 437 into UTF-8 before they are compared.
struct NamedKey {
    std::string_view name, key;
};
constexpr std::array kNamedKeys = {
    NamedKey{"die Leertaste", "Space"},         NamedKey{"die Eingabetaste", "Enter"},
    NamedKey{"die Rücktaste", "Backspace"},     NamedKey{"die Tabulatortaste", "Tab"},
    NamedKey{"die Esc-Taste", "Esc"},           NamedKey{"die Taste Einfg", "Insert"},
    NamedKey{"die Taste Entf", "Delete"},       NamedKey{"die Taste Pos1", "Home"},
    NamedKey{"die Taste Ende", "End"},          NamedKey{"die Taste Bild auf", "PageUp"},
    NamedKey{"die Taste Bild ab", "PageDown"},  NamedKey{"der Pfeil nach oben", "Up"},
    NamedKey{"der Pfeil nach unten", "Down"},   NamedKey{"der Pfeil nach links", "Left"},
    NamedKey{"der Pfeil nach rechts", "Right"},
};

// The small letter of a capital (UTF-8), ß as it is.
std::string smallLetter(std::string_view capital) {
    // An umlaut takes two bytes in UTF-8, so this test takes A to Z only.
    if (capital.size() == 1 && capital[0] >= 'A' && capital[0] <= 'Z')
        return std::string(1, static_cast<char>(capital[0] - 'A' + 'a'));
    for (const auto& [big, small] : {std::pair{"Ä", "ä"}, {"Ö", "ö"}, {"Ü", "ü"}, {"ß", "ß"}})
        if (capital == big) return small;
    // Empty means no single capital letter, which keyOfName turns into nothing.
    return {};
}

std::optional<std::string> keyOfName(std::string_view name) {
    // The table goes first because names such as "die Taste Ende" begin like those of the letter
    // keys.
    for (const NamedKey& named : kNamedKeys)
        if (name == named.name) return std::string(named.key);
    constexpr std::string_view kKey = "die Taste ", kDigit = "die Ziffer ";
    if (name.starts_with(kDigit) && name.size() == kDigit.size() + 1 && name.back() >= '0' &&
        name.back() <= '9')
        return std::string(1, name.back());
    if (!name.starts_with(kKey)) return std::nullopt;
    const std::string_view rest = name.substr(kKey.size());
    // "die Taste F5" gives "F5", while "die Taste F" has one character left and goes on to the
    // letter "f".
    if (rest.size() == 2 && rest[0] == 'F' && rest[1] >= '1' && rest[1] <= '9')
        return std::string(rest);
    if (std::string letter = smallLetter(rest); !letter.empty()) return letter;
    return std::nullopt;
}

std::string trimmed(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether the key's label line in the picture is lit (0 on 7).
bool isLit(const ScreenModel& screen, const keyboard::Key& key) {
    const keyboard::Layout& layout = keyboard::fullLayout();
    return screen.at(layout.screenTop() + key.top + 1, layout.screenLeft() + key.left + 1).attr ==
           0x70;
}

}  // namespace

std::optional<ShownLight> lightOn(const ScreenModel& screen) {
    const std::string status = utf8FromCp437(rowText(screen, kLightStatusRow));
    const std::size_t at = status.find("Licht ");
    if (!status.starts_with("  Stufe ") || at == std::string::npos) return std::nullopt;
    ShownLight light;
    // The 6 skips "Licht ", and atoi passes over further blanks: "Licht  3 von 20" gives 3.
    light.number = std::atoi(status.c_str() + at + 6);
    const std::string line = trimmed(utf8FromCp437(rowText(screen, kLightLineRow)));
    // Without a comma the position is npos, and substr then takes the whole line as the name.
    const std::size_t comma = line.find(", ");
    light.hint = comma != std::string::npos;
    light.name = line.substr(0, comma);
    const std::optional<std::string> key = keyOfName(light.name);
    if (!key) return std::nullopt;
    light.key = *key;
    // The layout is searched by Key string, so "Space" or "ä" has to be translated first.
    const keyboard::Key* named = keyboard::fullLayout().keyGiving(keyStringOf(light.key));
    if (named == nullptr) return std::nullopt;
    // Keys are told apart by address, so `other` must stay a reference: a copy would never equal
    // `named`, and the named key's own light would count as a wrong one.
    for (const keyboard::Key& other : keyboard::fullLayout().keys())
        if (&other != named && isLit(screen, other)) return std::nullopt;
    // A dark key still gives a light, so a blinking one is read in its dark phase too.
    light.lit = isLit(screen, *named);
    return light;
}

std::string keyStringOf(const std::string& key) {
    // Names from the PC key table come first; what is left is a character, where "ä" shrinks from
    // two bytes to one.
    for (const PcKey& pc : kPcKeys)
        if (pc.name == key) return keyString(pc);
    return cp437FromUtf8(key);
}

bool showsLightsResult(const ScreenModel& screen) {
    return utf8FromCp437(rowText(screen, 8)).find("Zeit je Licht") != std::string::npos;
}

}  // namespace schul::test
