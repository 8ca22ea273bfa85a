// The puzzle's title and board pictures drawn on a headless console.
#include "puzzle_pictures.h"

#include "console.h"
#include "headless.h"
#include "puzzle.h"

namespace schul {

ScreenModel puzzleTitlePicture() {
    HeadlessPlatform platform;
    Console console{platform};
    Puzzle puzzle{console};
    // No key is scripted: the game stops at the title's key wait, with the title on the screen.
    try {
        puzzle.startGame();
    } catch (const KeysExhausted&) {
    }
    return platform.model;
}

ScreenModel puzzleBoardPicture(const BoardValues& board, int moves) {
    HeadlessPlatform platform;
    Console console{platform};
    Puzzle puzzle{console};
    for (std::size_t i = 0; i < board.size(); ++i) puzzle.board[i] = board[i];
    puzzle.moveCount = moves;
    console.clearScreen();
    puzzle.drawBoard();
    puzzle.showStatus();
    return platform.model;
}

}  // namespace schul
