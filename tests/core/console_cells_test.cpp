// The Windows console's cell route: the cells given to the console for the model, the rows that
// changed, the notice for a window too small, and where the cursor goes.
#include "console_cells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cp437.h"
#include "size_notice.h"

namespace schul {
namespace {

// Checks the way from the screen model to the cells of a Windows console. consoleCell turns one
// byte and its attribute into a glyph and colours, planCellUpdate compares the model with the
// ShownScreen and names the spans to write, and noticeCells fills a window with the lines that
// sizeNoticeLines breaks. A ShownScreen carries its picture from one call to the next, so the
// order of calls within a test decides what counts as changed. Colours pack as background times 16
// plus foreground: 6 on 1 gives 0x16, and 14 on 4 gives 0x4E with or without blink.
TEST(ConsoleCell, GivesCodePage437GlyphsAndTheAttributeByteWithoutBlink) {
    const struct {
        Cell cell;
        ConsoleCell expected;
    } cases[] = {
        {{' ', kLightGreyOnBlack}, {u' ', 0x07}},
        {{0, kLightGreyOnBlack}, {u' ', 0x07}},  // byte 0 shows as a blank
        {{0xC9, makeAttribute(15, 0, false)}, {u'╔', 0x0F}},
        {{0x84, makeAttribute(0, 7, false)}, {u'ä', 0x70}},
        {{0xDB, makeAttribute(6, 1, false)}, {u'█', 0x16}},  // brown on blue
        {{0x01, makeAttribute(14, 4, true)}, {u'☺', 0x4E}},  // blink left out
        {{0x7F, makeAttribute(0, 7, true)}, {u'⌂', 0x70}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(consoleCell(c.cell), c.expected)
            << "byte " << int(c.cell.ch) << ", attribute " << int(c.cell.attr);
}

// Starts at 1 because byte 0 shows as a blank whatever the table holds. The counter is an int,
// since an 8-bit one would wrap before reaching 256.
TEST(ConsoleCell, EveryByteHasTheGlyphOfTheSharedTable) {
    for (int byte = 1; byte < 256; ++byte)
        EXPECT_EQ(consoleCell({static_cast<std::uint8_t>(byte), 7}).glyph,
                  static_cast<char16_t>(kCp437ToUnicode[byte]))
            << byte;
}

// Sets the window size alone and leaves the request's other fields at their defaults.
RenderRequest window(int rows, int cols) {
    RenderRequest request;
    request.terminalRows = rows;
    request.terminalCols = cols;
    return request;
}

// Each call also records the model in shown, which is why the same call repeated at once yields no
// spans.
TEST(PlanCellUpdate, PaintsEveryShownRowFirstAndThenOnlyTheChangedSpans) {
    ScreenModel model;
    model.clearScreen();
    ShownScreen shown;
    CellUpdate first = planCellUpdate(model, shown, window(25, 80));
    // Stops the test on a wrong count, as the loop below indexes 25 spans.
    ASSERT_EQ(first.spans.size(), 25u);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(first.spans[r - 1], (RowSpan{r, 1, 80}));
    EXPECT_TRUE(planCellUpdate(model, shown, window(25, 80)).spans.empty());

    model.moveCursor(3, 10);
    model.printText("abc");
    model.moveCursor(3, 40);
    model.printText("x");
    model.moveCursor(20, 80);
    model.setColours(15, 1);
    model.printText(" ");  // a colour alone changes the cell
    const CellUpdate later = planCellUpdate(model, shown, window(25, 80));
    // A row gets one span from its first to its last changed cell: columns 10 to 12 and 40 changed
    // in row 3, so the span runs from 10 to 40 across the untouched cells between.
    EXPECT_EQ(later.spans, (std::vector<RowSpan>{{3, 10, 40}, {20, 80, 80}}));
    EXPECT_FALSE(later.paintNotice);
    for (int r = 1; r <= kScreenRows; ++r)
        EXPECT_EQ(std::memcmp(shown.row(r), model.cells[r - 1], sizeof model.cells[0]), 0) << r;
}

// The model stays the same throughout, so the full repaints come from the new window size alone,
// whether larger or smaller.
TEST(PlanCellUpdate, AnotherWindowSizeOrAnUnknownPicturePaintsEverythingAgain) {
    ScreenModel model;
    ShownScreen shown;
    planCellUpdate(model, shown, window(25, 80));
    EXPECT_EQ(planCellUpdate(model, shown, window(30, 100)).spans.size(), 25u);
    EXPECT_EQ(planCellUpdate(model, shown, window(24, 80)).spans.size(), 24u)
        << "a window of 24 rows shows rows 1..24";
    // The window size is the same as in the call before, which leaves the forgotten picture as the
    // only reason to repaint.
    shown.forgetPicture();
    EXPECT_EQ(planCellUpdate(model, shown, window(24, 80)).spans.size(), 24u);
}

// Row and column are each limited to the window: 20,70 in a window of 10 rows and 40 columns
// becomes 10,40, even though that window is too small for the screen.
TEST(PlanCellUpdate, PutsTheCursorAtTheModelsPositionWithinTheWindow) {
    const struct {
        int row, col, windowRows, windowCols, cursorRow, cursorCol;
    } cases[] = {
        {24, 53, 25, 80, 24, 53}, {25, 1, 25, 80, 25, 1},   {25, 80, 24, 80, 24, 80},
        {1, 1, 30, 100, 1, 1},    {20, 70, 10, 40, 10, 40},
    };
    for (const auto& c : cases) {
        ScreenModel model;
        model.moveCursor(c.row, c.col);
        ShownScreen shown;
        const CellUpdate update = planCellUpdate(model, shown, window(c.windowRows, c.windowCols));
        EXPECT_EQ(update.cursorRow, c.cursorRow)
            << c.row << "," << c.col << " in " << c.windowCols << "x" << c.windowRows;
        EXPECT_EQ(update.cursorCol, c.cursorCol)
            << c.row << "," << c.col << " in " << c.windowCols << "x" << c.windowRows;
    }
}

// The notice is painted once per window size, and text typed meanwhile does not bring it back.
// Going from 60 to 79 columns does, as the notice states the size. Once the window is large
// enough, all 25 rows are painted again.
TEST(PlanCellUpdate, AWindowTooSmallGetsTheNoticeOnceAndTheScreenWhenLargeAgain) {
    ScreenModel model;
    ShownScreen shown;
    planCellUpdate(model, shown, window(25, 80));
    const CellUpdate small = planCellUpdate(model, shown, window(20, 60));
    EXPECT_TRUE(small.paintNotice);
    EXPECT_TRUE(small.spans.empty());
    model.printText("typed while small");
    EXPECT_FALSE(planCellUpdate(model, shown, window(20, 60)).paintNotice);
    EXPECT_TRUE(planCellUpdate(model, shown, window(20, 79)).paintNotice);
    const CellUpdate large = planCellUpdate(model, shown, window(25, 80));
    EXPECT_FALSE(large.paintNotice);
    EXPECT_EQ(large.spans.size(), 25u);
}

// Cells lie row after row, so a cell's index is row * cols + c. In a blank row find_last_not_of
// returns npos, and adding 1 wraps it to 0, which gives an empty string.
std::string noticeRow(const std::vector<ConsoleCell>& cells, int cols, int row) {
    std::string text;
    for (int c = 0; c < cols; ++c) text += static_cast<char>(cells[row * cols + c].glyph);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The notice names columns before rows, the reverse of the arguments. Its first line ends after 33
// characters because " Zeichen" would make 41; the second fills all 40.
TEST(NoticeCells, FillTheWindowWithTheNoticeBrokenAtBlanks) {
    const auto cells = noticeCells(3, 40);
    ASSERT_EQ(cells.size(), 120u);
    EXPECT_EQ(noticeRow(cells, 40, 0), "Das Fenster ist zu klein: 80 x 24");
    EXPECT_EQ(noticeRow(cells, 40, 1), "Zeichen werden gebraucht, es hat 40 x 3.");
    EXPECT_EQ(noticeRow(cells, 40, 2), "");
    for (const ConsoleCell& cell : cells) EXPECT_EQ(cell.attributes, 0x07);
}

// At width 70 the first line has 66 characters and " 70" would still fit, but "70 x 20." moves
// down whole. At width 74 the shorter "74 x 9." ends exactly at the edge.
TEST(SizeNoticeLines, BreakBetweenWordsButNeverInsideASize) {
    const struct {
        int rows, cols;
        std::vector<std::string> lines;
    } cases[] = {
        {20,
         70,
         {"Das Fenster ist zu klein: 80 x 24 Zeichen werden gebraucht, es hat", "70 x 20."}},
        {20,
         30,
         {"Das Fenster ist zu klein:", "80 x 24 Zeichen werden", "gebraucht, es hat 30 x 20."}},
        {9, 74, {"Das Fenster ist zu klein: 80 x 24 Zeichen werden gebraucht, es hat 74 x 9."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeNoticeLines(c.rows, c.cols), c.lines) << c.rows << " x " << c.cols;
}

// At width 5 "Fenster" is cut into "Fenst" and "er". Lines beyond the given rows are dropped, so 2
// rows give 2 lines and 0 rows give none.
TEST(SizeNoticeLines, CutWordsLongerThanALineAndKeepToTheRows) {
    EXPECT_EQ(sizeNoticeLines(1, 79),
              (std::vector<std::string>{
                  "Das Fenster ist zu klein: 80 x 24 Zeichen werden gebraucht, es hat 79 x 1."}));
    const auto narrow = sizeNoticeLines(30, 5);
    ASSERT_GE(narrow.size(), 4u);
    EXPECT_EQ(narrow[0], "Das");
    EXPECT_EQ(narrow[1], "Fenst");
    EXPECT_EQ(narrow[2], "er");
    EXPECT_EQ(sizeNoticeLines(2, 5).size(), 2u);
    EXPECT_TRUE(sizeNoticeLines(0, 80).empty());
}

}  // namespace
}  // namespace schul
