// Terminal input to PC Key strings: a table of terminal sequences matched longest first, the
// shape of escape sequences for what the table does not know, and UTF-8 characters.
#include "keys.h"

#include <algorithm>
#include <map>

#include "cp437.h"

namespace schul {
namespace {

constexpr char kEsc = '\x1b', kBel = '\a';

// xterm's modifier parameter is 1 plus the bits Shift 1, Alt 2, Ctrl 4, Meta 8.
constexpr Modifier xtermModifier(int parameter) {
    const int bits = parameter - 1;
    return strongestModifier(bits & 1, bits & 4, bits & (2 | 8));
}
constexpr int kFirstModifierParameter = 2, kLastModifierParameter = 16;

// rxvt ends modified numbered keys with "$" (Shift), "^" (Ctrl) or "@" (Ctrl and Shift).
constexpr struct {
    char final;
    Modifier modifier;
} kRxvtFinals[] = {
    {'~', Modifier::none}, {'$', Modifier::shift}, {'^', Modifier::ctrl}, {'@', Modifier::ctrl}};

using Table = std::map<std::string, std::string>;

std::string codeKey(const PcKey& key, Modifier m) {
    return scanCodeKey(key.codes.with(m));
}

// CSI or SS3 and a letter; modified CSI 1;m letter (xterm) or SS3 m letter.
void addLetterForms(Table& t, const PcKey& key, char letter) {
    const std::string csi = "\x1b[", ss3 = "\x1bO";
    t.emplace(csi + letter, codeKey(key, Modifier::none));
    t.emplace(ss3 + letter, codeKey(key, Modifier::none));
    for (int m = kFirstModifierParameter; m <= kLastModifierParameter; ++m) {
        const std::string modified = codeKey(key, xtermModifier(m));
        t.emplace(csi + "1;" + std::to_string(m) + letter, modified);
        t.emplace(ss3 + std::to_string(m) + letter, modified);
    }
}

// CSI number "~"; modified CSI number;m "~" (xterm) or with rxvt's finals.
void addNumberedForms(Table& t, const PcKey& key, int number) {
    const std::string start = "\x1b[" + std::to_string(number);
    for (const auto& [final, modifier] : kRxvtFinals)
        t.emplace(start + final, codeKey(key, modifier));
    for (int m = kFirstModifierParameter; m <= kLastModifierParameter; ++m)
        t.emplace(start + ";" + std::to_string(m) + "~", codeKey(key, xtermModifier(m)));
}

// Every sequence terminals send for a key of the PC keyboard.
void addKey(Table& t, const PcKey& key) {
    const TerminalForms& f = key.terminal;
    if (f.letter) addLetterForms(t, key, f.letter);
    for (const int number : {f.number, f.otherNumber})
        if (number) addNumberedForms(t, key, number);
    if (f.linuxLetter)
        t.emplace(std::string("\x1b[[") + f.linuxLetter, codeKey(key, Modifier::none));
    if (f.shiftedNumber)
        t.emplace("\x1b[" + std::to_string(f.shiftedNumber) + "~", codeKey(key, Modifier::shift));
    if (f.rxvtLetter) {
        t.emplace(std::string("\x1b[") + f.rxvtLetter, codeKey(key, Modifier::shift));
        t.emplace(std::string("\x1bO") + f.rxvtLetter, codeKey(key, Modifier::ctrl));
    }
    if (f.shiftedLetter)
        t.emplace(std::string("\x1b[") + f.shiftedLetter, keyString(key, Modifier::shift));
    if (key.isLetter()) {  // Escape and the letter in either case: Alt and the letter
        const char upper = static_cast<char>(key.character - 'a' + 'A');
        for (const char letter : {key.character, upper})
            t.emplace(std::string{kEsc, letter}, keyString(key, Modifier::alt));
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

// Parameter and intermediate bytes of a control sequence; rxvt's "$" ends one instead.
bool continuesControlSequence(unsigned char b) {
    return inRange(b, 0x20, 0x3F) && b != '$';
}
bool endsControlSequence(unsigned char b) {
    return inRange(b, 0x40, 0x7E) || b == '$';
}

// Escape and one of these opens a string: OSC "]", DCS "P", APC "_", PM "^", SOS "X".
bool opensString(unsigned char b) {
    return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}

// How far an escape sequence reaches by its shape alone; `open` when the input ends inside it.
struct Extent {
    std::size_t length;
    bool open;
};

Extent csiExtent(std::string_view s) {
    std::size_t i = 2;
    while (i < s.size() && continuesControlSequence(s[i])) ++i;
    if (i == s.size()) return {i, true};
    if (endsControlSequence(s[i])) return {i + 1, false};
    return {i, false};  // cut off by a byte that cannot continue it
}

// An X10 mouse report: CSI "M" and three bytes of any value (button, column, row).
Extent x10MouseExtent(std::string_view s) {
    constexpr std::size_t kLength = 6;
    return s.size() < kLength ? Extent{s.size(), true} : Extent{kLength, false};
}

// A string runs to BEL or to ST (Escape "\"); Escape and any other byte ends it as well, and
// begins the next key.
Extent stringExtent(std::string_view s) {
    for (std::size_t i = 2; i < s.size(); ++i) {
        if (s[i] == kBel) return {i + 1, false};
        if (s[i] != kEsc) continue;
        if (i + 1 == s.size()) return {s.size(), true};
        return {s[i + 1] == '\\' ? i + 2 : i, false};
    }
    return {s.size(), true};
}

Extent escapeExtent(std::string_view s) {
    if (s.size() == 1) return {1, true};
    const auto second = static_cast<unsigned char>(s[1]);
    if (!inRange(second, 0x20, 0x7E)) return {1, false};  // a lone Escape
    if (second == '[') return s.size() > 2 && s[2] == 'M' ? x10MouseExtent(s) : csiExtent(s);
    if (opensString(second)) return stringExtent(s);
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
    for (const PcKey& key : kPcKeys) addKey(table, key);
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
    if (first == 0) return keyOf(scanCodeKey(kCtrl2Code), 1);
    if (first < 0x80) return keyOf(std::string(1, plainKey(first)), 1);
    return decodeUtf8Character(input, timedOut);
}

LongSequence longSequenceOf(std::string_view held) {
    if (held.size() < 3 || held[0] != kEsc) return LongSequence::none;
    const auto second = static_cast<unsigned char>(held[1]);
    if (second == '[' && held[2] != 'M' && csiExtent(held).open)
        return LongSequence::controlSequence;
    if (!opensString(second) || !stringExtent(held).open) return LongSequence::none;
    return held.back() == kEsc ? LongSequence::stringEscape : LongSequence::string;
}

LongSequenceStep continueLongSequence(LongSequence kind, unsigned char byte) {
    switch (kind) {
        case LongSequence::controlSequence:
            if (continuesControlSequence(byte)) return {kind};
            return {LongSequence::none, !endsControlSequence(byte)};
        case LongSequence::string:
            if (byte == kBel) return {LongSequence::none};
            return {byte == kEsc ? LongSequence::stringEscape : LongSequence::string};
        case LongSequence::stringEscape:
            if (byte == '\\') return {LongSequence::none};
            return {LongSequence::none, true, true};
        case LongSequence::none:
            break;
    }
    return {LongSequence::none, true};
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
