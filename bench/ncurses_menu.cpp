// Comparison program for the benchmarks: the menu's start screen drawn through ncurses, cell by
// cell from the headless picture, then waiting for one key.
#include <curses.h>

#include <clocale>
#include <string>

#include "cp437.h"
#include "menu.h"
#include "start_screen.h"

int main() {
    const schul::ScreenModel picture = schul::startScreenPicture();

    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    curs_set(0);
    start_color();
    // PC colour order to curses colour numbers.
    static const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    init_pair(1, kCursesColour[7], kCursesColour[0]);
    init_pair(2, kCursesColour[0], kCursesColour[7]);
    const int rows = LINES < schul::kScreenRows ? LINES : schul::kScreenRows;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= schul::kScreenCols; ++c) {
            const schul::Cell cell = picture.at(r, c);
            std::string glyph;
            schul::appendUtf8(glyph, schul::kCp437ToUnicode[cell.ch]);
            attrset(COLOR_PAIR(cell.attr == schul::kLightGreyOnBlack ? 1 : 2));
            mvaddstr(r - 1, c - 1, glyph.c_str());
        }
    }
    move(picture.row - 1, picture.col - 1);
    refresh();
    getch();
    endwin();
}
