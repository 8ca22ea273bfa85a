// The German PC keyboard's keys: their places, characters, Key strings and fingers.
#include "keyboard_layout.h"

#include <algorithm>
#include <array>

#include "pc_keys.h"

namespace schul::keyboard {
namespace {

using enum Finger;

// A key as the layout tables give it: texts in UTF-8, characters as code points.
struct KeyEntry {
    enum class Kind : std::uint8_t { key, gap, enterBelow } kind = Kind::key;
    int width = 4;  // columns from its left border to its right border
    std::string_view label, name;
    const PcKey* pc = nullptr;   // the key of the PC key table that gives its Key string
    std::string_view keyString;  // else this; empty: the plain character's, if any
    char32_t plain = 0, shifted = 0, altGr = 0;
    Finger finger = none;
};

constexpr KeyEntry gap(int width) {
    KeyEntry entry;
    entry.kind = KeyEntry::Kind::gap;
    entry.width = width;
    return entry;
}
// The lower part of the Enter key in the row below it.
constexpr KeyEntry enterBelow(int width) {
    KeyEntry entry = gap(width);
    entry.kind = KeyEntry::Kind::enterBelow;
    return entry;
}
// A key of one character, and its Shift and AltGr characters.
constexpr KeyEntry typing(std::string_view label, char32_t plain, char32_t shifted, Finger finger,
                          char32_t altGr = 0) {
    KeyEntry entry;
    entry.label = label;
    entry.plain = plain;
    entry.shifted = shifted;
    entry.altGr = altGr;
    entry.finger = finger;
    return entry;
}
// A letter key: labelled with its capital, typing the small letter.
constexpr KeyEntry letter(std::string_view label, char32_t small, char32_t capital, Finger finger,
                          char32_t altGr = 0) {
    return typing(label, small, capital, finger, altGr);
}
// A key that types no character of its own.
constexpr KeyEntry special(int width, std::string_view label, std::string_view name,
                           std::string_view keyString, Finger finger = none) {
    KeyEntry entry;
    entry.width = width;
    entry.label = label;
    entry.name = name;
    entry.keyString = keyString;
    entry.finger = finger;
    return entry;
}
// A key of the PC key table that types no character of its own (or a control character).
constexpr KeyEntry special(int width, std::string_view label, std::string_view name,
                           const PcKey& pc, Finger finger = none) {
    KeyEntry entry = special(width, label, name, std::string_view(), finger);
    entry.pc = &pc;
    return entry;
}
// A key of a character with a width and a name of its own.
constexpr KeyEntry named(KeyEntry entry, int width, std::string_view name) {
    entry.width = width;
    entry.name = name;
    return entry;
}
// The dead accent keys: they type nothing by themselves.
constexpr KeyEntry accent(std::string_view label, std::string_view keyString, char32_t shifted,
                          Finger finger) {
    KeyEntry entry = special(4, label, "", keyString, finger);
    entry.shifted = shifted;
    return entry;
}

// The modifier keys a stroke may name.
constexpr std::string_view kLeftShift = "linke Umschalttaste";
constexpr std::string_view kRightShift = "rechte Umschalttaste";
constexpr std::string_view kAltGr = "AltGr-Taste";

struct LayoutRow {
    int top;   // the line of the row's top border
    int left;  // the column of its first key's left border
    std::vector<KeyEntry> keys;
};

// The main block, 58 columns from border to border; keys are 4 columns (one key's width, the
// unit of real keyboards), the rows staggered as on a keyboard by half a key, a quarter and half
// a key. `top` is the line of its first row.
std::vector<LayoutRow> mainBlock(int top) {
    return {
        {top,
         0,
         {accent("^", "^", U'°', leftLittle), typing("1", '1', '!', leftLittle),
          typing("2", '2', '"', leftRing, U'²'), typing("3", '3', U'§', leftMiddle),
          typing("4", '4', '$', leftIndex), typing("5", '5', '%', leftIndex),
          typing("6", '6', '&', rightIndex), typing("7", '7', '/', rightIndex, '{'),
          typing("8", '8', '(', rightMiddle, '['), typing("9", '9', ')', rightRing, ']'),
          typing("0", '0', '=', rightLittle, '}'), typing("ß", U'ß', '?', rightLittle, '\\'),
          accent("`", "", 0, rightLittle),
          special(6, "←", "Rücktaste", pcKey("Backspace"), rightLittle)}},
        {top + 2,
         0,
         {special(6, "Tab", "Tabulatortaste", pcKey("Tab"), leftLittle),
          letter("Q", 'q', 'Q', leftLittle, '@'), letter("W", 'w', 'W', leftRing),
          letter("E", 'e', 'E', leftMiddle), letter("R", 'r', 'R', leftIndex),
          letter("T", 't', 'T', leftIndex), letter("Z", 'z', 'Z', rightIndex),
          letter("U", 'u', 'U', rightIndex), letter("I", 'i', 'I', rightMiddle),
          letter("O", 'o', 'O', rightRing), letter("P", 'p', 'P', rightLittle),
          letter("Ü", U'ü', U'Ü', rightLittle), typing("+", '+', '*', rightLittle, '~'),
          named(typing("◄┘", '\r', 0, rightLittle), 4, "Eingabetaste")}},
        {top + 4,
         0,
         {special(7, "Fest", "Feststelltaste", "", leftLittle), letter("A", 'a', 'A', leftLittle),
          letter("S", 's', 'S', leftRing), letter("D", 'd', 'D', leftMiddle),
          letter("F", 'f', 'F', leftIndex), letter("G", 'g', 'G', leftIndex),
          letter("H", 'h', 'H', rightIndex), letter("J", 'j', 'J', rightIndex),
          letter("K", 'k', 'K', rightMiddle), letter("L", 'l', 'L', rightRing),
          letter("Ö", U'ö', U'Ö', rightLittle), letter("Ä", U'ä', U'Ä', rightLittle),
          typing("#", '#', '\'', rightLittle), enterBelow(3)}},
        {top + 6,
         0,
         {special(5, "↑", kLeftShift, "", leftLittle), typing("<", '<', '>', leftLittle, '|'),
          letter("Y", 'y', 'Y', leftLittle), letter("X", 'x', 'X', leftRing),
          letter("C", 'c', 'C', leftMiddle), letter("V", 'v', 'V', leftIndex),
          letter("B", 'b', 'B', leftIndex), letter("N", 'n', 'N', rightIndex),
          letter("M", 'm', 'M', rightIndex, U'µ'), typing(",", ',', ';', rightMiddle),
          typing(".", '.', ':', rightRing), typing("-", '-', '_', rightLittle),
          special(9, "↑", kRightShift, "", rightLittle)}},
        {top + 8,
         0,
         {special(5, "Strg", "linke Strg-Taste", "", leftLittle),
          special(5, "Win", "linke Windows-Taste", ""),
          special(5, "Alt", "Alt-Taste", "", leftThumb),
          named(typing("", ' ', 0, thumb), 28, "Leertaste"),
          special(6, "AltGr", kAltGr, "", rightThumb), special(4, "≡", "Menütaste", ""),
          special(5, "Strg", "rechte Strg-Taste", "", rightLittle)}},
    };
}

// The function key row above the main block, in groups of four as on the keyboard.
LayoutRow functionRow() {
    return {0,
            0,
            {special(4, "Esc", "Esc-Taste", pcKey("Esc")), gap(2),
             special(4, "F1", "", pcKey("F1")), special(4, "F2", "", pcKey("F2")),
             special(4, "F3", "", pcKey("F3")), special(4, "F4", "", pcKey("F4")), gap(2),
             special(4, "F5", "", pcKey("F5")), special(4, "F6", "", pcKey("F6")),
             special(4, "F7", "", pcKey("F7")), special(4, "F8", "", pcKey("F8")), gap(2),
             special(4, "F9", "", pcKey("F9")), special(4, "F10", "", pcKey("F10")),
             special(4, "F11", "", pcKey("F11")), special(4, "F12", "", pcKey("F12"))}};
}

// The editing keys above the arrows, right of the main block that starts on line `top`.
std::vector<LayoutRow> editingAndArrows(int top, int left) {
    return {
        {top,
         left,
         {special(6, "Einfg", "Einfg", pcKey("Insert")), special(6, "Pos1", "Pos1", pcKey("Home")),
          special(6, "Bild↑", "Bild auf", pcKey("PageUp"))}},
        {top + 2,
         left,
         {special(6, "Entf", "Entf", pcKey("Delete")), special(6, "Ende", "Ende", pcKey("End")),
          special(6, "Bild↓", "Bild ab", pcKey("PageDown"))}},
        {top + 6, left + 6, {special(6, "↑", "Pfeil nach oben", pcKey("Up"))}},
        {top + 8,
         left,
         {special(6, "←", "Pfeil nach links", pcKey("Left")),
          special(6, "↓", "Pfeil nach unten", pcKey("Down")),
          special(6, "→", "Pfeil nach rechts", pcKey("Right"))}},
    };
}

// The code page 437 bytes of a label or name, arrows and triangles included (which
// cp437FromUtf8 leaves out, as they share their bytes with control characters).
std::string glyphsOf(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const DecodedCharacter c = decodeUtf8(utf8.substr(i));
        const int byte =
            c.status == DecodedCharacter::Status::complete ? cp437FromUnicode(c.codePoint) : -1;
        out += byte > 0 ? static_cast<char>(byte) : '?';
        i += c.length;
    }
    return out;
}

char cp437Char(char32_t codePoint) {
    return codePoint == 0 ? '\0' : static_cast<char>(cp437FromUnicode(codePoint));
}

// The keys of rows of entries, in the order given; rows of keys are numbered in the order of
// their top lines.
std::vector<Key> keysOf(const std::vector<LayoutRow>& rows) {
    std::vector<int> tops;
    for (const LayoutRow& row : rows) tops.push_back(row.top);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());

    std::vector<Key> keys;
    for (const LayoutRow& row : rows) {
        const int rowNumber =
            static_cast<int>(std::find(tops.begin(), tops.end(), row.top) - tops.begin());
        int x = row.left;
        for (const KeyEntry& entry : row.keys) {
            const int left = x;
            x += entry.width;
            if (entry.kind != KeyEntry::Kind::key) continue;
            Key key;
            key.label = glyphsOf(entry.label);
            key.name = glyphsOf(entry.name);
            key.plain = cp437Char(entry.plain);
            key.shifted = cp437Char(entry.shifted);
            key.altGr = cp437Char(entry.altGr);
            key.keyString = entry.pc != nullptr ? schul::keyString(*entry.pc)
                            : entry.keyString.empty() && key.plain != 0
                                ? std::string(1, key.plain)
                                : std::string(entry.keyString);
            key.finger = entry.finger;
            key.row = rowNumber;
            key.top = row.top;
            key.left = left;
            key.right = x;
            keys.push_back(std::move(key));
        }
    }
    // The Enter key reaches down beside the key at the end of the row below.
    for (Key& key : keys) {
        if (key.plain != '\r') continue;
        for (const Key& below : keys)
            if (below.top == key.top + 2 && below.right > key.left && below.right < key.right)
                key.lowerLeft = below.right;
    }
    return keys;
}

}  // namespace

Hand handOf(Finger finger) {
    switch (finger) {
        case leftLittle:
        case leftRing:
        case leftMiddle:
        case leftIndex:
        case leftThumb:
            return Hand::left;
        case rightThumb:
        case rightIndex:
        case rightMiddle:
        case rightRing:
        case rightLittle:
            return Hand::right;
        case none:
        case thumb:
            break;
    }
    return Hand::none;
}

std::string_view fingerName(Finger finger) {
    static constexpr auto kLeftLittle = "linker kleiner Finger"_cp;
    static constexpr auto kLeftRing = "linker Ringfinger"_cp;
    static constexpr auto kLeftMiddle = "linker Mittelfinger"_cp;
    static constexpr auto kLeftIndex = "linker Zeigefinger"_cp;
    static constexpr auto kLeftThumb = "linker Daumen"_cp;
    static constexpr auto kThumb = "Daumen"_cp;
    static constexpr auto kRightThumb = "rechter Daumen"_cp;
    static constexpr auto kRightIndex = "rechter Zeigefinger"_cp;
    static constexpr auto kRightMiddle = "rechter Mittelfinger"_cp;
    static constexpr auto kRightRing = "rechter Ringfinger"_cp;
    static constexpr auto kRightLittle = "rechter kleiner Finger"_cp;
    switch (finger) {
        case leftLittle:
            return kLeftLittle;
        case leftRing:
            return kLeftRing;
        case leftMiddle:
            return kLeftMiddle;
        case leftIndex:
            return kLeftIndex;
        case leftThumb:
            return kLeftThumb;
        case thumb:
            return kThumb;
        case rightThumb:
            return kRightThumb;
        case rightIndex:
            return kRightIndex;
        case rightMiddle:
            return kRightMiddle;
        case rightRing:
            return kRightRing;
        case rightLittle:
            return kRightLittle;
        case none:
            break;
    }
    return {};
}

Layout::Layout(Kind kind) {
    std::vector<LayoutRow> rows;
    if (kind == Kind::typing) {
        rows = mainBlock(0);
        screenTop_ = 13;
        screenLeft_ = 11;
    } else {
        // The function keys, a line of space, and the main block; the editing keys and the
        // arrows a column apart from it on the right.
        rows.push_back(functionRow());
        for (LayoutRow& row : mainBlock(4)) rows.push_back(std::move(row));
        for (LayoutRow& row : editingAndArrows(4, 60)) rows.push_back(std::move(row));
        screenTop_ = 9;
        screenLeft_ = 1;
    }
    keys_ = keysOf(rows);
    for (const Key& key : keys_) {
        lines_ = std::max(lines_, key.bottom() + 1);
        columns_ = std::max(columns_, key.right + 1);
    }
}

std::optional<Stroke> Layout::strokeFor(char cp437) const {
    if (cp437 == '\0') return std::nullopt;
    for (const Key& key : keys_) {
        if (key.plain == cp437) return Stroke{&key, Stroke::Modifier::none, nullptr};
        if (key.shifted == cp437) {
            // A capital is held with the Shift of the other hand.
            const Key* shift =
                handOf(key.finger) == Hand::left ? keyNamed(kRightShift) : keyNamed(kLeftShift);
            return Stroke{&key, Stroke::Modifier::shift, shift};
        }
    }
    for (const Key& key : keys_)
        if (key.altGr == cp437) return Stroke{&key, Stroke::Modifier::altGr, keyNamed(kAltGr)};
    return std::nullopt;
}

const Key* Layout::keyNamed(std::string_view name) const {
    for (const Key& key : keys_)
        if (key.name == name) return &key;
    return nullptr;
}

const Key* Layout::keyGiving(std::string_view keyString) const {
    if (keyString.empty()) return nullptr;
    for (const Key& key : keys_)
        if (key.keyString == keyString) return &key;
    return nullptr;
}

const Key* Layout::keyLabelled(std::string_view label) const {
    for (const Key& key : keys_)
        if (key.label == label) return &key;
    return nullptr;
}

const Key* Layout::leftOf(const Key& key) const {
    for (const Key& other : keys_)
        if (other.top == key.top && other.right == key.left) return &other;
    return nullptr;
}

const Key* Layout::rightOf(const Key& key) const {
    for (const Key& other : keys_)
        if (other.top == key.top && other.left == key.right) return &other;
    return nullptr;
}

const Layout& typingLayout() {
    static const Layout layout(Layout::Kind::typing);
    return layout;
}

const Layout& fullLayout() {
    static const Layout layout(Layout::Kind::full);
    return layout;
}

}  // namespace schul::keyboard
