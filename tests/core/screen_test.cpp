// The printing rules of the screen model.
#include "screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "text.h"

namespace schul {
namespace {

// Drives a ScreenModel through cursor moves, printing, line ends and clearing, then compares the
// cursor, the put-off scroll and the stored cells. Rows and columns count from 1, and rows are
// compared over their full width, trailing blanks included. The scrolling tests start from a
// screen with one letter per row, A in row 1 to Y in row 25, so the letter found in a row tells
// which row it came from.
std::string rowText(const ScreenModel& s, int r) {
    return test::rowText(s, r, test::Trailing::kept);
}

// Fills every row with its own letter, so that scrolling shows where each row went.
ScreenModel letteredScreen() {
    // The cells are written directly, not printed, so the cursor and the put-off scroll stay as in
    // a new model.
    ScreenModel s;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenCols; ++c)
            s.at(r, c).ch = static_cast<std::uint8_t>('A' + r - 1);
    return s;
}

// The cursor is put at the start position, the action runs on a new model, and row, col and
// pending are what must hold afterwards.
struct CursorCase {
    const char* name;
    int startRow, startCol;
    std::function<void(ScreenModel&)> action;
    int row, col;
    bool pending;
};

// A text of up to 80 characters that does not fit in the rest of its row ends the line first: ten
// characters from column 71 end exactly at 80 and stay, from column 72 they would need column 81
// and move down. Filling column 80 moves the cursor to the next row, but on rows 24 and 25 it
// stays at column 80 with the scroll pending.
TEST(ScreenModel, CursorAfterPrinting) {
    const std::string eighty(80, 'x');
    const CursorCase cases[] = {
        {"80 chars from row 5 col 1 fill row 5", 5, 1, [&](ScreenModel& s) { s.printText(eighty); },
         6, 1, false},
        {"80 chars from col 2 start on row 6", 5, 2, [&](ScreenModel& s) { s.printText(eighty); },
         7, 1, false},
        {"text exactly filling the row stays on it", 5, 71,
         [](ScreenModel& s) { s.printText("0123456789"); }, 6, 1, false},
        {"text one too long wraps first", 5, 72, [](ScreenModel& s) { s.printText("0123456789"); },
         6, 11, false},
        {"empty text does nothing", 5, 80, [](ScreenModel& s) { s.printText(""); }, 5, 80, false},
        {"printNumber 12 at col 78 ends the line first", 5, 78,
         [](ScreenModel& s) { s.printNumber(12); }, 6, 5, false},
        {"printNumber 12 at col 77 fits", 5, 77, [](ScreenModel& s) { s.printNumber(12); }, 6, 1,
         false},
        {"filling row 24 puts the scroll off", 24, 71,
         [](ScreenModel& s) { s.printText("0123456789"); }, 24, 80, true},
        {"filling row 25 puts the scroll off", 25, 79, [](ScreenModel& s) { s.printText("ab"); },
         25, 80, true},
        {"moveCursor cancels the put-off scroll", 24, 80,
         [](ScreenModel& s) {
             // This fills column 80 of row 24 and so leaves a scroll pending, which the next call
             // has to drop.
             s.printText("a");
             s.moveCursor(3, 4);
         },
         3, 4, false},
        {"clearScreen cancels it", 24, 80,
         [](ScreenModel& s) {
             s.printText("a");
             s.clearScreen();
         },
         1, 1, false},
        {"line end from row 25 goes to row 24", 25, 10, [](ScreenModel& s) { s.endLine(); }, 24, 1,
         false},
        {"line end mid-screen", 7, 33, [](ScreenModel& s) { s.endLine(); }, 8, 1, false},
        {"81 chars do not end the line first", 5, 3,
         [](ScreenModel& s) { s.printText(std::string(81, 'y')); }, 6, 4, false},
    };
    for (const auto& c : cases) {
        ScreenModel s;
        s.moveCursor(c.startRow, c.startCol);
        c.action(s);
        EXPECT_EQ(s.row, c.row) << c.name;
        EXPECT_EQ(s.col, c.col) << c.name;
        EXPECT_EQ(s.pendingScroll, c.pending) << c.name;
    }
}

TEST(ScreenModel, LineEndOnRow25ScrollsRows1To24AndKeepsRow25) {
    ScreenModel s = letteredScreen();
    // Colours other than the default show that the row scrolled in is filled with the current
    // attribute.
    s.setColours(0, 7);
    s.moveCursor(25, 1);
    s.endLine();
    EXPECT_EQ(rowText(s, 1), std::string(80, 'B'));
    EXPECT_EQ(rowText(s, 23), std::string(80, 'X'));
    EXPECT_EQ(rowText(s, 24), std::string(80, ' '));
    EXPECT_EQ(s.at(24, 1).attr, makeAttribute(0, 7, false))
        << "the new row takes the colours in force";
    // Row 25 takes no part in scrolling, even when the line end was given there.
    EXPECT_EQ(rowText(s, 25), std::string(80, 'Y'));
}

TEST(ScreenModel, PutOffScrollHappensWithTheNextCharacter) {
    ScreenModel s = letteredScreen();
    s.moveCursor(24, 80);
    s.printText("z");
    EXPECT_EQ(rowText(s, 23), std::string(80, 'W')) << "nothing scrolled yet";
    s.printText("q");
    // The pending scroll ran before the q was stored, so the z in column 80 moved up to row 23 and
    // the q starts the new row 24.
    EXPECT_EQ(rowText(s, 23).back(), 'z');
    EXPECT_EQ(rowText(s, 24), "q" + std::string(79, ' '));
    EXPECT_EQ(s.row, 24);
    EXPECT_EQ(s.col, 2);
}

TEST(ScreenModel, EightyCharactersThenLineEndLeaveOneEmptyRow) {
    for (int row : {5, 24}) {
        ScreenModel s;
        s.moveCursor(row, 1);
        s.printText(std::string(80, 'x'));
        s.endLine();
        // From row 5 the full row already moves the cursor to row 6, and the line end moves it to
        // row 7. From row 24 the line end first makes up the pending scroll and then scrolls once
        // more, so the text rises two rows to 22.
        const int textRow = row == 24 ? 22 : row;
        EXPECT_EQ(rowText(s, textRow), std::string(80, 'x')) << "from row " << row;
        EXPECT_EQ(rowText(s, textRow + 1), std::string(80, ' ')) << "from row " << row;
        EXPECT_EQ(s.row, textRow + 2) << "from row " << row;
        EXPECT_EQ(s.col, 1) << "from row " << row;
    }
}

TEST(ScreenModel, LongTextWrapsThroughTheBottomScrolling) {
    ScreenModel s = letteredScreen();
    s.moveCursor(24, 75);
    // Longer than a row, so no line end first: 6 on row 24, a scroll, 78 on the new row 24.
    s.printText("012345" + std::string(78, 'z'));
    // Index 74 is column 75, where the text began.
    EXPECT_EQ(rowText(s, 23).substr(74), "012345");
    EXPECT_EQ(rowText(s, 24), std::string(78, 'z') + "  ");
    EXPECT_EQ(s.col, 79);
    EXPECT_EQ(rowText(s, 25), std::string(80, 'Y'));
}

// Foregrounds from 16 up set the blink bit 0x80 and keep their low four bits; of the background
// only three bits count. So 20 on 9 gives 0x80 + 0x10 + 4 = 0x94.
TEST(ScreenModel, ColoursAndBlink) {
    const struct {
        int fg, bg;
        Attribute expected;
    } cases[] = {{7, 0, 0x07},  {0, 7, 0x70},   {15, 0, 0x0F},
                 {16, 0, 0x80}, {31, 15, 0xFF}, {20, 9, 0x94}};
    for (const auto& c : cases) {
        ScreenModel s;
        s.setColours(c.fg, c.bg);
        s.printText("a");
        EXPECT_EQ(s.at(1, 1).attr, c.expected) << c.fg << "/" << c.bg;
    }
}

TEST(ScreenModel, ClearScreenUsesTheColoursInForce) {
    ScreenModel s = letteredScreen();
    s.setColours(0, 7);
    s.clearScreen();
    // Row 25 is included: clearing covers it, unlike scrolling.
    for (int r : {1, 13, 25})
        for (int c : {1, 80}) EXPECT_EQ(s.at(r, c), (Cell{' ', 0x70})) << r << "," << c;
}

TEST(ScreenModel, ControlCharactersAreStoredAsGlyphs) {
    ScreenModel s;
    s.moveCursor(3, 3);
    // The explicit length keeps the NUL and the x behind it. Each of the five characters takes one
    // cell, so from column 3 the cursor ends at 8.
    s.printText(std::string("\r\n\a\0x", 5));
    EXPECT_EQ(s.row, 3);
    EXPECT_EQ(s.col, 8);
    EXPECT_EQ(s.at(3, 4).ch, '\n');
    EXPECT_EQ(s.at(3, 7).ch, 'x');
}

// A blank or a minus sign stands in front and a blank behind, so 12 takes four columns; the
// printNumber cases above depend on that width.
TEST(ScreenModel, NumberText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, " 0 "},   {12, " 12 "},           {-7, "-7 "},
                 {53, " 53 "}, {1234567, " 1234567 "}, {2.5, " 2.5 "}};
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace schul
