// Comparison program for the benchmarks: the puzzle's title screen, then a board with its status
// lines, each drawn through ncurses cell by cell from the headless picture and each followed by a
// wait for one key. ncurses sends for the board only the cells that differ from the title.
#include <curses.h>

#include <clocale>
#include <map>
#include <string>

#include "cp437.h"
#include "puzzle_pictures.h"
#include "utf8.h"

namespace {

// PC colour order to curses colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The curses attributes of a PC attribute: a colour pair of its own, made on first use. The
// bright foregrounds are colours 8..15 where the terminal has them and bold where it has not.
attr_t cursesAttributes(schul::Attribute attribute) {
    static std::map<schul::Attribute, short> pairs;
    const int foreground = schul::foregroundOf(attribute);
    const bool bright = foreground >= 8;
    const bool brightColours = COLORS >= 16;
    const schul::Attribute key = static_cast<schul::Attribute>(attribute & 0x7F);
    auto pair = pairs.find(key);
    if (pair == pairs.end()) {
        const short number = static_cast<short>(pairs.size() + 1);
        const short fg =
            static_cast<short>(kCursesColour[foreground & 7] + (bright && brightColours ? 8 : 0));
        init_pair(number, fg, kCursesColour[schul::backgroundOf(attribute)]);
        pair = pairs.emplace(key, number).first;
    }
    attr_t attributes = COLOR_PAIR(pair->second);
    if (bright && !brightColours) attributes |= A_BOLD;
    if (schul::blinks(attribute)) attributes |= A_BLINK;
    return attributes;
}

void draw(const schul::ScreenModel& picture) {
    const int rows = LINES < schul::kScreenRows ? LINES : schul::kScreenRows;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= schul::kScreenCols; ++c) {
            const schul::Cell cell = picture.at(r, c);
            std::string glyph;
            schul::appendUtf8(glyph, schul::kCp437ToUnicode[cell.ch]);
            attrset(cursesAttributes(cell.attr));
            mvaddstr(r - 1, c - 1, glyph.c_str());
        }
    }
    move(picture.row - 1, picture.col - 1);
    refresh();
}

}  // namespace

int main() {
    const schul::ScreenModel title = schul::puzzleTitlePicture();
    const schul::ScreenModel board = schul::puzzleBoardPicture(schul::kSampleBoard, 0);

    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    curs_set(0);
    start_color();
    draw(title);
    getch();
    draw(board);
    getch();
    endwin();
}
