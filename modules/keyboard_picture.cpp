// The keyboard picture: a layout's keys in boxes of code page 437 frame characters, and lights.
#include "keyboard_picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace schul::keyboard {
namespace {

// Box lines through a cell, as bits.
enum Line : std::uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

// The code page 437 frame character of the lines through a cell.
char frameChar(std::uint8_t lines) {
    static constexpr std::array<std::uint8_t, 16> kChars = {
        ' ',  // none
        179,  // up                 │
        179,  // down               │
        179,  // up down            │
        196,  // left               ─
        217,  // up left            ┘
        191,  // down left          ┐
        180,  // up down left       ┤
        196,  // right              ─
        192,  // up right           └
        218,  // down right         ┌
        195,  // up down right      ├
        196,  // left right         ─
        193,  // up left right      ┴
        194,  // down left right    ┬
        197,  // all                ┼
    };
    return static_cast<char>(kChars[lines & 15]);
}

// The corners of a key's outline, clockwise from its top left.
std::vector<std::pair<int, int>> outlineOf(const Key& key) {
    if (key.lowerLeft < 0)
        return {{key.left, key.top},
                {key.right, key.top},
                {key.right, key.top + 2},
                {key.left, key.top + 2}};
    return {{key.left, key.top},          {key.right, key.top},         {key.right, key.top + 4},
            {key.lowerLeft, key.top + 4}, {key.lowerLeft, key.top + 2}, {key.left, key.top + 2}};
}

}  // namespace

void KeyboardPicture::draw() {
    const Layout& l = layout_;
    std::vector<std::uint8_t> lines(static_cast<std::size_t>(l.lines() * l.columns()), 0);
    const auto mark = [&](int x, int y, Line line) {
        lines[static_cast<std::size_t>(y * l.columns() + x)] |= line;
    };
    for (const Key& key : l.keys()) {
        const auto corners = outlineOf(key);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            auto [x0, y0] = corners[i];
            auto [x1, y1] = corners[(i + 1) % corners.size()];
            if (y0 == y1) {
                for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x) {
                    mark(x, y0, kRight);
                    mark(x + 1, y0, kLeft);
                }
            } else {
                for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y) {
                    mark(x0, y, kDown);
                    mark(x0, y + 1, kUp);
                }
            }
        }
    }
    console_.setColours(kFrameColours[0], kFrameColours[1]);
    for (int y = 0; y < l.lines(); ++y) {
        std::string row;
        for (int x = 0; x < l.columns(); ++x)
            row += frameChar(lines[static_cast<std::size_t>(y * l.columns() + x)]);
        console_.moveCursor(l.screenTop() + y, l.screenLeft());
        console_.printText(row);
    }
    lit_.clear();
    for (const Key& key : l.keys()) paintInside(key, false);
}

void KeyboardPicture::light(std::span<const Key* const> keys) {
    const auto contains = [](const auto& list, const Key* key) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    for (const Key* key : lit_)
        if (!contains(keys, key)) paintInside(*key, false);
    for (const Key* key : keys)
        if (key != nullptr && !contains(lit_, key)) paintInside(*key, true);
    lit_.clear();
    for (const Key* key : keys)
        if (key != nullptr) lit_.push_back(key);
    console_.setColours(kFrameColours[0], kFrameColours[1]);
}

// The cells inside a key's borders: the label's line, and for the Enter key the lines inside its
// lower part too.
void KeyboardPicture::paintInside(const Key& key, bool lit) {
    const int* colours = lit ? kLitColours : kFrameColours;
    console_.setColours(colours[0], colours[1]);
    const int inner = key.right - key.left - 1;
    const int lead = std::max(0, (inner - static_cast<int>(key.label.size())) / 2);
    std::string labelLine(static_cast<std::size_t>(inner), ' ');
    labelLine.replace(static_cast<std::size_t>(lead), key.label.size(), key.label);
    const int top = layout_.screenTop() + key.top;
    const int left = layout_.screenLeft() + key.left;
    console_.moveCursor(top + 1, left + 1);
    console_.printText(labelLine);
    if (key.lowerLeft < 0) return;
    const std::string lower(static_cast<std::size_t>(key.right - key.lowerLeft - 1), ' ');
    for (const int line : {top + 2, top + 3}) {
        console_.moveCursor(line, layout_.screenLeft() + key.lowerLeft + 1);
        console_.printText(lower);
    }
}

}  // namespace schul::keyboard
