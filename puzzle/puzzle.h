// The sliding puzzle ruckel: its board, shuffle, display, title screen and move loop.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console.h"

namespace schul {

// The whole state of one run of the puzzle. The numbers are real numbers that hold whole values,
// as the game's arithmetic is written for them; all start at 0 and the keys empty.
struct Puzzle {
    explicit Puzzle(Console& c) : console(c) {}

    Console& console;

    // Board: the tile value at each position 1..16 in reading order (board[p - 1], see boardAt).
    // Values 1..15 are the tiles labelled 11..25, value 16 is the gap.
    std::array<double, 16> board{};
    double pos = 0;       // the position of the current pass over the board
    double boardRow = 0;  // row and column 1..4 of the cell being drawn
    double boardCol = 0;
    double pick = 0;      // the value just drawn by the shuffle
    double dupFound = 0;  // 1 when the value just drawn repeats an earlier cell
    double prevPos = 0;   // index of the duplicate check

    // Screen place of the cell being drawn: the top left corner of its 5 x 6 area.
    double cellTop = 0;
    double cellLeft = 0;

    // Move entry.
    double moveCount = 0;
    std::string firstKey;
    std::string secondKey;
    double chosenValue = 0;  // the typed number minus 10: 0..19

    // Move rules. tilePos keeps the position of the last search that found chosenValue.
    double tilePos = 0;
    double gapPos = 0;
    double swapValue = 0;

    double& boardAt(double p) { return board[static_cast<std::size_t>(p) - 1]; }

    // The program: title screen and shuffle, then the move loop until F10.
    [[noreturn]] void run();
    void startGame();
    [[noreturn]] void moveLoop();

    // Board model and shuffle.
    void seedFromClock();
    void shuffleBoard();
    void checkDuplicate();
    void makeSolvable();

    // Display.
    void drawCell(double value);
    void drawCellAt(double p);
    void drawBoard();
    void drawTileFace(std::string_view label);
    void drawGap();

    // Move entry and move rules.
    void showStatus();
    void readEntry();
    void evaluateEntry();
    void searchBoard();
    void moveTile();
};

}  // namespace schul
