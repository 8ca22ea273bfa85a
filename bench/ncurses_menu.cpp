// Comparison program for the benchmarks: the menu's start screen drawn through ncurses, cell by
// cell from the headless picture, then waiting for one key.
#include <curses.h>

#include "ncurses_picture.h"
#include "start_screen.h"

int main() {
    const schul::ScreenModel picture = schul::startScreenPicture();

    schul::bench::startCurses();
    schul::bench::drawThroughCurses(picture);
    getch();
    endwin();
}
