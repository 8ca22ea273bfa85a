// The size notice's text and its line breaks.
#include "size_notice.h"

#include <algorithm>
#include <string_view>

namespace schul {
namespace {

constexpr int kNeededCols = 80;
constexpr int kNeededRows = 24;

std::string noticeText(int rows, int cols) {
    return "Das Fenster ist zu klein: " + std::to_string(kNeededCols) + " x " +
           std::to_string(kNeededRows) + " Zeichen werden gebraucht, es hat " +
           std::to_string(cols) + " x " + std::to_string(rows) + ".";
}

}  // namespace

std::vector<std::string> sizeNoticeLines(int rows, int cols) {
    std::vector<std::string> lines;
    if (rows < 1 || cols < 1) return lines;
    const std::string text = noticeText(rows, cols);
    const auto width = static_cast<std::size_t>(cols);
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t blank = text.find(' ', i);
        std::string_view word = std::string_view(text).substr(
            i, blank == std::string::npos ? std::string::npos : blank - i);
        i = blank == std::string::npos ? text.size() : blank + 1;
        while (!word.empty()) {
            if (!line.empty() && line.size() + 1 + word.size() <= width) {
                line += ' ';
            } else if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            const std::size_t take = std::min(word.size(), width);
            line += word.substr(0, take);
            word.remove_prefix(take);
            if (!word.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

}  // namespace schul
