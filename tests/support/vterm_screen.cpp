// A VT terminal emulated by libvterm, and how what it shows differs from the screen model.
#include "vterm_screen.h"

#include <algorithm>

#include "cp437.h"
#include "palette_reference.h"
#include "utf8.h"

namespace schul::test {
namespace {

bool colourMatches(const VTermColor& got, int pc, ColourDepth depth) {
    if (depth == ColourDepth::direct)
        return VTERM_COLOR_IS_RGB(&got) &&
               static_cast<std::uint32_t>((got.rgb.red << 16) | (got.rgb.green << 8) |
                                          got.rgb.blue) == kVgaRgb[pc];
    const int index = depth == ColourDepth::ansi16 ? kAnsiIndexOfPc[pc] : kXtermIndexOfPc[pc];
    return VTERM_COLOR_IS_INDEXED(&got) && got.indexed.idx == index;
}

}  // namespace

std::u32string outsideCells(const Emulator& term) {
    std::u32string cells;
    for (int r = 1; r <= term.rows(); ++r)
        for (int c = 1; c <= term.cols(); ++c)
            if (r > kScreenRows || c > kScreenCols) cells += term.charAt(r, c);
    return cells;
}

std::string differences(const Emulator& term, const ScreenModel& model,
                        const TerminalTraits& traits, bool cursorVisible,
                        const std::u32string& outside) {
    std::size_t outsideIndex = 0;
    std::string report;
    int count = 0;
    const auto note = [&](int r, int c, const std::string& what) {
        if (count++ < 6)
            report += "row " + std::to_string(r) + " col " + std::to_string(c) + ": " + what + "\n";
    };
    const int shownRows = std::min(kScreenRows, term.rows());
    for (int r = 1; r <= term.rows(); ++r)
        for (int c = 1; c <= term.cols(); ++c) {
            if (r > kScreenRows || c > kScreenCols) {
                if (term.charAt(r, c) != outside[outsideIndex++])
                    note(r, c, "written outside the screen");
                continue;
            }
            const Cell& want = model.at(r, c);
            const VTermScreenCell got = term.cell(r, c);
            const char32_t glyph = traits.utf8 ? kCp437ToUnicode[want.ch]
                                               : static_cast<char32_t>(plainStandIn(want.ch));
            if (term.charAt(r, c) != glyph)
                note(r, c,
                     "character " + std::to_string(term.charAt(r, c)) + " instead of " +
                         std::to_string(glyph));
            if (traits.depth == ColourDepth::none) {
                // The terminal's own colours; a light background reversed, a bright foreground
                // bold.
                if (!VTERM_COLOR_IS_DEFAULT_FG(&got.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&got.bg) ||
                    got.attrs.reverse != (backgroundOf(want.attr) != 0) ||
                    got.attrs.bold != (foregroundOf(want.attr) >= 8))
                    note(r, c, "look for attribute " + std::to_string(want.attr));
            } else if (!colourMatches(got.fg, foregroundOf(want.attr), traits.depth) ||
                       !colourMatches(got.bg, backgroundOf(want.attr), traits.depth)) {
                note(r, c, "colours for attribute " + std::to_string(want.attr));
            }
            if (got.attrs.blink != blinks(want.attr)) note(r, c, "blink");
        }
    const std::pair<int, int> cursor{std::min<int>(model.row, shownRows), model.col};
    if (term.cursor() != cursor)
        note(term.cursor().first, term.cursor().second,
             "cursor, wanted at " + std::to_string(cursor.first) + "," +
                 std::to_string(cursor.second));
    if (term.cursorVisible != cursorVisible) note(0, 0, "cursor visibility");
    if (term.scrolledLines != 0) note(0, 0, "scrolled");
    if (count > 6) report += std::to_string(count - 6) + " more\n";
    return report;
}

}  // namespace schul::test
