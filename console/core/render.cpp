// The renderer: the bytes that turn the picture a VT terminal shows into the screen model.
#include "render.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "cp437.h"

namespace schul {
namespace {

// ---- Colours ----------------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};

// The VGA text palette; colour 6 is brown, not dark yellow.
constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI colour number of each PC colour 0..7. The PC counts black, blue, green, cyan, red,
// magenta, brown, grey; ANSI counts black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Entries 16..231 of the xterm palette are a 6x6x6 cube, 232..255 a grey ramp.
constexpr Rgb xtermRgb(int index) {
    if (index >= 232) {
        const int v = 8 + 10 * (index - 232);
        return {v, v, v};
    }
    constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return {kLevels[i / 36], kLevels[i / 6 % 6], kLevels[i % 6]};
}

constexpr int squaredDistance(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// Entries 0..15 are never used: terminal themes remap them just like the ANSI colours.
constexpr std::array<int, 16> nearestXtermEntries() {
    std::array<int, 16> table{};
    for (int pc = 0; pc < 16; ++pc) {
        int best = 16;
        for (int i = 17; i < 256; ++i)
            if (squaredDistance(xtermRgb(i), kVgaPalette[pc]) <
                squaredDistance(xtermRgb(best), kVgaPalette[pc]))
                best = i;
        table[pc] = best;
    }
    return table;
}
constexpr std::array<int, 16> kXtermOfPc = nearestXtermEntries();

void appendNumber(std::string& out, int n) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

enum class Plane { foreground, background };

// The SGR parameters that select PC colour `pc` (0..15 foreground, 0..7 background).
void appendColour(std::string& out, ColourDepth depth, Plane plane, int pc) {
    const bool fore = plane == Plane::foreground;
    switch (depth) {
        case ColourDepth::ansi16:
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
    }
}

// One SGR sequence from `from` (nullopt: the terminal's state is unknown) to `to`: either only
// the parts that change, or a reset followed by everything, whichever is shorter.
std::string sgrSequence(std::optional<Attribute> from, Attribute to, ColourDepth depth) {
    if (from == to) return {};
    std::string reset = "0;";
    appendColour(reset, depth, Plane::foreground, foregroundOf(to));
    reset += ';';
    appendColour(reset, depth, Plane::background, backgroundOf(to));
    if (blinks(to)) reset += ";5";
    std::string parameters = reset;
    if (from) {
        std::string change;
        const auto separate = [&] {
            if (!change.empty()) change += ';';
        };
        if (blinks(*from) != blinks(to)) change += blinks(to) ? "5" : "25";
        if (foregroundOf(*from) != foregroundOf(to)) {
            separate();
            appendColour(change, depth, Plane::foreground, foregroundOf(to));
        }
        if (backgroundOf(*from) != backgroundOf(to)) {
            separate();
            appendColour(change, depth, Plane::background, backgroundOf(to));
        }
        if (change.size() < parameters.size()) parameters = change;
    }
    return "\x1b[" + parameters + "m";
}

// ---- Characters -------------------------------------------------------------------------------

struct Glyph {
    std::uint8_t size;
    char bytes[3];
};

constexpr std::array<Glyph, 256> utf8Glyphs() {
    std::array<Glyph, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = kCp437ToUnicode[b];
        Glyph& g = table[b];
        if (cp < 0x80) {
            g = {1, {static_cast<char>(cp), 0, 0}};
        } else if (cp < 0x800) {
            g = {2,
                 {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}};
        } else {
            g = {
                3,
                {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (cp & 0x3F))}};
        }
    }
    return table;
}
constexpr std::array<Glyph, 256> kUtf8Glyphs = utf8Glyphs();

// Plain stand-ins for a terminal without UTF-8, 16 to a line. The half blocks 221 and 222 stand
// in as blanks: a tile face then shows as a solid block of its background colour, and tiles side
// by side stay parted by the black column of their last half block.
constexpr std::string_view kControlStandIns =  // 00..1F
    " oo*****#o#*****"
    "><|!PS-|^v><L-^v";
constexpr std::string_view kHighStandIns =  // 7F..FF
    "^"
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++##  #"   // D0
    "asGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
static_assert(kControlStandIns.size() == 0x20 && kHighStandIns.size() == 0x81);

constexpr std::array<char, 256> standIns() {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b < 0x20   ? kControlStandIns[b]
                   : b < 0x7F ? static_cast<char>(b)
                              : kHighStandIns[b - 0x7F];
    return table;
}
constexpr std::array<char, 256> kStandIns = standIns();

char32_t lookOf(std::uint8_t ch, bool utf8) {
    return utf8 ? kCp437ToUnicode[ch] : static_cast<char32_t>(kStandIns[ch]);
}

// Cells look the same when they show the same glyph in the same colours (byte 0 and the blank
// both show as a blank, and in plain text many box characters share one stand-in).
bool looksSame(const Cell& a, const Cell& b, bool utf8) {
    return a.attr == b.attr && lookOf(a.ch, utf8) == lookOf(b.ch, utf8);
}

// A row whose bytes are all equal needs no look at its cells (most rows, most of the time).
bool rowUnchanged(const ScreenModel& model, const ShownScreen& shown, int row) {
    static_assert(sizeof(Cell) == 2, "cells are compared as bytes");
    return std::memcmp(model.cells[row - 1], shown.cells[row - 1], sizeof shown.cells[0]) == 0;
}

// Columns first..last of a row: those from the first to the last cell whose bytes differ; empty
// (first > last) where none does.
struct Span {
    int first, last;
};
Span changedSpan(const ScreenModel& model, const ShownScreen& shown, int row) {
    if (rowUnchanged(model, shown, row)) return {1, 0};
    const Cell* wanted = model.cells[row - 1];
    const Cell* has = shown.cells[row - 1];
    int first = 0, last = kScreenCols - 1;
    while (wanted[first] == has[first]) ++first;
    while (wanted[last] == has[last]) --last;
    return {first + 1, last + 1};
}

// ---- Cursor movement ----------------------------------------------------------------------------

// CSI with an optional count (1 is the default and left out) and a final byte.
std::string csi(int count, char final) {
    std::string s = "\x1b[";
    if (count != 1) appendNumber(s, count);
    s += final;
    return s;
}

std::string cursorPosition(int row, int col) {
    std::string s = "\x1b[";
    if (row != 1 || col != 1) appendNumber(s, row);
    if (col != 1) {
        s += ';';
        appendNumber(s, col);
    }
    s += 'H';
    return s;
}

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kEraseDisplay = "\x1b[2J";

// ---- Painting ---------------------------------------------------------------------------------

// Writes into `out` and keeps `shown` in step with what the bytes do to the terminal. The
// terminal's cursor is tracked in shown.cursorRow/Col; after a write into column 80 the column
// counts as unknown (the terminal waits to wrap, and terminals differ in what a relative move
// does then), so the next move is absolute.
class Painter {
public:
    Painter(ShownScreen& shown, const TerminalTraits& traits, std::string& out)
        : shown_(shown), traits_(traits), out_(out) {}

    // Nothing about the terminal is known any more.
    void forgetTerminal() {
        shown_.valid = false;
        shown_.cursorRow = shown_.cursorCol = 0;
        shown_.sgrKnown = false;
    }

    void setAttribute(Attribute a) {
        out_ += sgrSequence(currentSgr(), a, traits_.depth);
        shown_.sgr = a;
        shown_.sgrKnown = true;
    }

    // Erased cells take the colours in force, so the terminal then holds blanks in `a`.
    void clear(Attribute a) {
        setAttribute(a);
        out_ += kEraseDisplay;
        for (auto& line : shown_.cells)
            for (auto& cell : line) cell = Cell{' ', a};
    }

    enum class Cells { changed, all };

    // Paints the cells of rows 1..rows that differ from what the terminal shows (or all of them),
    // row by row; with `only`, just those to be shown in that attribute.
    void paint(const ScreenModel& model, int rows, Cells which,
               std::optional<Attribute> only = std::nullopt) {
        for (int r = 1; r <= rows; ++r) {
            const Span span = spanOf(model, r, which);
            for (int c = span.first; c <= span.last; ++c) {
                if (!due(model, r, c, which, only)) continue;
                const Cell& wanted = model.at(r, c);
                moveOrRewrite(r, c, model, wanted.attr);
                if (const int blanks = blanksToErase(model, r, c, span.last, which, only);
                    blanks > 0) {
                    erase(model, r, c, blanks);
                    c += blanks - 1;
                } else {
                    writeCell(r, c, wanted);
                }
            }
        }
    }

    // Paints as `paint` does, one attribute after another: the one in force first, then in the
    // order they first appear. Fewer colour changes, at the price of more cursor moves.
    void paintByColour(const ScreenModel& model, int rows, Cells which) {
        std::array<bool, 256> listed{};
        std::array<Attribute, 256> order{};
        std::size_t count = 0;
        const auto list = [&](Attribute a) {
            if (!listed[a]) order[count++] = a;
            listed[a] = true;
        };
        if (shown_.sgrKnown) list(shown_.sgr);
        for (int r = 1; r <= rows; ++r) {
            const Span span = spanOf(model, r, which);
            for (int c = span.first; c <= span.last; ++c)
                if (due(model, r, c, which, std::nullopt)) list(model.at(r, c).attr);
        }
        for (std::size_t i = 0; i < count; ++i) paint(model, rows, which, order[i]);
    }

    // Moves to (row, col) of the painted picture. Moving right along a row may instead write the
    // unchanged cells in between again when that is shorter, counting the SGR that `next` (the
    // attribute written at the target, if any) then needs.
    void moveOrRewrite(int row, int col, const ScreenModel& model, std::optional<Attribute> next) {
        if (atPosition(row, col)) return;
        const std::string move = cheapestMove(row, col);
        if (shown_.cursorRow == row && shown_.cursorCol != 0 && shown_.cursorCol < col) {
            const auto sgrCost = [&](std::optional<Attribute> from) {
                return next ? sgrSequence(from, *next, traits_.depth).size() : 0;
            };
            const std::size_t limit = move.size() + sgrCost(currentSgr());
            std::optional<Attribute> sgr = currentSgr();
            std::string rewrite;
            int c = shown_.cursorCol;
            for (; c < col && rewrite.size() < limit; ++c) {
                const Cell& cell = model.at(row, c);
                rewrite += sgrSequence(sgr, cell.attr, traits_.depth);
                sgr = cell.attr;
                appendGlyph(rewrite, cell.ch);
            }
            if (c == col && rewrite.size() + sgrCost(sgr) < limit) {
                out_ += rewrite;
                for (c = shown_.cursorCol; c < col; ++c)
                    shown_.cells[row - 1][c - 1] = model.at(row, c);
                shown_.sgr = *sgr;
                shown_.sgrKnown = true;
                shown_.cursorCol = static_cast<std::uint8_t>(col);
                return;
            }
        }
        out_ += move;
        setCursor(row, col);
    }

    void moveTo(int row, int col) {
        if (atPosition(row, col)) return;
        out_ += cheapestMove(row, col);
        setCursor(row, col);
    }

    // Writes text at the cursor, which must leave room for it on the terminal's line.
    void writeText(std::string_view text, int terminalCols) {
        out_ += text;
        const int end = shown_.cursorCol + static_cast<int>(text.size());
        shown_.cursorCol = static_cast<std::uint8_t>(end <= terminalCols ? end : 0);
    }

private:
    bool isBlank(std::uint8_t ch) const { return lookOf(ch, traits_.utf8) == U' '; }

    // The columns of a row that may hold cells to paint.
    Span spanOf(const ScreenModel& model, int row, Cells which) const {
        return which == Cells::all ? Span{1, kScreenCols} : changedSpan(model, shown_, row);
    }

    // Whether the cell is to be painted: it differs from what the terminal shows (or all are
    // painted), and it is to be shown in `only` where that is given.
    bool due(const ScreenModel& model, int row, int col, Cells which,
             std::optional<Attribute> only) const {
        const Cell& wanted = model.at(row, col);
        if (only && wanted.attr != *only) return false;
        return which == Cells::all ||
               !looksSame(wanted, shown_.cells[row - 1][col - 1], traits_.utf8);
    }

    // How many cells from (row, col) on to erase instead of writing them: a run of blanks due in
    // one attribute, where erasing them and moving on to the next cell due on the row (none lies
    // beyond `last`) is shorter than writing them; 0 to write. Erased cells take the colours in
    // force but never blink.
    int blanksToErase(const ScreenModel& model, int row, int col, int last, Cells which,
                      std::optional<Attribute> only) const {
        const Attribute a = model.at(row, col).attr;
        if (!traits_.eraseTakesBackground || blinks(a)) return 0;
        int end = col;  // one past the run
        while (end <= last && model.at(row, end).attr == a && isBlank(model.at(row, end).ch) &&
               due(model, row, end, which, only))
            ++end;
        // Moving on after the erase costs at least as much as after writing the blanks.
        const int n = end - col;
        if (csi(n, 'X').size() >= static_cast<std::size_t>(n)) return 0;
        int next = end;
        while (next <= last && !due(model, row, next, which, only)) ++next;
        const bool more = next <= last;
        const std::size_t written = n + (more && next > end ? csi(next - end, 'C').size() : 0);
        const std::size_t erased = csi(n, 'X').size() + (more ? csi(next - col, 'C').size() : 0);
        return erased < written ? n : 0;
    }

    // Erases `n` cells from the cursor at (row, col), which stays where it is.
    void erase(const ScreenModel& model, int row, int col, int n) {
        setAttribute(model.at(row, col).attr);
        out_ += csi(n, 'X');
        for (int c = col; c < col + n; ++c) shown_.cells[row - 1][c - 1] = model.at(row, c);
    }

    std::optional<Attribute> currentSgr() const {
        return shown_.sgrKnown ? std::optional<Attribute>(shown_.sgr) : std::nullopt;
    }

    bool atPosition(int row, int col) const {
        return shown_.cursorRow == row && shown_.cursorCol == col;
    }

    void setCursor(int row, int col) {
        shown_.cursorRow = static_cast<std::uint8_t>(row);
        shown_.cursorCol = static_cast<std::uint8_t>(col);
    }

    void appendGlyph(std::string& s, std::uint8_t ch) const {
        if (traits_.utf8)
            s.append(kUtf8Glyphs[ch].bytes, kUtf8Glyphs[ch].size);
        else
            s += kStandIns[ch];
    }

    void writeCell(int row, int col, const Cell& cell) {
        setAttribute(cell.attr);
        appendGlyph(out_, cell.ch);
        shown_.cells[row - 1][col - 1] = cell;
        shown_.cursorCol = static_cast<std::uint8_t>(col < kScreenCols ? col + 1 : 0);
    }

    // The shortest safe way there: absolute, or relative to the cursor. Along the row by a
    // carriage return or a move left or right, which can never scroll; up and down only where
    // the scrolling region is known to be the whole screen, as such a move stops at its margins.
    std::string cheapestMove(int row, int col) const {
        std::string best = cursorPosition(row, col);
        const int fromRow = shown_.cursorRow;
        if (fromRow == 0 || (fromRow != row && !shown_.wholeScrollRegion)) return best;
        const auto consider = [&](std::string s) {
            if (s.size() < best.size()) best = std::move(s);
        };
        const std::string vertical = row > fromRow   ? csi(row - fromRow, 'B')
                                     : row < fromRow ? csi(fromRow - row, 'A')
                                                     : std::string();
        const int from = shown_.cursorCol;
        if (from != 0 && col == from) consider(vertical);
        if (from != 0 && col > from) consider(vertical + csi(col - from, 'C'));
        if (from != 0 && col < from) consider(vertical + csi(from - col, 'D'));
        consider("\r" + vertical + (col == 1 ? "" : csi(col - 1, 'C')));
        return best;
    }

    ShownScreen& shown_;
    const TerminalTraits& traits_;
    std::string& out_;
};

// The attribute of most blank cells of the painted rows: clearing in it leaves the most cells
// that need no writing. Blinking is left out, as erased cells do not blink.
Attribute commonBlankAttribute(const ScreenModel& model, int rows) {
    std::array<int, 128> counts{};
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) {
            const Cell& cell = model.at(r, c);
            if (kCp437ToUnicode[cell.ch] == U' ' && !blinks(cell.attr)) ++counts[cell.attr];
        }
    Attribute best = kLightGreyOnBlack;
    for (int a = 0; a < 128; ++a)
        if (counts[a] > counts[best]) best = static_cast<Attribute>(a);
    return best;
}

int changedCells(const ScreenModel& model, const ShownScreen& shown, int rows, bool utf8) {
    int n = 0;
    for (int r = 1; r <= rows; ++r) {
        const Span span = changedSpan(model, shown, r);
        for (int c = span.first; c <= span.last; ++c)
            n += !looksSame(model.at(r, c), shown.cells[r - 1][c - 1], utf8);
    }
    return n;
}

// Clearing pays only when much has changed; below a row's worth of cells the differences are
// painted without trying it.
constexpr int kChangesWorthARepaint = kScreenCols;

// Erasing the display is allowed only where the display is no larger than the PC screen: on a
// larger terminal it would wipe what lies outside rows 1-25, columns 1-80.
bool mayEraseDisplay(const RenderRequest& request) {
    return request.terminalCols <= kScreenCols && request.terminalRows <= kScreenRows;
}

enum class Order { rowByRow, byColour };

// Paints rows 1..rows of the model, after clearing the terminal if asked, and puts the cursor at
// the model's cursor (row 25 stands on row 24 when only 24 rows are shown). Where erasing does
// not colour the cells, or may not be used, every cell is painted instead.
void paintPicture(Painter& painter, const ScreenModel& model, const TerminalTraits& traits,
                  const RenderRequest& request, int rows, bool clearFirst, Order order) {
    const bool erase = clearFirst && mayEraseDisplay(request);
    if (erase) painter.clear(commonBlankAttribute(model, rows));
    const bool all = clearFirst && !(erase && traits.eraseTakesBackground);
    const auto which = all ? Painter::Cells::all : Painter::Cells::changed;
    if (order == Order::byColour)
        painter.paintByColour(model, rows, which);
    else
        painter.paint(model, rows, which);
    painter.moveOrRewrite(std::min<int>(model.row, rows), model.col, model, std::nullopt);
}

// paintPicture row by row or colour by colour, whichever takes fewer bytes in 16 colours, so
// that deeper colours differ only in their longer colour sequences.
void paintShortest(ShownScreen& shown, const ScreenModel& model, const TerminalTraits& traits,
                   const RenderRequest& request, int rows, bool clearFirst, std::string& out) {
    TerminalTraits ansi16 = traits;
    ansi16.depth = ColourDepth::ansi16;
    struct Trial {
        ShownScreen shown;
        std::string bytes;
    };
    const auto trial = [&](Order order) {
        Trial t{shown, {}};
        Painter painter(t.shown, ansi16, t.bytes);
        paintPicture(painter, model, ansi16, request, rows, clearFirst, order);
        return t;
    };
    Trial rowByRow = trial(Order::rowByRow);
    Trial byColour = trial(Order::byColour);
    const bool colourWins = byColour.bytes.size() < rowByRow.bytes.size();
    if (traits.depth == ColourDepth::ansi16) {
        Trial& best = colourWins ? byColour : rowByRow;
        out += best.bytes;
        shown = best.shown;
        return;
    }
    Painter painter(shown, traits, out);
    paintPicture(painter, model, traits, request, rows, clearFirst,
                 colourWins ? Order::byColour : Order::rowByRow);
}

// ---- The notice for a terminal that is too small -------------------------------------------

constexpr int kNeededCols = 80;
constexpr int kNeededRows = 24;

std::string noticeText(int rows, int cols) {
    return "Das Fenster ist zu klein: " + std::to_string(kNeededCols) + " x " +
           std::to_string(kNeededRows) + " Zeichen werden gebraucht, es hat " +
           std::to_string(cols) + " x " + std::to_string(rows) + ".";
}

// Breaks the text at blanks into lines of at most `width` characters; a longer word is cut.
std::vector<std::string> wrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    const auto w = static_cast<std::size_t>(width);
    while (i < text.size()) {
        const std::size_t blank = text.find(' ', i);
        std::string_view word = text.substr(i, blank == std::string_view::npos ? blank : blank - i);
        i = blank == std::string_view::npos ? text.size() : blank + 1;
        while (!word.empty()) {
            if (!line.empty() && line.size() + 1 + word.size() <= w) {
                line += ' ';
            } else if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            const std::size_t take = std::min(word.size(), w);
            line += word.substr(0, take);
            word.remove_prefix(take);
            if (!word.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void paintNotice(Painter& painter, int rows, int cols) {
    painter.clear(kLightGreyOnBlack);
    if (rows < 1 || cols < 1) return;
    const auto lines = wrapText(noticeText(rows, cols), cols);
    for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
        painter.moveTo(i + 1, 1);
        painter.writeText(lines[i], cols);
    }
}

}  // namespace

bool terminalTooSmall(const RenderRequest& request) {
    return request.terminalCols < kNeededCols || request.terminalRows < kNeededRows;
}

ColourDepth chooseColourDepth(std::string_view term, std::string_view colorterm, bool terminfoRgb,
                              int terminfoColours) {
    constexpr std::string_view kDirectColorterms[] = {"truecolor", "24bit"};
    constexpr std::string_view kDirectTermEndings[] = {"-direct", "-truecolor"};
    bool direct = terminfoRgb;
    for (auto name : kDirectColorterms) direct = direct || colorterm == name;
    for (auto ending : kDirectTermEndings) direct = direct || term.ends_with(ending);
    if (direct) return ColourDepth::direct;
    if (terminfoColours >= 256 || (terminfoColours < 0 && term.ends_with("-256color")))
        return ColourDepth::palette256;
    return ColourDepth::ansi16;
}

void render(const ScreenModel& model, ShownScreen& shown, const TerminalTraits& traits,
            const RenderRequest& request, std::string& out) {
    const bool known =
        shown.valid && shown.rows == request.terminalRows && shown.cols == request.terminalCols;
    Painter painter(shown, traits, out);
    if (!known) painter.forgetTerminal();
    if (!request.cursorVisible && (!known || shown.cursorVisible)) out += kHideCursor;

    const int rows = std::min(kScreenRows, request.terminalRows);
    if (terminalTooSmall(request)) {
        if (!known) paintNotice(painter, request.terminalRows, request.terminalCols);
        painter.moveTo(std::clamp<int>(model.row, 1, std::max(1, request.terminalRows)),
                       std::clamp<int>(model.col, 1, std::max(1, request.terminalCols)));
    } else if (!known || changedCells(model, shown, rows, traits.utf8) < kChangesWorthARepaint) {
        paintShortest(shown, model, traits, request, rows, !known, out);
    } else if (!mayEraseDisplay(request)) {
        paintShortest(shown, model, traits, request, rows, false, out);
    } else {
        // Much has changed: paint both ways and keep the shorter.
        ShownScreen repainted = shown;
        std::string repaintBytes;
        paintShortest(repainted, model, traits, request, rows, true, repaintBytes);
        const std::size_t start = out.size();
        paintShortest(shown, model, traits, request, rows, false, out);
        if (repaintBytes.size() < out.size() - start) {
            out.resize(start);
            out += repaintBytes;
            shown = repainted;
        }
    }

    if (request.cursorVisible && (!known || !shown.cursorVisible)) out += kShowCursor;
    shown.cursorVisible = request.cursorVisible;
    shown.valid = true;
    shown.rows = static_cast<std::uint16_t>(std::clamp(request.terminalRows, 0, 0xFFFF));
    shown.cols = static_cast<std::uint16_t>(std::clamp(request.terminalCols, 0, 0xFFFF));
}

char plainStandIn(std::uint8_t cp437) {
    return kStandIns[cp437];
}

void renderHandOver(ShownScreen& shown, std::string& out) {
    out += "\x1b[0m";
    out += kShowCursor;
    shown.sgrKnown = false;
    shown.cursorVisible = true;
    shown.wholeScrollRegion = false;  // the next owner may set margins
}

void renderTakeOver(ShownScreen& shown, std::string& out) {
    out += "\x1b[r";
    shown.cursorRow = 0;
    shown.cursorCol = 0;
    shown.wholeScrollRegion = true;
}

}  // namespace schul
