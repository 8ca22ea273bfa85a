// Browser keyboard events to PC Key strings: the PC key table by the browser's names of its
// keys, the names that are no key, and the characters of code page 437.
#include "browser_keys.h"

#include <algorithm>
#include <iterator>

#include "cp437.h"
#include "pc_keys.h"
#include "utf8.h"

namespace schul {
namespace {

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

// The key of the PC keyboard the browser names, for a key that types no character.
const PcKey* namedKey(std::string_view key) {
    for (const PcKey& k : kPcKeys)
        if (!k.browserKey.empty() && k.browserKey == key) return &k;
    return nullptr;
}

// The letter key at a place ("KeyA".."KeyZ").
const PcKey* letterAt(std::string_view code) {
    for (const PcKey& k : kPcKeys)
        if (k.isLetter() && k.browserCode == code) return &k;
    return nullptr;
}

// The letter key Ctrl acts on: that of the character typed where it is a Latin letter (so that
// Ctrl-Z is the key labelled Z), else the letter key at the key's place.
const PcKey* ctrlLetter(char32_t cp, std::string_view code) {
    if (cp >= 'A' && cp <= 'Z') cp = cp - 'A' + 'a';
    for (const PcKey& k : kPcKeys)
        if (k.isLetter() && static_cast<char32_t>(k.character) == cp) return &k;
    return letterAt(code);
}

std::string characterKey(char32_t cp) {
    const int b = cp437FromUnicode(cp);
    if (b <= 0 || cp < 0x20 || cp == 0x7F) return kUnknownKey;
    return std::string(1, static_cast<char>(b));
}

std::string browserKeyString(std::string_view key, std::string_view code, unsigned modifiers) {
    const bool shift = modifiers & kBrowserShift;
    const bool ctrl = modifiers & kBrowserCtrl;
    const bool alt = modifiers & (kBrowserAlt | kBrowserMeta);
    if (const PcKey* named = namedKey(key))
        return keyString(*named, strongestModifier(shift, ctrl, alt));
    char32_t cp = 0;
    if (!singleCharacter(key, cp)) return isNoKey(key) ? std::string() : kUnknownKey;
    if (isAltGr(ctrl, alt)) return characterKey(cp);
    if (ctrl) {
        if (cp == ' ') return scanCodeKey(kCtrl2Code);
        const PcKey* letter = ctrlLetter(cp, code);
        return letter ? keyString(*letter, Modifier::ctrl) : kUnknownKey;
    }
    if (alt) {
        const PcKey* letter = letterAt(code);
        return letter ? keyString(*letter, Modifier::alt) : kUnknownKey;
    }
    return characterKey(cp);  // no modifier, or Shift alone
}

}  // namespace

BrowserKey keyFromBrowser(std::string_view key, std::string_view code, unsigned modifiers) {
    BrowserKey result{browserKeyString(key, code, modifiers), false};
    const bool ctrl = modifiers & kBrowserCtrl;
    const bool alt = modifiers & (kBrowserAlt | kBrowserMeta);
    char32_t cp = 0;
    const bool altGrCharacter = isAltGr(ctrl, alt) && singleCharacter(key, cp);
    const bool browsersOwn = key == "F11" || key == "F12" || ((ctrl || alt) && !altGrCharacter);
    result.takenFromBrowser = !result.key.empty() && !browsersOwn;
    return result;
}

}  // namespace schul
