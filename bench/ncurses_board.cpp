// Comparison program for the benchmarks: the puzzle's title screen, then a board with its status
// lines, each drawn through ncurses cell by cell from the headless picture and each followed by a
// wait for one key. ncurses sends for the board only the cells that differ from the title.
#include <curses.h>

#include "ncurses_picture.h"
#include "puzzle_pictures.h"

int main() {
    const schul::ScreenModel title = schul::puzzleTitlePicture();
    const schul::ScreenModel board = schul::puzzleBoardPicture(schul::kSampleBoard, 0);

    schul::bench::startCurses();
    schul::bench::drawThroughCurses(title);
    getch();
    schul::bench::drawThroughCurses(board);
    getch();
    endwin();
}
