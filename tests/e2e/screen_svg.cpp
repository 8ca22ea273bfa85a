// The screen as SVG: one rectangle per run of a background colour, one text per run of a
// foreground colour on one row, each of its glyphs placed at its cell by a span of its own.
#include "screen_svg.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace schul::e2e {
namespace {

std::string hexColour(int pc) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(vgaRgb(pc)));
    return text;
}

// A coordinate as short as it can be written ("21.6", "324").
std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string escaped(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The cells of one row from `col` on that share the colour `key` gives, as [col, end).
template <typename Key>
int runEnd(const Screen& screen, int row, int col, int cols, Key key) {
    int end = col + 1;
    while (end <= cols && key(screen.at(row, end)) == key(screen.at(row, col))) ++end;
    return end;
}

}  // namespace

std::string screenSvg(const Screen& screen, const std::string& title) {
    const int rows = std::min(screen.rows, kScreenRows);
    const int cols = std::min(screen.cols, kScreenCols);
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kScreenCols * kSvgCellWidth
        << "\" height=\"" << kScreenRows * kSvgCellHeight << "\" viewBox=\"0 0 "
        << kScreenCols * kSvgCellWidth << " " << kScreenRows * kSvgCellHeight << "\">\n"
        << "<title>" << escaped(title) << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << hexColour(0) << "\"/>\n";
    for (int row = 1; row <= rows; ++row) {
        const double y = (row - 1) * kSvgCellHeight;
        for (int col = 1; col <= cols;) {
            const int end = runEnd(screen, row, col, cols, [](const TermCell& c) { return c.bg; });
            if (screen.at(row, col).bg != 0)
                svg << "<rect x=\"" << (col - 1) * kSvgCellWidth << "\" y=\"" << y << "\" width=\""
                    << (end - col) * kSvgCellWidth << "\" height=\"" << kSvgCellHeight
                    << "\" fill=\"" << hexColour(screen.at(row, col).bg) << "\"/>\n";
            col = end;
        }
    }
    svg << "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"18\" "
           "text-rendering=\"geometricPrecision\">\n";
    for (int row = 1; row <= rows; ++row) {
        const double baseline = (row - 1) * kSvgCellHeight + kSvgCellHeight * 0.76;
        for (int col = 1; col <= cols;) {
            const int end = runEnd(screen, row, col, cols, [](const TermCell& c) { return c.fg; });
            // Each glyph in a span of its own at its cell: blanks are left out, nothing is
            // stretched. (A list of positions on one text is lost on librsvg, which sets the
            // glyphs side by side.)
            std::string spans;
            for (int c = col; c < end; ++c) {
                if (screen.at(row, c).utf8 == " ") continue;
                spans += "<tspan x=\"" + number((c - 1) * kSvgCellWidth) + "\">" +
                         escaped(screen.at(row, c).utf8) + "</tspan>";
            }
            if (!spans.empty())
                svg << "<text y=\"" << baseline << "\" fill=\"" << hexColour(screen.at(row, col).fg)
                    << "\">" << spans << "</text>\n";
            col = end;
        }
    }
    svg << "</g>\n</svg>\n";
    return svg.str();
}

}  // namespace schul::e2e
