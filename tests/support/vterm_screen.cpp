// A VT terminal emulated by libvterm, and how what it shows differs from the screen model.
#include "vterm_screen.h"

#include <algorithm>

#include "cp437.h"
#include "palette_reference.h"
#include "utf8.h"

namespace schul::test {
namespace {

// The kind of colour must agree as well as its value: an RGB colour never matches at an indexed
// depth, even if it looks the same. PC colour 4 must arrive as 0xAA0000 at direct depth, as index
// 1 at ansi16, and otherwise as index 124.
bool colourMatches(const VTermColor& got, int pc, ColourDepth depth) {
    if (depth == ColourDepth::direct)
        return VTERM_COLOR_IS_RGB(&got) &&
               static_cast<std::uint32_t>((got.rgb.red << 16) | (got.rgb.green << 8) |
                                          got.rgb.blue) == kVgaRgb[pc];
    const int index = depth == ColourDepth::ansi16 ? kAnsiIndexOfPc[pc] : kXtermIndexOfPc[pc];
    return VTERM_COLOR_IS_INDEXED(&got) && got.indexed.idx == index;
}

}  // namespace

// libvterm keeps `this` for its callbacks, so the object must stay at one address; that is why
// copying is deleted. vt_ is declared before screen_, which is obtained from it.
Emulator::Emulator(int rows, int cols)
    : vt_(vterm_new(rows, cols)), screen_(vterm_obtain_screen(vt_)), rows_(rows), cols_(cols) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(
        vt_,
        [](const char* s, size_t length, void* self) {
            static_cast<Emulator*>(self)->answers_.append(s, length);
        },
        this);
    // Static because libvterm stores the pointer to this table, not a copy. All emulators share
    // it, and `self` tells them apart.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
            auto* term = static_cast<Emulator*>(self);
            if (prop == VTERM_PROP_CURSORVISIBLE) term->cursorVisible = value->boolean;
            // Set on entering the alternate screen and not cleared on leaving, so it records that
            // the screen was ever used.
            if (prop == VTERM_PROP_ALTSCREEN && value->boolean) term->altScreenUsed = true;
            return 1;
        };
        c.bell = [](void* self) {
            ++static_cast<Emulator*>(self)->bells;
            return 1;
        };
        c.sb_pushline = [](int, const VTermScreenCell*, void* self) {
            ++static_cast<Emulator*>(self)->scrolledLines;
            return 1;
        };
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset comes after the callbacks and the alternate screen are set up, and before any
    // input is fed.
    vterm_screen_reset(screen_, 1);
}

// vterm_free also frees the screen obtained from vt_, so screen_ needs no release of its own.
Emulator::~Emulator() {
    vterm_free(vt_);
}

// The callbacks run inside this call, so the counters, flags and answers are up to date when it
// returns. The parser keeps its state, so a sequence may be split over two calls.
void Emulator::feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

void Emulator::resize(int rows, int cols) {
    vterm_set_size(vt_, rows, cols);
    rows_ = rows, cols_ = cols;
}

// Turns the 1-based position into libvterm's 0-based one.
VTermScreenCell Emulator::cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
}

char32_t Emulator::charAt(int row, int col) const {
    const char32_t ch = cell(row, col).chars[0];
    return ch == 0 ? U' ' : ch;
}

std::string Emulator::rowText(int row) const {
    std::string s;
    for (int c = 1; c <= cols_; ++c) appendUtf8(s, charAt(row, c));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::pair<int, int> Emulator::cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
}

VTermValue Emulator::pen(VTermAttr attribute) const {
    VTermValue value{};
    vterm_state_get_penattr(vterm_obtain_state(vt_), attribute, &value);
    return value;
}

// Take this at the same terminal size as the later call of differences, which walks the cells in
// the same order. A terminal of 25 x 82 gives 50 characters, one of 24 x 80 none.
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
        // Every difference is counted but only the first six are written out: nine give six lines
        // and "3 more".
        if (count++ < 6)
            report += "row " + std::to_string(r) + " col " + std::to_string(c) + ": " + what + "\n";
    };
    const int shownRows = std::min(kScreenRows, term.rows());
    for (int r = 1; r <= term.rows(); ++r)
        for (int c = 1; c <= term.cols(); ++c) {
            if (r > kScreenRows || c > kScreenCols) {
                // The index moves on for each outside cell, matching or not, to stay in step with
                // `outside`, which must hold one character for each of them.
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
            // Without colours, attribute 14 on 1 must show as reversed and bold: its background is
            // not 0 and its foreground is at least 8.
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
            // Blinking is compared at every colour depth, also without colours.
            if (got.attrs.blink != blinks(want.attr)) note(r, c, "blink");
        }
    const std::pair<int, int> cursor{std::min<int>(model.row, shownRows), model.col};
    if (term.cursor() != cursor)
        note(term.cursor().first, term.cursor().second,
             "cursor, wanted at " + std::to_string(cursor.first) + "," +
                 std::to_string(cursor.second));
    // Row 0, column 0 marks a finding about the whole terminal, since real cells count from 1.
    if (term.cursorVisible != cursorVisible) note(0, 0, "cursor visibility");
    // scrolledLines runs from the emulator's construction, so a line lost before this picture is
    // reported too.
    if (term.scrolledLines != 0) note(0, 0, "scrolled");
    if (count > 6) report += std::to_string(count - 6) + " more\n";
    return report;
}

}  // namespace schul::test
