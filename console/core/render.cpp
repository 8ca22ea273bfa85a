// The renderer: what changed between the model and the picture the terminal shows, and the
// cheapest way to paint it. The bytes themselves come from vt_codes.
#include "render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <optional>

#include "cp437.h"
#include "size_notice.h"

namespace schul {
namespace {

// ---- What changed ---------------------------------------------------------------------------

// Cells look the same when they show the same glyph in the same colours (byte 0 and the blank
// both show as a blank, and in plain text many box characters share one stand-in).
bool looksSame(const Cell& a, const Cell& b, Glyphs glyphs) {
    return a.attr == b.attr && lookOf(a.ch, glyphs) == lookOf(b.ch, glyphs);
}

// Columns first..last of a row; empty (first > last) where there is nothing to paint.
struct Span {
    int first, last;
};

// One bit for each column 1..80 of a row.
class RowBits {
public:
    bool test(int col) const { return (word(col) >> bit(col)) & 1; }
    void set(int col) { word(col) |= std::uint64_t{1} << bit(col); }
    bool none() const { return low_ == 0 && high_ == 0; }
    RowBits without(const RowBits& other) const {
        RowBits r;
        r.low_ = low_ & ~other.low_;
        r.high_ = high_ & ~other.high_;
        return r;
    }
    // The first column from `col` on that is set, or 81 when none is.
    int firstFrom(int col) const {
        const std::uint64_t low = col <= 64 ? low_ & (~std::uint64_t{0} << (col - 1)) : 0;
        if (low != 0) return 1 + std::countr_zero(low);
        const std::uint64_t high = col <= 65 ? high_ : high_ & (~std::uint64_t{0} << (col - 65));
        return high != 0 ? 65 + std::countr_zero(high) : kScreenCols + 1;
    }
    // The first and the last column set; only where some is.
    Span span() const {
        const int first = low_ != 0 ? 1 + std::countr_zero(low_) : 65 + std::countr_zero(high_);
        const int last = high_ != 0 ? 64 + std::bit_width(high_) : std::bit_width(low_);
        return {first, last};
    }

private:
    std::uint64_t& word(int col) { return col <= 64 ? low_ : high_; }
    std::uint64_t word(int col) const { return col <= 64 ? low_ : high_; }
    static int bit(int col) { return (col - 1) % 64; }

    std::uint64_t low_ = 0;   // columns 1..64
    std::uint64_t high_ = 0;  // columns 65..80
};

// Where the model differs from a picture the terminal may show (what it shows now, or a cleared
// terminal): in its bytes, and in what the terminal shows.
struct Baseline {
    std::array<RowBits, kScreenRows> bytesDiffer;
    std::array<RowBits, kScreenRows> looksDiffer;
};

Baseline baselineOf(const ScreenModel& model, const ShownScreen& shown, Glyphs glyphs) {
    Baseline b;
    for (int r = 1; r <= kScreenRows; ++r) {
        if (std::memcmp(model.cells[r - 1], shown.row(r), sizeof model.cells[0]) == 0) continue;
        for (int c = 1; c <= kScreenCols; ++c) {
            const Cell& has = shown.at(r, c);
            if (model.at(r, c) == has) continue;
            b.bytesDiffer[r - 1].set(c);
            if (!looksSame(model.at(r, c), has, glyphs)) b.looksDiffer[r - 1].set(c);
        }
    }
    return b;
}

Baseline clearedBaselineOf(const ScreenModel& model, Attribute blank, Glyphs glyphs) {
    Baseline b;
    const Cell cleared{' ', blank};
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) {
            if (model.at(r, c) == cleared) continue;
            b.bytesDiffer[r - 1].set(c);
            if (!looksSame(model.at(r, c), cleared, glyphs)) b.looksDiffer[r - 1].set(c);
        }
    return b;
}

// Whether erased cells can show an attribute: they never blink, and without colours they take
// only the terminal's own colours, not reverse video.
bool erasable(Attribute a, const TerminalTraits& traits) {
    return !blinks(a) && !(traits.depth == ColourDepth::none && backgroundOf(a) != 0);
}

// ---- Output -------------------------------------------------------------------------------------

// Where a painter's bytes go: appended to a string, or only counted while options are priced.
class Output {
public:
    explicit Output(std::string* bytes, ColourDepth depth) : bytes_(bytes), depth_(depth) {}

    std::size_t size() const { return size_; }
    ColourDepth depth() const { return depth_; }

    void text(std::string_view s) {
        size_ += s.size();
        if (bytes_) bytes_->append(s);
    }
    void sgr(std::optional<Attribute> from, Attribute to) {
        if (!bytes_) {
            size_ += sgrLength(from, to, depth_);
            return;
        }
        const std::size_t before = bytes_->size();
        appendSgr(*bytes_, from, to, depth_);
        size_ += bytes_->size() - before;
    }
    void csi(int count, char final) {
        size_ += csiLength(count);
        if (bytes_) appendCsi(*bytes_, count, final);
    }
    void cursorPosition(int row, int col) {
        size_ += cursorPositionLength(row, col);
        if (bytes_) appendCursorPosition(*bytes_, row, col);
    }

private:
    std::string* bytes_;
    ColourDepth depth_;
    std::size_t size_ = 0;
};

// ---- Cursor moves ---------------------------------------------------------------------------

// Down a few rows, line feeds are shorter than a cursor move. Within a scrolling region that is
// the whole screen, a line feed above its last row only moves the cursor down.
constexpr int kMostLineFeeds = 3;
// Left a few columns, backspaces are shorter: each moves one column left and stops at the first.
constexpr int kMostBackspaces = 3;

// One way from the cursor to a cell: absolute, or relative (carriage return, up or down, left or
// right), with its length.
struct Move {
    bool absolute = true;
    int row = 1, col = 1;  // absolute
    bool carriageReturn = false;
    int down = 0, up = 0, right = 0, left = 0;
    int column = 0;  // to this column of the row (CHA), when not 0

    bool byLineFeeds() const { return down > 0 && down <= kMostLineFeeds; }
    bool byBackspaces() const { return left > 0 && left <= kMostBackspaces; }
    std::size_t length() const {
        if (absolute) return cursorPositionLength(row, col);
        const std::size_t vertical = byLineFeeds() ? static_cast<std::size_t>(down)
                                     : down        ? csiLength(down)
                                     : up          ? csiLength(up)
                                                   : 0;
        const std::size_t leftward = byBackspaces() ? static_cast<std::size_t>(left)
                                     : left         ? csiLength(left)
                                                    : 0;
        return (carriageReturn ? 1 : 0) + vertical + (right ? csiLength(right) : 0) + leftward +
               (column ? csiLength(column) : 0);
    }
    void write(Output& out) const {
        if (absolute) {
            out.cursorPosition(row, col);
            return;
        }
        if (carriageReturn) out.text("\r");
        if (byLineFeeds())
            out.text(std::string_view("\n\n\n", static_cast<std::size_t>(down)));
        else if (down)
            out.csi(down, 'B');
        if (up) out.csi(up, 'A');
        if (right) out.csi(right, 'C');
        if (byBackspaces())
            out.text(std::string_view("\b\b\b", static_cast<std::size_t>(left)));
        else if (left)
            out.csi(left, 'D');
        if (column) out.csi(column, 'G');
    }
};

// The shortest safe way from (fromRow, fromCol) (0: unknown) to (row, col). Along the row by a
// carriage return, a move left or right or to a column, which can never scroll; up and down only
// where the scrolling region is known to be the whole screen, as such a move stops at its margins.
Move cheapestMove(int fromRow, int fromCol, int row, int col, bool wholeScrollRegion) {
    Move best;
    best.row = row;
    best.col = col;
    if (fromRow == 0 || (fromRow != row && !wholeScrollRegion)) return best;
    std::size_t bestLength = best.length();
    const auto consider = [&](const Move& m) {
        if (const std::size_t length = m.length(); length < bestLength) {
            best = m;
            bestLength = length;
        }
    };
    Move vertical;
    vertical.absolute = false;
    vertical.down = std::max(0, row - fromRow);
    vertical.up = std::max(0, fromRow - row);
    if (fromCol != 0) {
        Move m = vertical;
        m.right = std::max(0, col - fromCol);
        m.left = std::max(0, fromCol - col);
        consider(m);
    }
    Move fromLineStart = vertical;
    fromLineStart.carriageReturn = true;
    fromLineStart.right = col - 1;
    consider(fromLineStart);
    Move toColumn = vertical;
    toColumn.column = col;
    consider(toColumn);
    return best;
}

// ---- Painting ---------------------------------------------------------------------------------

// Every choice of how to paint is priced in 16 colours, so that deeper colours differ only in
// their longer colour sequences.
constexpr ColourDepth kPricingDepth = ColourDepth::ansi16;

enum class Order { rowByRow, byColour };
enum class Cells { changed, all };

// The rows 1..count taken from `first` on, on to the last and round again from the top: painting
// may start near where the cursor stands, or end near where it is to stand.
struct RowOrder {
    int count, first = 1;
    int at(int i) const { return (first - 1 + i) % count + 1; }  // the i-th row painted, from 0
};

// Paints the model over what the terminal shows, into an Output, without touching `shown`: the
// cells it writes are marked, the cursor and colours it leaves are its own, and `commit` makes
// them what the terminal shows. So options are priced by running a painter that only counts, and
// nothing is copied per trial.
//
// After a write into column 80 the cursor's column counts as unknown (the terminal waits to
// wrap, and terminals differ in what a relative move does then), so the next move is absolute.
class Painter {
public:
    Painter(const ScreenModel& model, const ShownScreen& shown, const Baseline& baseline,
            const TerminalTraits& traits, Output& out)
        : model_(model),
          shown_(shown),
          baseline_(&baseline),
          traits_(traits),
          out_(out),
          cursorRow_(shown.cursorRow()),
          cursorCol_(shown.cursorCol()),
          sgr_(shown.colours()) {}

    // What the painting did becomes what the terminal shows.
    void commit(ShownScreen& shown) const {
        if (cleared_) shown.cleared(*cleared_);
        for (int r = 1; r <= kScreenRows; ++r) {
            if (written_[r - 1].none()) continue;
            for (int c = 1; c <= kScreenCols; ++c)
                if (written_[r - 1].test(c)) shown.wrote(r, c, model_.at(r, c));
        }
        shown.cursorAt(cursorRow_, cursorCol_);
        shown.coloursAre(sgr_);
    }

    void setAttribute(Attribute a) {
        if (sgr_ == a) return;
        out_.sgr(sgr_, a);
        sgr_ = a;
    }

    // Erased cells take the colours in force, so the terminal then holds blanks in `a`, whose
    // differences from the model `cleared` holds.
    void clear(Attribute a, const Baseline& cleared) {
        setAttribute(a);
        out_.text(kEraseDisplay);
        cleared_ = a;
        baseline_ = &cleared;
        written_.fill({});
    }

    // Paints the cells of the rows that differ from what the terminal shows (or all of them),
    // row by row; with `only`, just those to be shown in that attribute.
    void paint(RowOrder rows, Cells which, std::optional<Attribute> only = std::nullopt) {
        for (int i = 0; i < rows.count; ++i) {
            const int r = rows.at(i);
            const Span span = spanOf(r, which);
            for (int c = nextDue(r, span.first, which); c <= span.last;
                 c = nextDue(r, c + 1, which)) {
                if (!due(r, c, which, only)) continue;
                const Cell& wanted = model_.at(r, c);
                moveOrRewrite(r, c, wanted.attr);
                if (const int blanks = blanksToErase(r, c, span.last, which, only); blanks > 0) {
                    erase(r, c, blanks);
                    c += blanks - 1;
                } else {
                    writeCell(r, c, wanted);
                }
            }
        }
    }

    // Paints as `paint` does, one attribute after another: the one in force first, then in the
    // order they first appear. Fewer colour changes, at the price of more cursor moves.
    void paintByColour(RowOrder rows, Cells which) {
        std::array<bool, 256> listed{};
        std::array<Attribute, 256> order{};
        std::size_t count = 0;
        const auto list = [&](Attribute a) {
            if (!listed[a]) order[count++] = a;
            listed[a] = true;
        };
        if (sgr_) list(*sgr_);
        for (int i = 0; i < rows.count; ++i) {
            const int r = rows.at(i);
            const Span span = spanOf(r, which);
            for (int c = span.first; c <= span.last; ++c)
                if (due(r, c, which, std::nullopt)) list(model_.at(r, c).attr);
        }
        for (std::size_t i = 0; i < count; ++i) paint(rows, which, order[i]);
    }

    // Moves to (row, col). Moving right along a row may instead write the cells in between again
    // when that is shorter, counting the SGR that `next` (the attribute written at the target, if
    // any) then needs.
    void moveOrRewrite(int row, int col, std::optional<Attribute> next) {
        if (atPosition(row, col)) return;
        const Move move =
            cheapestMove(cursorRow_, cursorCol_, row, col, shown_.wholeScrollRegion());
        if (cursorRow_ == row && cursorCol_ != 0 && cursorCol_ < col &&
            rewriteIsShorter(row, col, move.length(), next)) {
            for (int c = cursorCol_; c < col; ++c) writeCell(row, c, model_.at(row, c));
            return;
        }
        move.write(out_);
        setCursor(row, col);
    }

    void moveTo(int row, int col) {
        if (atPosition(row, col)) return;
        cheapestMove(cursorRow_, cursorCol_, row, col, shown_.wholeScrollRegion()).write(out_);
        setCursor(row, col);
    }

    // Writes text at the cursor, which must leave room for it on the terminal's line.
    void writeText(std::string_view text, int terminalCols) {
        out_.text(text);
        const int end = cursorCol_ + static_cast<int>(text.size());
        cursorCol_ = end <= terminalCols ? end : 0;
    }

private:
    void markWritten(int row, int col) { written_[row - 1].set(col); }

    bool isBlank(std::uint8_t ch) const { return lookOf(ch, traits_.glyphs()) == U' '; }

    // The columns of a row that may hold cells to paint: from the first to the last whose bytes
    // differ from what the terminal shows (a cell written by this painting shows the model).
    Span spanOf(int row, Cells which) const {
        if (which == Cells::all) return {1, kScreenCols};
        const RowBits differ = baseline_->bytesDiffer[row - 1].without(written_[row - 1]);
        return differ.none() ? Span{1, 0} : differ.span();
    }

    // The first column from `col` on that may be due (past the end of the row when none is).
    int nextDue(int row, int col, Cells which) const {
        if (which == Cells::all || col > kScreenCols) return col;
        return baseline_->looksDiffer[row - 1].without(written_[row - 1]).firstFrom(col);
    }

    // Whether the cell is to be painted: it looks other than what the terminal shows (or all are
    // painted), and it is to be shown in `only` where that is given.
    bool due(int row, int col, Cells which, std::optional<Attribute> only) const {
        if (only && model_.at(row, col).attr != *only) return false;
        return which == Cells::all ||
               (baseline_->looksDiffer[row - 1].test(col) && !written_[row - 1].test(col));
    }

    bool rewriteIsShorter(int row, int col, std::size_t moveLength,
                          std::optional<Attribute> next) const {
        const auto sgrCost = [&](std::optional<Attribute> from) {
            return next ? sgrLength(from, *next, kPricingDepth) : 0;
        };
        const std::size_t limit = moveLength + sgrCost(sgr_);
        std::optional<Attribute> sgr = sgr_;
        std::size_t rewrite = 0;
        int c = cursorCol_;
        for (; c < col && rewrite < limit; ++c) {
            const Cell& cell = model_.at(row, c);
            rewrite += sgrLength(sgr, cell.attr, kPricingDepth) +
                       glyphBytes(cell.ch, traits_.glyphs()).size();
            sgr = cell.attr;
        }
        return c == col && rewrite + sgrCost(sgr) < limit;
    }

    // How many cells from (row, col) on to erase instead of writing them: a run of blanks in one
    // attribute, each due or already showing so (erasing it again changes nothing), up to the
    // last one due, where erasing them and moving on to the next cell due on the row (none lies
    // beyond `last`) is shorter than writing them; 0 to write. Erased cells take the colours in
    // force but never blink.
    int blanksToErase(int row, int col, int last, Cells which,
                      std::optional<Attribute> only) const {
        const Attribute a = model_.at(row, col).attr;
        if (!traits_.eraseTakesBackground || !erasable(a, traits_) ||
            !isBlank(model_.at(row, col).ch))
            return 0;
        const auto blankIn = [&](int c) {
            return model_.at(row, c).attr == a && isBlank(model_.at(row, c).ch);
        };
        int end = col;  // one past the run's last cell due
        for (int c = col; c <= last && blankIn(c); ++c) {
            if (due(row, c, which, only))
                end = c + 1;
            else if (!showsAsModel(row, c))
                break;
        }
        // Moving on after the erase costs at least as much as after writing the blanks.
        const int n = end - col;
        if (csiLength(n) >= static_cast<std::size_t>(n)) return 0;
        int next = end;
        while (next <= last && !due(row, next, which, only)) ++next;
        const bool more = next <= last;
        const std::size_t written = n + (more && next > end ? csiLength(next - end) : 0);
        const std::size_t erased = csiLength(n) + (more ? csiLength(next - col) : 0);
        return erased < written ? n : 0;
    }

    // The terminal shows the cell as the model has it: it looked so before this painting, or
    // this painting wrote it.
    bool showsAsModel(int row, int col) const {
        return !baseline_->looksDiffer[row - 1].test(col) || written_[row - 1].test(col);
    }

    // Erases `n` cells from the cursor at (row, col), which stays where it is.
    void erase(int row, int col, int n) {
        setAttribute(model_.at(row, col).attr);
        out_.csi(n, 'X');
        for (int c = col; c < col + n; ++c) markWritten(row, c);
    }

    void writeCell(int row, int col, const Cell& cell) {
        setAttribute(cell.attr);
        out_.text(glyphBytes(cell.ch, traits_.glyphs()));
        markWritten(row, col);
        cursorCol_ = col < kScreenCols ? col + 1 : 0;
    }

    bool atPosition(int row, int col) const { return cursorRow_ == row && cursorCol_ == col; }
    void setCursor(int row, int col) {
        cursorRow_ = row;
        cursorCol_ = col;
    }

    const ScreenModel& model_;
    const ShownScreen& shown_;
    const Baseline* baseline_;  // the differences from what the terminal shows
    const TerminalTraits& traits_;
    Output& out_;
    int cursorRow_, cursorCol_;  // 0: unknown
    std::optional<Attribute> sgr_;
    std::optional<Attribute> cleared_;            // the terminal was erased in this attribute
    std::array<RowBits, kScreenRows> written_{};  // the cells this painting wrote
};

// The attribute of most blank cells of the painted rows: clearing in it leaves the most cells
// that need no writing. Only those that erasing can give are counted.
Attribute commonBlankAttribute(const ScreenModel& model, int rows, const TerminalTraits& traits) {
    std::array<int, 128> counts{};
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kScreenCols; ++c) {
            const Cell& cell = model.at(r, c);
            if (kCp437ToUnicode[cell.ch] == U' ' && erasable(cell.attr, traits))
                ++counts[cell.attr];
        }
    Attribute best = kLightGreyOnBlack;
    for (int a = 0; a < 128; ++a)
        if (counts[a] > counts[best]) best = static_cast<Attribute>(a);
    return best;
}

// Clearing pays only when much has changed; below a row's worth of cells the differences are
// painted without trying it.
constexpr int kChangesWorthARepaint = kScreenCols;

// Erasing the display is allowed only where the display is no larger than the PC screen: on a
// larger terminal it would wipe what lies outside rows 1-25, columns 1-80.
bool mayEraseDisplay(const RenderRequest& request) {
    return request.terminalCols <= kScreenCols && request.terminalRows <= kScreenRows;
}

// One way of painting the picture: after clearing the terminal or over what it shows, row by
// row or colour by colour, from the top or from another row on.
struct Plan {
    bool clearFirst;
    Order order;
    int firstRow = 1;
    friend bool operator==(const Plan&, const Plan&) = default;
};

// The picture of rows 1..rows painted by `plan` and the cursor put at the model's cursor (row 25
// stands on row 24 when only 24 rows are shown). Where erasing does not colour the cells, or may
// not be used, every cell is painted instead.
// `cleared` holds the differences from the terminal erased in `blank`.
struct Clearing {
    Attribute blank;
    const Baseline* cleared;
};

void paintPicture(Painter& painter, const TerminalTraits& traits, const RenderRequest& request,
                  int rows, int cursorRow, int cursorCol, Plan plan, const Clearing& clearing) {
    const bool erase = plan.clearFirst && mayEraseDisplay(request);
    if (erase) painter.clear(clearing.blank, *clearing.cleared);
    const bool all = plan.clearFirst && !(erase && traits.eraseTakesBackground);
    const Cells which = all ? Cells::all : Cells::changed;
    const RowOrder order{rows, plan.firstRow};
    if (plan.order == Order::byColour)
        painter.paintByColour(order, which);
    else
        painter.paint(order, which);
    painter.moveOrRewrite(std::min(cursorRow, rows), cursorCol, std::nullopt);
}

// What is to be painted over what the terminal shows: how many cells, on how many rows, and
// whether they (and the colours in force) are all of one attribute. (Outside the renderer, as
// clang takes a nested class's member initializers for unknown until the enclosing one is done.)
struct Changes {
    int cells = 0, rows = 0;
    bool oneColour = true;
};

class Renderer {
public:
    Renderer(const ScreenModel& model, ShownScreen& shown, const TerminalTraits& traits,
             const RenderRequest& request)
        : model_(model),
          shown_(shown),
          traits_(traits),
          request_(request),
          rows_(std::min(kScreenRows, request.terminalRows)),
          current_(baselineOf(model, shown, traits.glyphs())) {}

    // What painting by `plan` costs, priced in 16 colours; each is counted once.
    std::size_t cost(Plan plan) {
        for (std::size_t i = 0; i < pricedCount_; ++i)
            if (priced_[i].plan == plan) return priced_[i].cost;
        TerminalTraits traits = traits_;
        traits.depth = kPricingDepth;
        Output counter(nullptr, kPricingDepth);
        run(plan, traits, counter);
        if (pricedCount_ < priced_.size()) priced_[pricedCount_++] = {plan, counter.size()};
        return counter.size();
    }

    // Row by row or colour by colour, whichever is shorter. With `fromTheCursor`, also from the
    // cursor's row on, and with the row the cursor goes to last, as the moves to and from the
    // cursor then are short: worth pricing for a few changes on more than one row.
    Plan shortest(bool clearFirst, bool fromTheCursor = false) {
        std::array<int, 3> firstRows{1, 1, 1};
        if (fromTheCursor && changes().rows > 1) {
            if (shown_.cursorRow() >= 1 && shown_.cursorRow() <= rows_)
                firstRows[1] = shown_.cursorRow();
            firstRows[2] = std::clamp<int>(model_.row, 1, rows_) % rows_ + 1;
        }
        Plan best{clearFirst, Order::rowByRow};
        for (std::size_t i = 0; i < firstRows.size(); ++i) {
            if (std::find(firstRows.begin(), firstRows.begin() + i, firstRows[i]) !=
                firstRows.begin() + i)
                continue;
            for (const Order order : {Order::rowByRow, Order::byColour}) {
                // In one colour, colour by colour is row by row.
                if (order == Order::byColour && !clearFirst && changes().oneColour) continue;
                const Plan plan{clearFirst, order, firstRows[i]};
                if (cost(plan) < cost(best)) best = plan;
            }
        }
        return best;
    }

    // Where much has changed, clearing first may be shorter than painting the differences.
    Plan choose(bool known) {
        if (!known) return shortest(true);
        if (changes().cells < kChangesWorthARepaint) return shortest(false, true);
        if (!mayEraseDisplay(request_)) return shortest(false);
        const Plan repaint = shortest(true), differences = shortest(false);
        return cost(repaint) < cost(differences) ? repaint : differences;
    }

    void paint(Plan plan, std::string& out) {
        Output output(&out, traits_.depth);
        run(plan, traits_, output).commit(shown_);
    }

    // The notice instead of the screen, painted when the terminal is not known; the cursor
    // kept within the terminal.
    void paintNotice(bool known, std::string& out) {
        Output output(&out, traits_.depth);
        Painter painter(model_, shown_, current_, traits_, output);
        const int rows = request_.terminalRows, cols = request_.terminalCols;
        if (!known) {
            painter.clear(kLightGreyOnBlack, clearedBaseline(kLightGreyOnBlack));
            const auto lines = sizeNoticeLines(rows, cols);
            for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
                painter.moveTo(i + 1, 1);
                painter.writeText(lines[i], cols);
            }
        }
        painter.moveTo(std::clamp<int>(model_.row, 1, std::max(1, rows)),
                       std::clamp<int>(model_.col, 1, std::max(1, cols)));
        painter.commit(shown_);
    }

private:
    Painter run(Plan plan, const TerminalTraits& traits, Output& out) {
        Painter painter(model_, shown_, current_, traits, out);
        Clearing clearing{kLightGreyOnBlack, nullptr};
        if (plan.clearFirst) {
            if (!commonBlank_) commonBlank_ = commonBlankAttribute(model_, rows_, traits_);
            clearing.blank = *commonBlank_;
            clearing.cleared = &clearedBaseline(clearing.blank);
        }
        paintPicture(painter, traits, request_, rows_, model_.row, model_.col, plan, clearing);
        return painter;
    }

    const Baseline& clearedBaseline(Attribute blank) {
        if (!cleared_ || clearedBlank_ != blank) {
            cleared_ = clearedBaselineOf(model_, blank, traits_.glyphs());
            clearedBlank_ = blank;
        }
        return *cleared_;
    }

    // What is to be painted over what the terminal shows.
    const Changes& changes() {
        if (changes_) return *changes_;
        Changes& found = changes_.emplace();
        std::optional<Attribute> colour = shown_.colours();
        for (int r = 1; r <= rows_; ++r) {
            const RowBits& looks = current_.looksDiffer[r - 1];
            if (looks.none()) continue;
            ++found.rows;
            for (int c = 1; c <= kScreenCols; ++c) {
                if (!looks.test(c)) continue;
                ++found.cells;
                const Attribute a = model_.at(r, c).attr;
                if (colour && *colour != a) found.oneColour = false;
                colour = a;
            }
        }
        return found;
    }

    const ScreenModel& model_;
    ShownScreen& shown_;
    const TerminalTraits& traits_;
    const RenderRequest& request_;
    const int rows_;
    const Baseline current_;  // the differences from what the terminal shows now
    std::optional<Changes> changes_;
    std::optional<Attribute> commonBlank_;
    std::optional<Baseline> cleared_;
    Attribute clearedBlank_ = kLightGreyOnBlack;
    struct Priced {
        Plan plan;
        std::size_t cost;
    };
    std::array<Priced, 12> priced_{};  // the plans priced so far
    std::size_t pricedCount_ = 0;
};

}  // namespace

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

Glyphs eightBitGlyphsOf(std::string_view codeset) {
    std::string name;
    for (const char c : codeset)
        if (c != '-' && c != '_')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "ISO88591" || name == "LATIN1") return Glyphs::latin1;
    if (name == "ISO885915" || name == "LATIN9") return Glyphs::latin9;
    return Glyphs::plain;
}

bool terminalTooSmall(const RenderRequest& request) {
    return request.terminalCols < kNeededCols || request.terminalRows < kNeededRows;
}

void render(const ScreenModel& model, ShownScreen& shown, const TerminalTraits& traits,
            const RenderRequest& request, std::string& out) {
    const bool known = shown.knownFor(request.terminalRows, request.terminalCols);
    if (!known) shown.forgetAll();
    if (!request.cursorVisible && (!known || shown.cursorVisible())) out += kHideCursor;

    Renderer renderer(model, shown, traits, request);
    if (terminalTooSmall(request))
        renderer.paintNotice(known, out);
    else
        renderer.paint(renderer.choose(known), out);

    if (request.cursorVisible && (!known || !shown.cursorVisible())) out += kShowCursor;
    shown.cursorShown(request.cursorVisible);
    shown.painted(request.terminalRows, request.terminalCols);
}

void renderHandOver(ShownScreen& shown, std::string& out) {
    out += kResetColours;
    out += kShowCursor;
    shown.handedOver();
}

void renderTakeOver(ShownScreen& shown, std::string& out) {
    out += kWholeScrollRegion;
    shown.takenOver();
}

}  // namespace schul
