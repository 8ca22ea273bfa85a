// The hints of where a key is: the part of the keyboard it lies in, and the key beside it.
#include "light_hints.h"

#include <algorithm>
#include <array>

#include "cp437.h"
#include "light_keys.h"

namespace schul::lights {
namespace {

using keyboard::Key;
using keyboard::Layout;

// The parts of the keyboard (UTF-8): the third of its rows of keys, and the third of the key's
// own row (the function keys reach no further than the main block, the editing keys and the
// arrows stand to its right).
constexpr std::array<std::array<std::string_view, 3>, 3> kAreas = {{
    {"oben links", "oben in der Mitte", "oben rechts"},
    {"links in der Mitte", "in der Mitte", "rechts in der Mitte"},
    {"unten links", "unten in der Mitte", "unten rechts"},
}};

// Which third of first..last the value lies in: 0, 1 or 2.
std::size_t thirdOf(int value, int first, int last) {
    return static_cast<std::size_t>(
        std::clamp((value - first) * 3 / std::max(last - first + 1, 1), 0, 2));
}

std::string areaOf(const Key& key, const Layout& layout) {
    int lastRow = 0, rowLeft = key.left, rowRight = key.right;
    for (const Key& k : layout.keys()) {
        lastRow = std::max(lastRow, k.row);
        if (k.row != key.row) continue;
        rowLeft = std::min(rowLeft, k.left);
        rowRight = std::max(rowRight, k.right);
    }
    return cp437FromUtf8(kAreas[thirdOf(key.row, 0, lastRow)]
                               [thirdOf((key.left + key.right) / 2, rowLeft, rowRight)]);
}

// A key beside another is named when the pupil can read it off the keyboard: with `readable`
// only a letter or digit, else any key a terminal sees (not Shift, Strg, Alt or a dead accent).
bool worthNaming(const Key* key, bool readable) {
    if (key == nullptr || key->keyString.empty()) return false;
    return !readable || isLetterOrDigit(key->keyString);
}

// "rechts neben dem L", or "links neben ..." where only the key on the right will do; empty
// where no key beside it is worth naming. A letter or digit is named beside a letter or digit
// where it can be.
std::string besidePhrase(const Key& key, const Layout& layout) {
    const Key* left = layout.leftOf(key);
    const Key* right = layout.rightOf(key);
    for (const bool readable : {true, false}) {
        if (readable && !isLetterOrDigit(key.keyString)) continue;
        if (worthNaming(left, readable)) return "rechts neben " + besideName(*left);
        if (worthNaming(right, readable)) return "links neben " + besideName(*right);
    }
    return {};
}

}  // namespace

std::string hintOf(std::string_view keyString, const Layout& layout) {
    const Key* key = layout.keyGiving(keyString);
    if (key == nullptr) return {};
    const std::string beside = besidePhrase(*key, layout);
    if (isLetterOrDigit(keyString) && !beside.empty()) return beside;
    const std::string area = areaOf(*key, layout);
    return beside.empty() ? area : area + ", " + beside;
}

}  // namespace schul::lights
