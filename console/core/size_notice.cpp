// The notice for a terminal too small for the screen.
#include "size_notice.h"

#include <algorithm>
#include <string_view>

namespace schul {
namespace {

// The blank inside a size ("80 x 24"), where no line breaks: a size is read as one word.
constexpr char kFixedBlank = '\x1f';

std::string sizeText(int cols, int rows) {
    // The fixed blanks are one byte each, like the blanks that replace them later, so line widths
    // worked out in wrapText stay right.
    return std::to_string(cols) + kFixedBlank + 'x' + kFixedBlank + std::to_string(rows);
}

std::string noticeText(int rows, int cols) {
    return "Das Fenster ist zu klein: " + sizeText(kNeededCols, kNeededRows) +
           " Zeichen werden gebraucht, es hat " + sizeText(cols, rows) + ".";
}

// Fills lines greedily, counting bytes as characters, which holds for the ASCII notice. `width`
// must be at least 1: with 0 no character would ever be taken and the inner loop would not end.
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
            // The 1 is the joining blank: "Das" and "Fenster" need 3 + 1 + 7 = 11 columns, so at
            // width 10 "Das" is stored alone and the word is tried again on an empty line.
            if (!line.empty() && line.size() + 1 + word.size() <= w) {
                line += ' ';
            } else if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            // Only a word longer than a whole line is cut: at width 5 "gebraucht," becomes "gebra"
            // and "ucht,".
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

}  // namespace

std::vector<std::string> sizeNoticeLines(int rows, int cols) {
    if (rows < 1 || cols < 1) return {};
    std::vector<std::string> lines = wrapText(noticeText(rows, cols), cols);
    // When the height is too small, the last lines are dropped and the beginning stays.
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    for (std::string& line : lines) std::replace(line.begin(), line.end(), kFixedBlank, ' ');
    return lines;
}

}  // namespace schul
