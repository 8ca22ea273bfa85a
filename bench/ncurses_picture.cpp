// The suite's pictures drawn through ncurses.
#include "ncurses_picture.h"

#include <curses.h>

#include <clocale>
#include <map>
#include <string>

#include "cp437.h"
#include "utf8.h"

namespace schul::bench {
namespace {

// PC colour order to curses colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The curses attributes of a PC attribute: a colour pair of its own, made on first use. The
// bright foregrounds are colours 8..15 where the terminal has them and bold where it has not.
attr_t cursesAttributes(Attribute attribute) {
    static std::map<Attribute, short> pairs;
    const int foreground = foregroundOf(attribute);
    const bool bright = foreground >= 8;
    const bool brightColours = COLORS >= 16;
    const Attribute key = static_cast<Attribute>(attribute & 0x7F);
    auto pair = pairs.find(key);
    if (pair == pairs.end()) {
        const short number = static_cast<short>(pairs.size() + 1);
        const short fg =
            static_cast<short>(kCursesColour[foreground & 7] + (bright && brightColours ? 8 : 0));
        init_pair(number, fg, kCursesColour[backgroundOf(attribute)]);
        pair = pairs.emplace(key, number).first;
    }
    attr_t attributes = COLOR_PAIR(pair->second);
    if (bright && !brightColours) attributes |= A_BOLD;
    if (blinks(attribute)) attributes |= A_BLINK;
    return attributes;
}

}  // namespace

void startCurses() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    curs_set(0);
    start_color();
}

void drawThroughCurses(const ScreenModel& picture) {
    const int rows = LINES < kScreenRows ? LINES : kScreenRows;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= kScreenCols; ++c) {
            const Cell cell = picture.at(r, c);
            std::string glyph;
            appendUtf8(glyph, kCp437ToUnicode[cell.ch]);
            attrset(cursesAttributes(cell.attr));
            mvaddstr(r - 1, c - 1, glyph.c_str());
        }
    }
    move(picture.row - 1, picture.col - 1);
    refresh();
}

}  // namespace schul::bench
