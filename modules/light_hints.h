// Where a key is, in words, for a light the pupil has not found: a letter or digit beside the
// letter or digit next to it ("rechts neben dem L"); any other key by the part of the keyboard
// it lies in ("oben links", "unten in der Mitte") and the key beside it where there is one.
// Pure: over the places of the keyboard picture.
#pragma once

#include <string>
#include <string_view>

#include "keyboard_layout.h"

namespace schul::lights {

// The hint for the key of `layout` that gives the Key string (code page 437); empty for none.
std::string hintOf(std::string_view key, const keyboard::Layout& layout);

}  // namespace schul::lights
