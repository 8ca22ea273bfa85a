// The hints of where a key is: the part of the keyboard it lies in, and the key beside it.
#include "light_hints.h"

#include <algorithm>
#include <array>

#include "cp437.h"
#include "light_keys.h"

namespace schul::lights {
namespace {

// Keys of one row at most this many columns apart count as beside each other.
constexpr int kMostGap = 2;

// The parts of the keyboard, by thirds of its rows and of its columns (UTF-8).
constexpr std::array<std::array<std::string_view, 3>, 3> kAreas = {{
    {"oben links", "oben in der Mitte", "oben rechts"},
    {"links in der Mitte", "in der Mitte", "rechts in der Mitte"},
    {"unten links", "unten in der Mitte", "unten rechts"},
}};

// Which third of `first`..`last` the value lies in: 0, 1 or 2.
std::size_t thirdOf(int value, int first, int last) {
    const int span = last - first + 1;
    return static_cast<std::size_t>(std::clamp((value - first) * 3 / span, 0, 2));
}

std::string areaOf(const PlacedKey& key, std::span<const PlacedKey> keys) {
    int top = key.row, bottom = key.row, left = key.left, right = key.right;
    for (const PlacedKey& k : keys) {
        top = std::min(top, k.row);
        bottom = std::max(bottom, k.row);
        left = std::min(left, k.left);
        right = std::max(right, k.right);
    }
    return std::string(
        kAreas[thirdOf(key.row, top, bottom)][thirdOf((key.left + key.right) / 2, left, right)]);
}

// The nearest key of the same row on that side, when it is close enough to count as beside it;
// with `readable` only a letter or digit.
const PlacedKey* besideOn(bool leftSide, const PlacedKey& key, std::span<const PlacedKey> keys,
                          bool readable) {
    const PlacedKey* nearest = nullptr;
    int nearestGap = kMostGap + 1;
    for (const PlacedKey& k : keys) {
        if (k.row != key.row || &k == &key) continue;
        const int gap = leftSide ? key.left - k.right - 1 : k.left - key.right - 1;
        if (gap < 0 || gap >= nearestGap) continue;
        nearest = &k;
        nearestGap = gap;
    }
    if (nearest && readable && !isLetterOrDigit(nearest->key)) return nullptr;
    return nearest;
}

// "rechts neben dem L", or "links neben ..." where only the key on the right will do; empty
// where no key is beside it. A letter or digit is named beside a letter or digit if it can.
std::string besidePhrase(const PlacedKey& key, std::span<const PlacedKey> keys) {
    const bool readable = isLetterOrDigit(key.key);
    for (const bool onlyReadable : {true, false}) {
        if (onlyReadable && !readable) continue;
        if (const PlacedKey* k = besideOn(true, key, keys, onlyReadable))
            return "rechts neben " + besideName(k->key, k->label);
        if (const PlacedKey* k = besideOn(false, key, keys, onlyReadable))
            return "links neben " + besideName(k->key, k->label);
    }
    return {};
}

}  // namespace

std::string hintOf(std::string_view key, std::span<const PlacedKey> keys) {
    const auto placed =
        std::find_if(keys.begin(), keys.end(), [&](const PlacedKey& k) { return k.key == key; });
    if (placed == keys.end()) return {};
    const std::string beside = besidePhrase(*placed, keys);
    if (isLetterOrDigit(key) && !beside.empty()) return beside;
    const std::string area = cp437FromUtf8(areaOf(*placed, keys));
    return beside.empty() ? area : area + ", " + beside;
}

}  // namespace schul::lights
