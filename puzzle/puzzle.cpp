// The sliding puzzle: shuffles a 4 x 4 board behind its title screen, then slides the tile whose
// number the player types into the gap next to it, counting the moves, until F10.
#include "puzzle.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace schul {
namespace {

constexpr double kGap = 16;

int whole(double value) {
    return static_cast<int>(value);
}

double rowOf(double p) {
    return 1 + std::floor((p - 1) / 4);
}
double colOf(double p) {
    return p - 4 * (rowOf(p) - 1);
}

// The drawing routine of each cell value 1..16: the fifteen tile faces and the gap.
using CellRoutine = void (*)(Puzzle&);
// clang-format off
constexpr std::array<CellRoutine, 16> kCellRoutines = {
    [](Puzzle& p) { p.drawTileFace("▌ 11 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 12 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 13 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 14 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 15 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 16 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 17 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 18 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 19 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 20 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 21 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 22 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 23 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 24 "_cp); },
    [](Puzzle& p) { p.drawTileFace("▌ 25 "_cp); },
    [](Puzzle& p) { p.drawGap(); },
};
// clang-format on

}  // namespace

void Puzzle::run() {
    startGame();
    moveLoop();
}

void Puzzle::startGame() {
    Console& c = console;
    seedFromClock();
    c.clearScreen();
    c.moveCursor(3, 21);
    c.printText("***** Mirtelgauer Schulprogramme *****"_cp);
    c.endLine();
    c.moveCursor(7, 35);
    c.printText("ZAHLENRUCKEL"_cp);
    c.endLine();
    const auto boxLine = [&](int row, std::string_view text) {
        c.moveCursor(row, 32);
        c.setColours(0, 7);
        c.printText(text);
        c.endLine();
        c.setColours(7, 0);
    };
    boxLine(11, c.repeatChar(18, ' '));
    boxLine(12, "  ZAHLENFELD 4X4  "_cp);
    boxLine(13, c.repeatChar(18, ' '));
    c.moveCursor(18, 25);
    c.printText("Moment, ich mischle die Zahlen!"_cp);
    c.endLine();
    shuffleBoard();
    makeSolvable();
    c.moveCursor(20, 25);
    c.beep();
    c.printText("auf Tastendruck kann's losgehen!"_cp);
    c.endLine();
    c.waitForKey();
    c.clearScreen();
    drawBoard();
}

void Puzzle::moveLoop() {
    for (;;) {
        showStatus();
        readEntry();
        evaluateEntry();
    }
}

void Puzzle::seedFromClock() {
    console.randomNumber(-console.secondsSinceMidnight());
}

// Rejection sampling: each position takes the first drawn value that no earlier position holds.
void Puzzle::shuffleBoard() {
    for (pos = 1; pos <= 16; pos += 1) {
        for (;;) {
            pick = 1 + std::floor(16 * console.randomNumber(1));
            boardAt(pos) = pick;
            if (pos > 1) checkDuplicate();
            if (dupFound != 1) break;
            dupFound = 0;
        }
    }
}

void Puzzle::checkDuplicate() {
    for (prevPos = 1; prevPos <= pos - 1; prevPos += 1)
        if (boardAt(pos) == boardAt(prevPos)) dupFound = 1;
}

// Half of all shuffled boards cannot be solved by sliding. A board is solvable when the parity of
// its arrangement equals the parity of the gap's distance from the bottom-right corner; exchanging
// two tiles flips the first parity alone, so the two lowest tile positions are exchanged.
void Puzzle::makeSolvable() {
    int inversions = 0;
    for (std::size_t i = 0; i < board.size(); ++i)
        for (std::size_t j = i + 1; j < board.size(); ++j)
            if (board[i] > board[j]) ++inversions;
    double gap = 1;
    while (boardAt(gap) != kGap) gap += 1;
    const int distance = whole((4 - rowOf(gap)) + (4 - colOf(gap)));
    if (inversions % 2 == distance % 2) return;
    const std::size_t first = board[0] == kGap ? 1 : 0;
    const std::size_t second = board[first + 1] == kGap ? first + 2 : first + 1;
    std::swap(board[first], board[second]);
}

void Puzzle::drawCell(double value) {
    const double entry = std::round(value);
    if (!(entry >= 1 && entry <= 16)) return;
    kCellRoutines[static_cast<std::size_t>(entry) - 1](*this);
}

void Puzzle::drawTileFace(std::string_view label) {
    Console& c = console;
    for (int row = whole(cellTop) + 1; row <= whole(cellTop) + 3; ++row) {
        c.moveCursor(row, whole(cellLeft));
        c.setColours(0, 7);
        c.printText(row == whole(cellTop) + 2 ? label : std::string_view("▌    "_cp));
        c.setColours(7, 0);
        c.printText("▌"_cp);
        c.endLine();
    }
}

void Puzzle::drawGap() {
    Console& c = console;
    for (int row = whole(cellTop); row <= whole(cellTop) + 4; ++row) {
        c.setColours(7, 0);
        c.moveCursor(row, whole(cellLeft));
        c.printText("      "_cp);
        c.endLine();
    }
}

void Puzzle::drawCellAt(double p) {
    boardRow = rowOf(p);
    cellTop = 5 * boardRow - 4;
    boardCol = colOf(p);
    cellLeft = 6 * boardCol + 25;
    pos = p;
    drawCell(boardAt(pos));
}

void Puzzle::drawBoard() {
    for (boardRow = 1; boardRow <= 4; boardRow += 1) {
        cellTop = 5 * boardRow - 4;
        for (boardCol = 1; boardCol <= 4; boardCol += 1) {
            cellLeft = 6 * boardCol + 25;
            pos = 4 * (boardRow - 1) + boardCol;
            drawCell(boardAt(pos));
        }
    }
}

void Puzzle::showStatus() {
    Console& c = console;
    c.moveCursor(2, 5);
    c.setColours(7, 0);
    c.printText("Zug Nr "_cp);
    c.setColours(15, 0);
    c.printNumber(moveCount);
    c.endLine();
    c.setColours(7, 0);
    const auto line = [&](int row, int col, std::string_view text) {
        c.moveCursor(row, col);
        c.printText(text);
        c.endLine();
    };
    line(2, 60, "Abbruch mit F10"_cp);
    line(10, 5, "ordne die Sache!"_cp);
    line(12, 5, "z.B. 11 links oben,"_cp);
    line(13, 5, "Lücke rechts unten."_cp);
    line(23, 30, "welche Nummer in die Lücke ?"_cp);
}

// Two keys: "1" or "2", then a digit; every other key is ignored in its place. F10 as the first
// key leaves for the menu.
void Puzzle::readEntry() {
    Console& c = console;
    for (;;) {
        const std::string key = c.waitForKey();
        if (key == kKeyF10) c.replaceProgram("wahl.exe");
        const int code = c.codeOfFirst(key);
        if (code < 49 || code > 50) continue;
        firstKey = key;
        break;
    }
    for (;;) {
        const std::string key = c.waitForKey();
        const int code = c.codeOfFirst(key);
        if (code < 48 || code > 57) continue;
        secondKey = key;
        break;
    }
    chosenValue = c.valueOfText(firstKey + secondKey) - 10;
}

// A tile next to the gap in its row or column slides into it. A tile at a row end beside the gap
// at the other end of the neighbouring row is refused silently, every other entry with a beep.
void Puzzle::evaluateEntry() {
    searchBoard();
    if (tilePos == 0) {
        console.beep();
        return;
    }
    const double d = std::abs(gapPos - tilePos);
    if (d != 1 && d != 4) {
        console.beep();
    } else if (rowOf(tilePos) == rowOf(gapPos)) {
        moveTile();
    } else if (colOf(tilePos) == colOf(gapPos)) {
        moveTile();
    }
}

void Puzzle::searchBoard() {
    for (pos = 1; pos <= 16; pos += 1) {
        if (boardAt(pos) == chosenValue) tilePos = pos;
        if (boardAt(pos) == kGap) gapPos = pos;
    }
}

void Puzzle::moveTile() {
    moveCount += 1;
    swapValue = boardAt(tilePos);
    boardAt(tilePos) = kGap;
    boardAt(gapPos) = swapValue;
    drawCellAt(gapPos);
    drawCellAt(tilePos);
}

}  // namespace schul
