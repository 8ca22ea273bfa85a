// The look the shipped modules share with the menu: a title bar, framed panels of text rows and
// a closing line, drawn row by row in 7 on 0.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console.h"

namespace schul {

// Draws frames from the current row down. Widths count the columns between the two edges.
class Frames {
    Console& console_;

public:
    Frames(Console& console, int firstRow) : console_(console), row(firstRow) {}

    // The single-lined bar of three rows at the top, the title centred in it.
    void titleBar(std::string_view title);
    // A double-lined panel from `column`, `inner` columns wide: top, text rows, separators, bottom.
    void top(int column, int inner);
    void text(std::string_view line);
    // Paragraphs of text rows, one a line, a separator between each two.
    void paragraphs(std::initializer_list<std::initializer_list<std::string_view>> lines);
    void separator();
    void bottom();
    // A line of its own, centred on the screen.
    void centred(std::string_view line);

    int row;  // the row drawn next

private:
    void edgeRow(std::string_view left, int edge, std::string_view right);

    int column_ = 1;
    int inner_ = 0;
};

}  // namespace schul
