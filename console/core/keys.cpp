// Terminal input to PC Key strings: a table of terminal sequences matched longest first, the
// shape of escape sequences for what the table does not know, and UTF-8 characters.
#include "keys.h"

#include <algorithm>
#include <map>

#include "cp437.h"

namespace schul {
namespace {

constexpr char kEsc = '\x1b';

// A key without a character and its PC scan codes alone and with Shift, Ctrl or Alt.
struct PcKey {
    int plain, shift, ctrl, alt;
};

constexpr PcKey functionKey(int n) {
    return {58 + n, 83 + n, 93 + n, 103 + n};
}  // F1..F10
constexpr PcKey kF11{133, 135, 137, 139};
constexpr PcKey kF12{134, 136, 138, 140};
constexpr PcKey cursorKey(int code) {
    return {code, code, code, code};
}
constexpr PcKey kHome = cursorKey(71), kUp = cursorKey(72), kPgUp = cursorKey(73),
                kLeft = cursorKey(75), kRight = cursorKey(77), kEnd = cursorKey(79),
                kDown = cursorKey(80), kPgDn = cursorKey(81), kIns = cursorKey(82),
                kDel = cursorKey(83);

enum class Modifier { none, shift, ctrl, alt };

// xterm's modifier parameter is 1 plus the bits Shift 1, Alt 2, Ctrl 4, Meta 8.
constexpr Modifier strongestModifier(int parameter) {
    const int bits = parameter - 1;
    if (bits & (2 | 8)) return Modifier::alt;
    if (bits & 4) return Modifier::ctrl;
    if (bits & 1) return Modifier::shift;
    return Modifier::none;
}

std::string keyFor(const PcKey& key, Modifier m) {
    switch (m) {
        case Modifier::shift:
            return scanCodeKey(key.shift);
        case Modifier::ctrl:
            return scanCodeKey(key.ctrl);
        case Modifier::alt:
            return scanCodeKey(key.alt);
        case Modifier::none:
            break;
    }
    return scanCodeKey(key.plain);
}

// Keys sent as CSI or SS3 and one letter; modified as CSI 1;m letter (xterm) or SS3 m letter.
struct LetterKey {
    char final;
    PcKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    {'P', functionKey(1)},
    {'Q', functionKey(2)},
    {'R', functionKey(3)},
    {'S', functionKey(4)},
};

// Keys sent as CSI number "~"; modified as CSI number;m "~" (xterm) or with rxvt's finals.
struct NumberedKey {
    int number;
    PcKey key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, kHome},
    {2, kIns},
    {3, kDel},
    {4, kEnd},
    {5, kPgUp},
    {6, kPgDn},
    {7, kHome},
    {8, kEnd},
    {11, functionKey(1)},
    {12, functionKey(2)},
    {13, functionKey(3)},
    {14, functionKey(4)},
    {15, functionKey(5)},
    {17, functionKey(6)},
    {18, functionKey(7)},
    {19, functionKey(8)},
    {20, functionKey(9)},
    {21, functionKey(10)},
    {23, kF11},
    {24, kF12},
};

// The F13..F20 of the VT220 numbering: Shift-F3..F10 on the Linux console, rxvt and PuTTY.
constexpr int kShiftedFunctionNumbers[] = {25, 26, 28, 29, 31, 32, 33, 34};

// rxvt ends modified numbered keys with "$" (Shift), "^" (Ctrl) or "@" (Ctrl and Shift).
constexpr struct {
    char final;
    Modifier modifier;
} kRxvtFinals[] = {
    {'~', Modifier::none}, {'$', Modifier::shift}, {'^', Modifier::ctrl}, {'@', Modifier::ctrl}};

// Scan codes of the letter keys A..Z (US layout), for Alt and a letter.
constexpr int kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr int kFirstModifierParameter = 2, kLastModifierParameter = 16;

using Table = std::map<std::string, std::string>;

void addLetterKeys(Table& t) {
    const std::string csi = "\x1b[", ss3 = "\x1bO";
    for (const auto& [final, key] : kLetterKeys) {
        t.emplace(csi + final, keyFor(key, Modifier::none));
        t.emplace(ss3 + final, keyFor(key, Modifier::none));
        for (int m = kFirstModifierParameter; m <= kLastModifierParameter; ++m) {
            const std::string modified = keyFor(key, strongestModifier(m));
            t.emplace(csi + "1;" + std::to_string(m) + final, modified);
            t.emplace(ss3 + std::to_string(m) + final, modified);
        }
    }
}

void addNumberedKeys(Table& t) {
    for (const auto& [number, key] : kNumberedKeys) {
        const std::string start = "\x1b[" + std::to_string(number);
        for (const auto& [final, modifier] : kRxvtFinals)
            t.emplace(start + final, keyFor(key, modifier));
        for (int m = kFirstModifierParameter; m <= kLastModifierParameter; ++m)
            t.emplace(start + ";" + std::to_string(m) + "~", keyFor(key, strongestModifier(m)));
    }
    for (int i = 0; i < 8; ++i)
        t.emplace("\x1b[" + std::to_string(kShiftedFunctionNumbers[i]) + "~",
                  keyFor(functionKey(3 + i), Modifier::shift));
}

void addOtherTerminalKeys(Table& t) {
    for (int i = 0; i < 5; ++i)  // Linux console F1..F5
        t.emplace(std::string("\x1b[[") + static_cast<char>('A' + i),
                  keyFor(functionKey(1 + i), Modifier::none));
    const PcKey arrows[] = {kUp, kDown, kRight, kLeft};
    for (int i = 0; i < 4; ++i) {  // rxvt Shift and Ctrl arrows
        const char final = static_cast<char>('a' + i);
        t.emplace(std::string("\x1b[") + final, keyFor(arrows[i], Modifier::shift));
        t.emplace(std::string("\x1bO") + final, keyFor(arrows[i], Modifier::ctrl));
    }
    for (int i = 0; i < 26; ++i) {
        t.emplace(std::string{kEsc, static_cast<char>('a' + i)}, scanCodeKey(kLetterScanCodes[i]));
        t.emplace(std::string{kEsc, static_cast<char>('A' + i)}, scanCodeKey(kLetterScanCodes[i]));
    }
}

bool isWellFormedKey(const std::string& key) {
    return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

DecodedKey keyOf(std::string key, std::size_t consumed) {
    return {DecodedKey::Status::key, std::move(key), consumed};
}

DecodedKey needMore() {
    return {};
}

bool inRange(unsigned char b, unsigned lo, unsigned hi) {
    return b >= lo && b <= hi;
}

// How far an escape sequence reaches by its shape alone; `open` when the input ends inside it.
struct Extent {
    std::size_t length;
    bool open;
};

Extent csiExtent(std::string_view s) {
    std::size_t i = 2;
    while (i < s.size() && inRange(s[i], 0x20, 0x3F) && s[i] != '$') ++i;
    if (i == s.size()) return {i, true};
    const auto b = static_cast<unsigned char>(s[i]);
    if (inRange(b, 0x40, 0x7E) || b == '$') return {i + 1, false};
    return {i, false};  // cut off by a byte that cannot continue it
}

Extent escapeExtent(std::string_view s) {
    if (s.size() == 1) return {1, true};
    const auto second = static_cast<unsigned char>(s[1]);
    if (!inRange(second, 0x20, 0x7E)) return {1, false};  // a lone Escape
    if (second == '[') return csiExtent(s);
    if (second == 'O') {
        if (s.size() == 2) return {2, true};
        return {inRange(s[2], 0x20, 0x7E) ? 3u : 2u, false};
    }
    return {2, false};
}

char plainKey(unsigned char b) {
    switch (b) {
        case '\n':
            return '\r';
        case 0x7F:
            return '\b';
        default:
            return static_cast<char>(b);
    }
}

// One UTF-8 character: its code page 437 byte, NUL NUL when code page 437 lacks it, or NUL NUL
// for the first byte alone when that byte does not begin a well-formed character.
DecodedKey decodeUtf8Character(std::string_view s, bool timedOut) {
    const DecodedCharacter c = decodeUtf8(s);
    switch (c.status) {
        case DecodedCharacter::Status::incomplete:
            return timedOut ? keyOf(kUnknownKey, c.length) : needMore();
        case DecodedCharacter::Status::invalid:
            return keyOf(kUnknownKey, 1);
        case DecodedCharacter::Status::complete:
            break;
    }
    const int code = cp437FromUnicode(c.codePoint);
    return keyOf(code < 0 ? kUnknownKey : std::string(1, static_cast<char>(code)), c.length);
}

}  // namespace

KeyDecoder::KeyDecoder(const KeySequences& extra) {
    Table table;
    addLetterKeys(table);
    addNumberedKeys(table);
    addOtherTerminalKeys(table);
    for (const auto& [sequence, key] : extra)
        if (isWellFormedKey(key)) table.emplace(sequence, key);  // emplace keeps a built-in entry
    table_.assign(table.begin(), table.end());
    for (const auto& entry : table_)
        longestSequence_ = std::max(longestSequence_, entry.first.size());
}

const std::pair<std::string, std::string>* KeyDecoder::longestMatch(std::string_view input) const {
    for (std::size_t n = std::min(input.size(), longestSequence_); n >= 2; --n) {
        const std::string_view head = input.substr(0, n);
        const auto it =
            std::lower_bound(table_.begin(), table_.end(), head,
                             [](const auto& entry, std::string_view s) { return entry.first < s; });
        if (it != table_.end() && it->first == head) return &*it;
    }
    return nullptr;
}

// Whether the whole input is a proper beginning of a table entry.
bool KeyDecoder::startsLongerSequence(std::string_view input) const {
    if (input.size() >= longestSequence_) return false;
    const auto it =
        std::upper_bound(table_.begin(), table_.end(), input,
                         [](std::string_view s, const auto& entry) { return s < entry.first; });
    return it != table_.end() && it->first.starts_with(input);
}

DecodedKey KeyDecoder::decodeEscape(std::string_view input, bool timedOut) const {
    const Extent extent = escapeExtent(input);
    if (!timedOut && (extent.open || startsLongerSequence(input))) return needMore();
    if (const auto* match = longestMatch(input); match && match->first.size() >= extent.length)
        return keyOf(match->second, match->first.size());
    if (extent.length == 1) return keyOf(std::string(1, kEsc), 1);
    return keyOf(kUnknownKey, extent.length);
}

DecodedKey KeyDecoder::decode(std::string_view input, bool timedOut) const {
    if (input.empty()) return needMore();
    const auto first = static_cast<unsigned char>(input[0]);
    if (first == kEsc) return decodeEscape(input, timedOut);
    if (first == 0) return keyOf(scanCodeKey(3), 1);
    if (first < 0x80) return keyOf(std::string(1, plainKey(first)), 1);
    return decodeUtf8Character(input, timedOut);
}

int escapeDelayMs(const char* escdelay) {
    constexpr int kDefault = 25, kMost = 10000;
    if (escdelay == nullptr || *escdelay == '\0') return kDefault;
    int value = 0;
    for (const char* p = escdelay; *p; ++p) {
        if (*p < '0' || *p > '9') return kDefault;
        value = value * 10 + (*p - '0');
        if (value > kMost) return kDefault;
    }
    return value;
}

}  // namespace schul
