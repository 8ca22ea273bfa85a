// Where a key is, in words, for a light the pupil has not found: "rechts neben dem L" for a
// letter or digit, beside the letter or digit next to it; "unten in der Mitte" and, where there
// is one, the key beside it for any other key. Pure: over the places of the keyboard picture.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace schul::lights {

// A key of the keyboard picture as the hints see it: its Key string (empty for a key no terminal
// sees alone, such as Shift), its label, and its place: the picture's key row (0 the top one)
// and the screen columns it covers.
struct PlacedKey {
    std::string_view key;
    std::string_view label;  // code page 437
    int row = 0;
    int left = 0, right = 0;  // first and last column
};

// The hint for the key `key` among `keys` (code page 437); empty when `key` is not among them.
std::string hintOf(std::string_view key, std::span<const PlacedKey> keys);

}  // namespace schul::lights
