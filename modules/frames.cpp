// The modules' shared look: bars, panels and boxes of code page 437 frame characters.
#include "frames.h"

#include <utility>

namespace schul {
namespace {

// Draws frames row by row: what is printed goes to `row`, which then moves on by one, so the order
// of calls is the order down the screen. top() stores the panel's column and inner width for the
// text rows, separators and bottom edge, so it has to come before them. Texts are measured by
// their size, one byte to a column, so they must already be in code page 437.
constexpr int kSingleEdge = 196;  // ─
constexpr int kDoubleEdge = 205;  // ═
constexpr int kThinEdge = 196;    // ─ between the rows of a double-lined panel

// Blanks before a text of `length` columns centred in `width`.
int leadFor(int width, std::size_t length) {
    // An odd blank falls to the right: a text of 10 in 67 columns gets 57 / 2 = 28 before it, and
    // restOf leaves 29 after it.
    const int lead = (width - static_cast<int>(length)) / 2;
    return lead > 0 ? lead : 0;
}

// Blanks that fill `width` after `used` columns (none when the text is longer).
int restOf(int width, std::size_t used) {
    const int rest = width - static_cast<int>(used);
    return rest > 0 ? rest : 0;
}

}  // namespace

void Frames::titleBar(std::string_view title) {
    Console& c = console_;
    constexpr int kColumn = 9, kInner = 67;
    c.moveCursor(row++, kColumn);
    c.printText("┌"_cp);
    c.printText(c.repeatChar(kInner, kSingleEdge));
    c.printText("┐"_cp);
    c.moveCursor(row++, kColumn);
    c.printText("│"_cp);
    const int lead = leadFor(kInner, title.size());
    c.printText(c.repeatChar(lead, ' '));
    c.printText(title);
    c.printText(c.repeatChar(restOf(kInner, lead + title.size()), ' '));
    c.printText("│"_cp);
    c.moveCursor(row++, kColumn);
    c.printText("└"_cp);
    c.printText(c.repeatChar(kInner, kSingleEdge));
    c.printText("┘"_cp);
}

void Frames::edgeRow(std::string_view left, int edge, std::string_view right) {
    Console& c = console_;
    c.moveCursor(row++, column_);
    c.printText(left);
    c.printText(c.repeatChar(inner_, edge));
    c.printText(right);
}

void Frames::top(int column, int inner) {
    column_ = column;
    inner_ = inner;
    edgeRow("╔"_cp, kDoubleEdge, "╗"_cp);
}

void Frames::text(std::string_view line) {
    Console& c = console_;
    c.moveCursor(row++, column_);
    c.printText("║ "_cp);
    c.printText(line);
    // The 1 is the blank printed with the left edge. With 76 inner columns a line of 75 just fits;
    // a longer one pushes the right edge outwards.
    c.printText(c.repeatChar(restOf(inner_, 1 + line.size()), ' '));
    c.printText("║"_cp);
}

void Frames::paragraphs(std::initializer_list<std::initializer_list<std::string_view>> lines) {
    bool first = true;
    for (const auto& paragraph : lines) {
        // exchange gives true just once, so no separator comes before the first paragraph.
        if (!std::exchange(first, false)) separator();
        for (const std::string_view line : paragraph) text(line);
    }
}

void Frames::separator() {
    edgeRow("╟"_cp, kThinEdge, "╢"_cp);
}

void Frames::bottom() {
    edgeRow("╚"_cp, kDoubleEdge, "╝"_cp);
}

void Frames::centred(std::string_view line) {
    // Screen columns count from 1, the lead from 0.
    console_.moveCursor(row++, 1 + leadFor(kScreenCols, line.size()));
    console_.printText(line);
}

}  // namespace schul
