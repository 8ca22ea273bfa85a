// How to say things to a VT terminal: SGR, CSI moves and erases, glyphs.
#include "vt_codes.h"

#include <array>
#include <charconv>

#include "cp437.h"
#include "palette.h"

namespace schul {
namespace {

// Counts the decimal digits of `n`, which must not be negative: appendNumber would write a minus
// sign that is not counted here. 0 counts as one digit, 231 as three.
constexpr std::size_t digitCount(int n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

void appendNumber(std::string& out, int n) {
    // Twelve bytes hold any 32-bit int (-2147483648 takes eleven). to_chars writes no terminating
    // zero, so the text ends at the pointer it returns.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

enum class Plane { foreground, background };

// The SGR parameters that select PC colour `pc` (0..15 foreground, 0..7 background).
std::size_t colourLength(ColourDepth depth, Plane plane, int pc) {
    switch (depth) {
        case ColourDepth::ansi16:
            return 2;
        case ColourDepth::palette256:
            // The 5 is the prefix "38;5;" or "48;5;"; a colour number of 231 would make 8 bytes in
            // all.
            return 5 + digitCount(kXtermOfPc[pc]);
        case ColourDepth::direct: {
            const Rgb c = kVgaPalette[pc];
            return 5 + digitCount(c.r) + 1 + digitCount(c.g) + 1 + digitCount(c.b);
        }
        case ColourDepth::none:
            break;
    }
    (void)plane;
    return 0;
}

// Has to write exactly the number of bytes colourLength gives for the same arguments, or the
// renderer compares its options by wrong prices.
void appendColour(std::string& out, ColourDepth depth, Plane plane, int pc) {
    const bool fore = plane == Plane::foreground;
    switch (depth) {
        case ColourDepth::ansi16:
            // Bright foregrounds use the 90 range with the table entry of their dark partner: pc
            // 12 gives 90 + kAnsiOfPc[4]. Backgrounds have no bright range here, hence their limit
            // of 0..7.
            appendNumber(out, !fore    ? 40 + kAnsiOfPc[pc]
                              : pc < 8 ? 30 + kAnsiOfPc[pc]
                                       : 90 + kAnsiOfPc[pc - 8]);
            return;
        case ColourDepth::palette256:
            out += fore ? "38;5;" : "48;5;";
            appendNumber(out, kXtermOfPc[pc]);
            return;
        case ColourDepth::direct:
            out += fore ? "38;2;" : "48;2;";
            appendNumber(out, kVgaPalette[pc].r);
            out += ';';
            appendNumber(out, kVgaPalette[pc].g);
            out += ';';
            appendNumber(out, kVgaPalette[pc].b);
            return;
        case ColourDepth::none:
            return;
    }
}

// The parameters of an SGR change: either the reset with everything after it, or the parts
// that change.
struct SgrPlan {
    bool reset;
    std::size_t parameterLength;
};

// Counts "0;", the foreground, ";", the background and, when blinking, ";5". In ansi16 without
// blinking that is 2 + 2 + 1 + 2 = 7, as in "0;37;40".
std::size_t resetLength(Attribute to, ColourDepth depth) {
    return 2 + colourLength(depth, Plane::foreground, foregroundOf(to)) + 1 +
           colourLength(depth, Plane::background, backgroundOf(to)) + (blinks(to) ? 2 : 0);
}

// Adds up the differing parts in the order appendSgr writes them, with a semicolon before each
// part but the first. Blinking off plus a new foreground in ansi16 is 2 + 1 + 2 = 5.
std::size_t changeLength(Attribute from, Attribute to, ColourDepth depth) {
    std::size_t length = 0;
    const auto separate = [&] {
        if (length > 0) ++length;
    };
    if (blinks(from) != blinks(to)) length += blinks(to) ? 1 : 2;
    if (foregroundOf(from) != foregroundOf(to)) {
        separate();
        length += colourLength(depth, Plane::foreground, foregroundOf(to));
    }
    if (backgroundOf(from) != backgroundOf(to)) {
        separate();
        length += colourLength(depth, Plane::background, backgroundOf(to));
    }
    return length;
}

SgrPlan planSgr(std::optional<Attribute> from, Attribute to, ColourDepth depth) {
    const std::size_t reset = resetLength(to, depth);
    if (from) {
        const std::size_t change = changeLength(*from, to, depth);
        // A tie goes to the reset. In ansi16, ending the blinking and changing both colours costs
        // 8 bytes against 7, so the reset wins; changing one colour costs 2 and wins over it.
        if (change < reset) return {false, change};
    }
    return {true, reset};
}

// Without colours: how an attribute shows, and the SGR that shows it.
struct Look {
    bool bold, reverse, blink;
    friend bool operator==(const Look&, const Look&) = default;
};

// Foregrounds 8..15 show as bold and every background but colour 0 as reverse video, so many
// attributes share one look.
constexpr Look lookOfAttribute(Attribute a) {
    return {foregroundOf(a) >= 8, backgroundOf(a) != 0, blinks(a)};
}

struct LookChange {
    const char* on;
    const char* off;
    bool Look::*flag;
};
constexpr LookChange kLookChanges[] = {
    {"1", "22", &Look::bold}, {"7", "27", &Look::reverse}, {"5", "25", &Look::blink}};

// The parameters from one look to another: the reset and what is on, or the changes alone,
// whichever is shorter.
std::string lookParameters(std::optional<Attribute> from, Attribute to) {
    const Look want = lookOfAttribute(to);
    std::string reset = "0";
    for (const auto& change : kLookChanges)
        if (want.*change.flag) reset = reset + ";" + change.on;
    if (!from) return reset;
    const Look has = lookOfAttribute(*from);
    std::string changes;
    for (const auto& change : kLookChanges) {
        if (has.*change.flag == want.*change.flag) continue;
        if (!changes.empty()) changes += ';';
        changes += want.*change.flag ? change.on : change.off;
    }
    // From bold and reverse to neither, "22;27" loses to "0"; from bold to bold and blinking, "5"
    // wins over "0;1;5". Equal looks would give an empty string, so callers test sameLook first.
    return changes.size() < reset.size() ? changes : reset;
}

// An unknown state never counts as the same look, so the first change is always written.
bool sameLook(std::optional<Attribute> from, Attribute to) {
    return from && lookOfAttribute(*from) == lookOfAttribute(to);
}

}  // namespace

// The 3 stands for ESC, "[" and the final "m". The branches mirror those of appendSgr and have to
// change together with them.
std::size_t sgrLength(std::optional<Attribute> from, Attribute to, ColourDepth depth) {
    if (from == to) return 0;
    if (depth == ColourDepth::none)
        return sameLook(from, to) ? 0 : 3 + lookParameters(from, to).size();
    return 3 + planSgr(from, to, depth).parameterLength;
}

void appendSgr(std::string& out, std::optional<Attribute> from, Attribute to, ColourDepth depth) {
    if (from == to) return;
    if (depth == ColourDepth::none) {
        // The test also keeps out a sequence without parameters: a terminal takes ESC [ m as a
        // reset, which would end bold, reverse or blinking that should stay.
        if (!sameLook(from, to)) out += "\x1b[" + lookParameters(from, to) + "m";
        return;
    }
    out += "\x1b[";
    if (planSgr(from, to, depth).reset) {
        out += "0;";
        appendColour(out, depth, Plane::foreground, foregroundOf(to));
        out += ';';
        appendColour(out, depth, Plane::background, backgroundOf(to));
        if (blinks(to)) out += ";5";
    } else {
        // `from` holds a value in this branch, because planSgr picks the reset whenever it is
        // empty.
        bool first = true;
        const auto separate = [&] {
            if (!first) out += ';';
            first = false;
        };
        if (blinks(*from) != blinks(to)) {
            separate();
            out += blinks(to) ? "5" : "25";
        }
        if (foregroundOf(*from) != foregroundOf(to)) {
            separate();
            appendColour(out, depth, Plane::foreground, foregroundOf(to));
        }
        if (backgroundOf(*from) != backgroundOf(to)) {
            separate();
            appendColour(out, depth, Plane::background, backgroundOf(to));
        }
    }
    out += 'm';
}

// ESC, "[" and the final byte make 3; a count of 12 makes 5. A count of 0 is written out, since
// only 1 is left out.
std::size_t csiLength(int count) {
    return 3 + (count != 1 ? digitCount(count) : 0);
}

void appendCsi(std::string& out, int count, char final) {
    out += "\x1b[";
    if (count != 1) appendNumber(out, count);
    out += final;
}

// The row may be left out only when the column is too: (1, 1) takes 3 bytes, (5, 1) takes 4 as ESC
// [5H, and (1, 5) takes 6 as ESC [1;5H.
std::size_t cursorPositionLength(int row, int col) {
    std::size_t length = 3;
    if (row != 1 || col != 1) length += digitCount(row);
    if (col != 1) length += 1 + digitCount(col);
    return length;
}

// Uses the same conditions as cursorPositionLength, so that the bytes written match the length
// computed.
void appendCursorPosition(std::string& out, int row, int col) {
    out += "\x1b[";
    if (row != 1 || col != 1) appendNumber(out, row);
    if (col != 1) {
        out += ';';
        appendNumber(out, col);
    }
    out += 'H';
}

}  // namespace schul
