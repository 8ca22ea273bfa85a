// The German PC keyboard as the keyboard picture shows it: its keys, where each lies, what it
// types and gives, and which finger types it; in a layout for typing and a full one. Pure data:
// keyboard_picture.h draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cp437.h"

namespace schul::keyboard {

enum class Finger : std::uint8_t {
    none,  // a key no finger of the ten-finger system is taught for
    leftLittle,
    leftRing,
    leftMiddle,
    leftIndex,
    leftThumb,
    thumb,  // the space bar: either thumb
    rightThumb,
    rightIndex,
    rightMiddle,
    rightRing,
    rightLittle,
};

enum class Hand : std::uint8_t { none, left, right };

Hand handOf(Finger finger);
// "linker Zeigefinger" (code page 437); empty for Finger::none.
std::string_view fingerName(Finger finger);

// One key of the picture.
struct Key {
    std::string label;  // as printed on the key (code page 437): "A", "Tab", "Einfg"
    // What one calls it (code page 437), without article: "Leertaste", "Pfeil nach links";
    // empty where the label says it ("A", "F5").
    std::string name;
    // The Key string the key gives alone: a character (code page 437) or NUL and the scan code;
    // empty for a key a terminal cannot see by itself (Shift, Strg, Alt, the dead accent key).
    std::string keyString;
    // The characters (code page 437) it types alone, with Shift and with AltGr; 0 for none. A
    // dead key's accent types nothing by itself.
    char plain = 0, shifted = 0, altGr = 0;
    Finger finger = Finger::none;

    // Its place in the picture, relative to the picture's top left corner: the row of keys it
    // belongs to (0 at the top), the line of its top border and the columns of its left and
    // right borders. The Enter key of the German keyboard reaches down into the next row of
    // keys; there its left border is `lowerLeft` (else -1).
    int row = 0, top = 0, left = 0, right = 0, lowerLeft = -1;

    int bottom() const { return lowerLeft < 0 ? top + 2 : top + 4; }
};

// How a character is typed: its key, and which modifier key is held with it.
struct Stroke {
    const Key* key = nullptr;
    enum class Modifier : std::uint8_t { none, shift, altGr } modifier = Modifier::none;
    // The Shift of the other hand for a capital, AltGr for an AltGr character; else nullptr.
    const Key* modifierKey = nullptr;
};

class Layout {
public:
    enum class Kind { typing, full };
    explicit Layout(Kind kind);
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::span<const Key> keys() const { return keys_; }
    int lines() const { return lines_; }
    int columns() const { return columns_; }
    // Where the programs put it on the screen (row and column of its top left corner).
    int screenTop() const { return screenTop_; }
    int screenLeft() const { return screenLeft_; }

    // How to type a code page 437 character (the Enter key's 13 included); nothing for one this
    // keyboard cannot type.
    std::optional<Stroke> strokeFor(char cp437) const;
    // The key that gives the Key string, or nullptr.
    const Key* keyGiving(std::string_view keyString) const;
    // The key of that label, or of that name, or nullptr.
    const Key* keyLabelled(std::string_view label) const;
    const Key* keyNamed(std::string_view name) const;
    // The neighbours in the same row of keys, or nullptr at its ends and beside gaps.
    const Key* leftOf(const Key& key) const;
    const Key* rightOf(const Key& key) const;

private:
    std::vector<Key> keys_;
    int lines_ = 0, columns_ = 0;
    int screenTop_ = 0, screenLeft_ = 0;
};

// The main block, for typing: the digit row, the three rows of letters and the space bar row.
// 59 columns by 11 rows, in rows 13..23 of the screen.
const Layout& typingLayout();
// The main block with the Esc and function key row above it, and the editing keys and the
// arrows to its right. 79 columns by 15 rows, in rows 9..23 of the screen.
const Layout& fullLayout();

}  // namespace schul::keyboard
