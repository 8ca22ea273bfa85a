// The SVG picture of a screen: cells in their VGA colours, each glyph at its own cell, text that
// XML would misread escaped.
#include "screen_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace schul::e2e {
namespace {

// Cells keep TermCell's defaults; the rectangle count at the end of the test needs their
// background to be 0.
Screen blankScreen() {
    Screen screen;
    screen.rows = 25;
    screen.cols = 80;
    screen.cells.resize(25 * 80);
    return screen;
}

// Row and column count from 1 and must lie within 25 x 80: 25,80 lands on index 24 * 80 + 79 =
// 1999, the last cell.
void put(Screen& screen, int row, int col, const std::string& utf8, int fg, int bg) {
    TermCell& cell = screen.cells[(row - 1) * 80 + (col - 1)];
    cell.utf8 = utf8;
    cell.fg = fg;
    cell.bg = bg;
}

TEST(ScreenSvg, DrawsEachCellInItsVgaColoursAtItsPlace) {
    Screen screen = blankScreen();
    put(screen, 1, 1, "A", 14, 1);
    put(screen, 1, 2, "<", 14, 1);
    put(screen, 1, 4, "&", 14, 1);
    // Same colours as its neighbours, so columns 1 to 4 stay one run, 4 * 10.8 = 43.2 wide, though
    // no glyph is written here.
    put(screen, 1, 3, " ", 14, 1);
    // Baseline 24 * 21 + 21 * 0.76 = 519.96, x 79 * 10.8 = 853.2.
    put(screen, 25, 80, "║", 6, 0);
    const std::string svg = screenSvg(screen, "a <test>");

    // Matched as exact substrings, so attribute order and number format count too.
    const struct {
        const char* what;
        std::string part;
    } expected[] = {
        {"the size of 80 x 25 cells", "width=\"864\" height=\"525\""},
        {"the title escaped", "<title>a &lt;test&gt;</title>"},
        {"one rectangle for the run of blue",
         "<rect x=\"0\" y=\"0\" width=\"43.2\" height=\"21\" "
         "fill=\"#0000AA\"/>"},
        {"the yellow glyphs at their cells, the blank left out",
         "<text y=\"15.96\" fill=\"#FFFF55\"><tspan x=\"0\">A</tspan><tspan "
         "x=\"10.8\">&lt;</tspan><tspan x=\"32.4\">&amp;</tspan></text>"},
        {"brown, not dark yellow, in the last cell",
         "<text y=\"519.96\" fill=\"#AA5500\"><tspan x=\"853.2\">║</tspan></text>"},
    };
    for (const auto& e : expected)
        EXPECT_NE(svg.find(e.part), std::string::npos) << e.what << "\n" << svg;
    std::size_t rectangles = 0;
    // The ++at steps past each match; otherwise find would return the same one forever.
    for (std::size_t at = 0; (at = svg.find("<rect", at)) != std::string::npos; ++at) ++rectangles;
    EXPECT_EQ(rectangles, 2u) << "the black ground and the blue run, no rectangle per black cell";
}

}  // namespace
}  // namespace schul::e2e
