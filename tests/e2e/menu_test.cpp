// The menu's start screen in a real terminal: every size and colour depth shows the golden
// picture and nothing else, and F10 leaves the terminal blank and as it was found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "harness.h"
#include "headless.h"
#include "products.h"

namespace schul::e2e {
namespace {

// Starts the program in a terminal of a given size and colour depth, waits until its first picture
// and cursor have settled, then sends F10 and compares what is left with a blank screen and the
// modes recorded at the start. Three sizes and three depths combine into nine cases. A separate
// test runs under the C locale and examines the raw output bytes instead of the cells. Both judge
// the end state after wait() has reported exit code 0.
struct Size {
    int rows, cols;
};

struct Depth {
    const char* name;
    const char* term;
    const char* colorterm;
    TermColour::Kind richest;  // the richest kind of colour the terminal may be sent
};

// GoogleTest finds these overloads by argument type when it prints a parameter. Columns come first
// here although the struct holds rows first: {25, 80} prints as 80x25.
void PrintTo(const Size& size, std::ostream* os) {
    *os << size.cols << "x" << size.rows;
}
void PrintTo(const Depth& depth, std::ostream* os) {
    *os << depth.name;
}

constexpr Size kSizes[] = {{25, 80}, {24, 80}, {30, 100}};
constexpr Depth kDepths[] = {
    {"ansi16", "xterm", "", TermColour::Kind::ansi16},
    {"palette256", "xterm-256color", "", TermColour::Kind::palette256},
    {"direct", "xterm-256color", "truecolor", TermColour::Kind::rgb},
};

// Compares the enumerators' numbers, so it relies on Kind being declared from the poorest kind to
// the richest. A 256-colour depth then accepts a 16-colour cell but refuses an rgb one.
bool colourFits(const TermColour& colour, TermColour::Kind richest) {
    return static_cast<int>(colour.kind) <= static_cast<int>(richest);
}

class MenuStartScreen : public ::testing::TestWithParam<std::tuple<Size, Depth>> {};

TEST_P(MenuStartScreen, ShowsTheGoldenPictureAndF10LeavesTheTerminalAsFound) {
    if (kWahl.empty()) GTEST_SKIP() << "wahl is not part of this build";
    const auto [size, depth] = GetParam();
    Options options;
    options.rows = size.rows;
    options.cols = size.cols;
    options.term = depth.term;
    options.colorterm = depth.colorterm;
    Terminal term(options);
    // Something an earlier program left outside the PC screen, which must stay as it is.
    const bool outside = size.rows > 25 && size.cols > 80;
    // The shell writes "old" at row 28, columns 90 to 92, homes the cursor, and exec then replaces
    // it with the program, whose path arrives as $0. Thanks to exec, the exit status read later is
    // the program's own.
    if (outside)
        term.start({"/bin/sh", "-c", "printf '\\033[28;90Hold\\033[1;1H'; exec \"$0\"",
                    std::string(kWahl)});
    else
        term.start({std::string(kWahl)});
    // Takes the screen by value because it blanks cells before the last check. Columns 81 to 89
    // are the nine blanks before "old"; min() keeps substr from throwing on a shorter row. Row 28,
    // column 90 of a 100-column screen is cell 27 * 100 + 89 = 2789.
    const auto expectOnlyTheOldTextOutside = [&](Screen screen) {
        if (outside) {
            EXPECT_EQ(
                screen.rowText(28).substr(std::min<std::size_t>(80, screen.rowText(28).size())),
                "         old");
            for (int col = 90; col <= 92; ++col) screen.cells[27 * screen.cols + col - 1] = {};
        }
        EXPECT_FALSE(screen.anythingOutsidePcScreen()) << screen.text();
    };

    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    ASSERT_TRUE(term.waitFor(
        [](const Screen& s) { return s.cursorRow == 24 && s.cursorCol == 53 && !s.cursorVisible; },
        kDefaultTimeout, "the hidden cursor at 24,53"));
    Screen screen = term.screen();
    expectOnlyTheOldTextOutside(screen);
    EXPECT_EQ(term.linesScrolledOff(), 0);
    EXPECT_FALSE(term.alternateScreenUsed());
    for (const TermCell& cell : screen.cells) {
        ASSERT_TRUE(colourFits(cell.rawFg, depth.richest) && colourFits(cell.rawBg, depth.richest))
            << "a colour too rich for " << depth.name << " in\n"
            << screen.text();
    }
    // The one highlighted line, black on light grey, in the colours of the depth.
    const TermCell& highlighted = screen.at(6, 30);
    // The direct depth must give exact values. With 256 colours just the kind is compared, not the
    // palette index, and ansi16 has no branch: the loop above is its check.
    if (depth.richest == TermColour::Kind::rgb) {
        EXPECT_EQ(highlighted.rawFg, (TermColour{TermColour::Kind::rgb, 0, 0x00, 0x00, 0x00}));
        EXPECT_EQ(highlighted.rawBg, (TermColour{TermColour::Kind::rgb, 0, 0xAA, 0xAA, 0xAA}));
    } else if (depth.richest == TermColour::Kind::palette256) {
        EXPECT_EQ(highlighted.rawFg.kind, TermColour::Kind::palette256);
        EXPECT_EQ(highlighted.rawBg.kind, TermColour::Kind::palette256);
    }

    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0)) << term.screen().text();
    screen = term.screen();
    EXPECT_EQ(screen.dump(), dumpScreen(ScreenModel{}));
    // A 24-row terminal has no row 25, hence the smaller of the two heights.
    for (int row = 1; row <= std::min(size.rows, kScreenRows); ++row)
        EXPECT_EQ(screen.rowText(row), "") << "row " << row;
    expectOnlyTheOldTextOutside(screen);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_EQ(screen.cursorCol, 1);
    EXPECT_TRUE(screen.penIsDefault);
    EXPECT_EQ(modesText(term.modes()), modesText(term.modesAtStart()));
}

// Builds names such as 80x25_ansi16, keeping to the letters, digits and underscores GoogleTest
// allows in a test name.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Size, Depth>>& info) {
    const Size size = std::get<0>(info.param);
    return std::to_string(size.cols) + "x" + std::to_string(size.rows) + "_" +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EverySizeAndDepth, MenuStartScreen,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::ValuesIn(kDepths)),
                         caseName);

TEST(MenuStartScreenPlain, WritesOnlyAsciiWhereTheLocaleIsNotUtf8) {
    if (kWahl.empty()) GTEST_SKIP() << "wahl is not part of this build";
    Options options;
    options.locale = "C";
    Terminal term(options);
    term.start({std::string(kWahl)});
    ASSERT_TRUE(term.waitForText("4. Felder ruckeln"));
    ASSERT_TRUE(term.waitForText("Abbruch mir der F10 - Taste"));
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    const std::string out = term.output();
    // The cast matters where char is signed: byte C3 would otherwise compare as -61 and slip past
    // the test.
    const auto wide = std::find_if(out.begin(), out.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_EQ(wide, out.end()) << "a byte above 7F at offset " << (wide - out.begin());
}

}  // namespace
}  // namespace schul::e2e
