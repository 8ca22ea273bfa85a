// The keyboard picture: a layout of the German PC keyboard (keyboard_layout.h) drawn in code page
// 437 boxes, with keys lit in it.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "console.h"
#include "keyboard_layout.h"

namespace schul::keyboard {

// Draws a layout on the screen and lights keys in it. Once drawn, lighting other keys changes
// only the cells inside the keys whose light goes on or out.
class KeyboardPicture {
public:
    KeyboardPicture(Console& console, const Layout& layout) : console_(console), layout_(layout) {}

    // The whole picture, no key lit.
    void draw();
    // These keys lit (none for an empty list), every other dark.
    void light(std::span<const Key* const> keys);
    void light(std::initializer_list<const Key*> keys) {
        light(std::span(keys.begin(), keys.size()));
    }

    const Layout& layout() const { return layout_; }

    static constexpr int kFrameColours[2] = {7, 0};
    static constexpr int kLitColours[2] = {0, 7};

private:
    void paintInside(const Key& key, bool lit);

    Console& console_;
    const Layout& layout_;
    std::vector<const Key*> lit_;
};

}  // namespace schul::keyboard
