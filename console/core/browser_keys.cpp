// Browser keyboard events to PC Key strings: tables of the named keys, the PC scan codes of the
// letter keys, and the characters of code page 437.
#include "browser_keys.h"

#include <algorithm>
#include <iterator>

#include "cp437.h"
#include "keys.h"
#include "utf8.h"

namespace schul {
namespace {

// A key without a character and its scan codes alone and with Shift, Ctrl or Alt.
struct NamedKey {
    std::string_view name;
    int plain, shift, ctrl, alt;
};

constexpr NamedKey functionKey(std::string_view name, int n) {
    return {name, 58 + n, 83 + n, 93 + n, 103 + n};
}
constexpr NamedKey cursorKey(std::string_view name, int code) {
    return {name, code, code, code, code};
}

constexpr NamedKey kNamedKeys[] = {
    functionKey("F1", 1),       functionKey("F2", 2),        functionKey("F3", 3),
    functionKey("F4", 4),       functionKey("F5", 5),        functionKey("F6", 6),
    functionKey("F7", 7),       functionKey("F8", 8),        functionKey("F9", 9),
    functionKey("F10", 10),     {"F11", 133, 135, 137, 139}, {"F12", 134, 136, 138, 140},
    cursorKey("Home", 71),      cursorKey("ArrowUp", 72),    cursorKey("PageUp", 73),
    cursorKey("ArrowLeft", 75), cursorKey("ArrowRight", 77), cursorKey("End", 79),
    cursorKey("ArrowDown", 80), cursorKey("PageDown", 81),   cursorKey("Insert", 82),
    cursorKey("Delete", 83),
};

// Named keys that give a character, whatever the modifiers.
constexpr struct {
    std::string_view name;
    char character;
} kCharacterKeys[] = {{"Enter", '\r'}, {"Backspace", '\b'}, {"Escape", '\x1b'}};

// Keys that are no key of the PC keyboard: modifiers and locks alone, the parts of a composed
// character, and names that begin with one of the media and browser prefixes.
constexpr std::string_view kNoKeys[] = {
    "Shift",      "Control",    "Alt",       "AltGraph", "Meta",         "OS",         "Super",
    "Hyper",      "Fn",         "FnLock",    "CapsLock", "NumLock",      "ScrollLock", "Symbol",
    "SymbolLock", "Dead",       "Compose",   "Process",  "Unidentified", "Convert",    "NonConvert",
    "KanaMode",   "HangulMode", "HanjaMode", "Eisu",
};
constexpr std::string_view kNoKeyPrefixes[] = {"Audio",  "Media", "Browser", "Launch",
                                               "Volume", "Mic",   "Zoom",    "Brightness"};

// Scan codes of the letter keys by their place on the keyboard, A..Z (as on a US keyboard).
constexpr int kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool isNoKey(std::string_view key) {
    if (std::find(std::begin(kNoKeys), std::end(kNoKeys), key) != std::end(kNoKeys)) return true;
    return std::any_of(std::begin(kNoKeyPrefixes), std::end(kNoKeyPrefixes),
                       [&](std::string_view prefix) { return key.starts_with(prefix); });
}

// The code point of a key that is one character, or nothing for a key's name.
bool singleCharacter(std::string_view key, char32_t& cp) {
    if (key.empty()) return false;
    const DecodedCharacter c = decodeUtf8(key);
    cp = c.codePoint;
    return c.status == DecodedCharacter::Status::complete && c.length == key.size();
}

// The letter 0..25 of a letter key, by its place ("KeyA".."KeyZ"), or -1.
int letterOfCode(std::string_view code) {
    if (code.size() != 4 || !code.starts_with("Key") || code[3] < 'A' || code[3] > 'Z') return -1;
    return code[3] - 'A';
}

// The letter 0..25 that Ctrl acts on: the character typed where it is a Latin letter (so that
// Ctrl-Z is the key labelled Z), else the letter of the key's place.
int ctrlLetter(char32_t cp, std::string_view code) {
    if (cp >= 'a' && cp <= 'z') return static_cast<int>(cp - 'a');
    if (cp >= 'A' && cp <= 'Z') return static_cast<int>(cp - 'A');
    return letterOfCode(code);
}

std::string characterKey(char32_t cp) {
    const int b = cp437FromUnicode(cp);
    if (b <= 0 || cp < 0x20 || cp == 0x7F) return kUnknownKey;
    return std::string(1, static_cast<char>(b));
}

std::string namedKey(const NamedKey& k, unsigned modifiers) {
    if (modifiers & (kBrowserAlt | kBrowserMeta)) return scanCodeKey(k.alt);
    if (modifiers & kBrowserCtrl) return scanCodeKey(k.ctrl);
    if (modifiers & kBrowserShift) return scanCodeKey(k.shift);
    return scanCodeKey(k.plain);
}

std::string keyString(std::string_view key, std::string_view code, unsigned modifiers) {
    const bool ctrl = modifiers & kBrowserCtrl;
    const bool alt = modifiers & (kBrowserAlt | kBrowserMeta);
    for (const auto& k : kNamedKeys)
        if (k.name == key) return namedKey(k, modifiers);
    for (const auto& [name, character] : kCharacterKeys)
        if (name == key) return std::string(1, character);
    if (key == "Tab") return modifiers & kBrowserShift ? scanCodeKey(15) : std::string("\t");
    char32_t cp = 0;
    if (!singleCharacter(key, cp)) return isNoKey(key) ? std::string() : kUnknownKey;
    if (ctrl && !alt) {
        if (cp == ' ') return scanCodeKey(3);
        const int letter = ctrlLetter(cp, code);
        return letter < 0 ? kUnknownKey : std::string(1, static_cast<char>(1 + letter));
    }
    if (alt && !ctrl) {
        const int letter = letterOfCode(code);
        return letter < 0 ? kUnknownKey : scanCodeKey(kLetterScanCodes[letter]);
    }
    return characterKey(cp);  // no modifier, Shift alone, or AltGr (Ctrl and Alt)
}

}  // namespace

BrowserKey keyFromBrowser(std::string_view key, std::string_view code, unsigned modifiers) {
    BrowserKey result{keyString(key, code, modifiers), false};
    const bool ctrl = modifiers & kBrowserCtrl;
    const bool alt = modifiers & (kBrowserAlt | kBrowserMeta);
    char32_t cp = 0;
    const bool altGrCharacter = ctrl && alt && singleCharacter(key, cp);
    const bool browsersOwn = key == "F11" || key == "F12" || ((ctrl || alt) && !altGrCharacter);
    result.takenFromBrowser = !result.key.empty() && !browsersOwn;
    return result;
}

}  // namespace schul
