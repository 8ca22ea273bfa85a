// The console services on the headless platform: argument checks, texts, and the error report.
#include "console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "headless.h"
#include "text.h"

namespace schul {
namespace {

using test::rowText;

// Drives a Console on a simulated platform and checks what it leaves behind. A test sets cursor
// and colours in platform.model, calls the console, then reads the screen rows and attributes back
// from that model and the order of sounds, launches and endings from platform.events. The end of a
// program arrives as a thrown ProgramEnded, so screen and events can still be examined afterwards.
// The console refers to the platform, so the platform has to be the first member, constructed
// before it and destroyed after it.
struct Fixture {
    HeadlessPlatform platform;
    Console console{platform};
};

TEST(ConsoleArguments, OutOfRangeIsFatalError5AtTheCallSite) {
    const struct {
        const char* call;
        // Takes the console as an argument, so that each case can run on a console of its own.
        std::function<void(Console&)> action;
    } cases[] = {
        {"moveCursor(0, 1)", [](Console& c) { c.moveCursor(0, 1); }},
        {"moveCursor(26, 1)", [](Console& c) { c.moveCursor(26, 1); }},
        {"moveCursor(1, 0)", [](Console& c) { c.moveCursor(1, 0); }},
        {"moveCursor(1, 81)", [](Console& c) { c.moveCursor(1, 81); }},
        {"setColours(32, 0)", [](Console& c) { c.setColours(32, 0); }},
        {"setColours(0, 16)", [](Console& c) { c.setColours(0, 16); }},
        {"setColours(-1, 0)", [](Console& c) { c.setColours(-1, 0); }},
        {"repeatChar(-1, 32)", [](Console& c) { c.repeatChar(-1, 32); }},
        {"repeatChar(32768, 32)", [](Console& c) { c.repeatChar(32768, 32); }},
        {"repeatChar(3, 256)", [](Console& c) { c.repeatChar(3, 256); }},
        {"charFromCode(256)", [](Console& c) { c.charFromCode(256); }},
        {"charFromCode(-1)", [](Console& c) { c.charFromCode(-1); }},
        {"codeOfFirst(\"\")", [](Console& c) { c.codeOfFirst(""); }},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case: the error report changes cursor, colours and cells, which
        // would spoil the fixed row 11 expected below.
        Fixture f;
        f.platform.model.moveCursor(10, 5);
        // White on blue differs from the report's light grey on black, so the attribute check at
        // the end shows that the report sets its own colours.
        f.platform.model.setColours(15, 1);
        // Two lines on is the call of the action. All lambdas stand above it, so this is an upper
        // bound for the reported line; keep the distance when inserting lines here.
        const int line = __LINE__ + 2;
        try {
            c.action(f.console);
            ADD_FAILURE() << c.call << " did not end the program";
        } catch (const ProgramEnded& end) {
            EXPECT_NE(end.status, 0) << c.call;
        }
        // The call sites are the lambdas above; any line will do as long as it is that of the
        // call, so check the report's form and that the number is a line of this file.
        const std::string report = rowText(f.platform.model, 11);
        // A search backwards from position 0 can match only at position 0, so this tests how the
        // report begins.
        EXPECT_EQ(report.rfind("Error 5  at pgm-ctr: ", 0), 0u) << c.call << ": " << report;
        // The fixed beginning has 21 characters, with two blanks after the 5, so the number starts
        // at index 21.
        const int place = std::stoi(report.substr(21));
        EXPECT_GT(place, 20) << c.call;
        EXPECT_LT(place, line) << c.call;
        EXPECT_EQ(f.platform.model.at(11, 1).attr, kLightGreyOnBlack) << c.call;
    }
}

TEST(ConsoleArguments, PlaceNumberIsTheCallingLine) {
    Fixture f;
    int line = 0;
    try {
        // Set inside the try and directly before the call, because this test compares the exact
        // number; a line inserted between the two breaks it.
        line = __LINE__ + 1;  // the call on the next line
        f.console.moveCursor(99, 1);
    } catch (const ProgramEnded&) {
    }
    // The report goes to the row below the cursor, which on a fresh screen is row 2.
    EXPECT_EQ(rowText(f.platform.model, 2), "Error 5  at pgm-ctr: " + std::to_string(line));
}

// The largest accepted values, each one below a rejected value in the table above: column 80
// against 81, foreground 31 against 32, count 32767 against 32768.
TEST(ConsoleArguments, InRangeLimitsAreAccepted) {
    Fixture f;
    f.console.moveCursor(25, 80);
    f.console.setColours(31, 15);
    EXPECT_EQ(f.console.repeatChar(32767, 255).size(), 32767u);
    EXPECT_EQ(f.console.repeatChar(0, 0), "");
    // Built with an explicit length, since a plain literal would end at the NUL and compare as
    // empty.
    EXPECT_EQ(f.console.charFromCode(0), std::string(1, '\0'));
    // The code counts as unsigned: 0xE1 has to come back as 225, not as the -31 of a signed char.
    // Only the first character matters.
    EXPECT_EQ(f.console.codeOfFirst("\xE1x"), 0xE1);
    // No call above ended the program, or the list would hold an end entry.
    EXPECT_TRUE(f.platform.events.empty());
}

TEST(ConsoleTexts, ValueOfText) {
    // Reading skips leading blanks, accepts a sign and a fraction, and stops at the first
    // character that cannot belong to the number: "1x" gives 1, and "ab", with no digits in front,
    // gives 0 without an error.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"15", 15},
                 {"10", 10},
                 {"29", 29},
                 {"007", 7},
                 {"", 0},
                 {"ab", 0},
                 {"1x", 1},
                 {" 42", 42},
                 {"-3", -3},
                 {"2.5", 2.5},
                 {"\0"
                  "D",
                  0}};
    Fixture f;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(f.console.valueOfText(c.text), c.value) << '"' << c.text << '"';
}

// The place is passed as 17 in each case but appears only for numbers below 256; from 256 on the
// line ends after the number.
TEST(ErrorReport, FormAboveAndBelow256) {
    const struct {
        int number;
        const char* line;
    } cases[] = {{53, "Error 53  at pgm-ctr: 17"},
                 {5, "Error 5  at pgm-ctr: 17"},
                 {258, "Error 258"},
                 {256, "Error 256"}};
    for (const auto& c : cases) {
        Fixture f;
        // Column 30 shows that the report starts a new line: it is expected from column 1 of row
        // 5, and the cursor stays on that row.
        f.platform.model.moveCursor(4, 30);
        EXPECT_THROW(f.console.fatalError(c.number, 17), ProgramEnded);
        EXPECT_EQ(rowText(f.platform.model, 5), c.line) << c.number;
        EXPECT_EQ(f.platform.model.row, 5);
    }
}

// With the cursor on row 24 there is no row below to move to, so the rows above move up by one:
// the text printed on row 3 is found on row 2. Row 25 takes no part and stays empty.
TEST(ErrorReport, FromRow24ScrollsAndStandsOnRow24) {
    Fixture f;
    f.platform.model.moveCursor(3, 1);
    f.platform.model.printText("top line");
    f.platform.model.moveCursor(24, 53);
    f.platform.model.setColours(0, 7);
    EXPECT_THROW(f.console.fatalError(53, 120), ProgramEnded);
    EXPECT_EQ(rowText(f.platform.model, 2), "top line");
    EXPECT_EQ(rowText(f.platform.model, 24), "Error 53  at pgm-ctr: 120");
    EXPECT_EQ(rowText(f.platform.model, 25), "");
    EXPECT_EQ(f.platform.model.at(24, 1).attr, kLightGreyOnBlack);
    // The report is 25 characters long, so column 40 was filled by the scrolling and not by
    // printing. Its colours prove that they were reset before the scroll, not just before the
    // text.
    EXPECT_EQ(f.platform.model.at(24, 40).attr, kLightGreyOnBlack) << "scrolled-in row in 7/0";
}

TEST(ErrorReport, TonesFinishBeforeTheReport) {
    Fixture f;
    f.console.beep();
    EXPECT_THROW(f.console.fatalError(7, 1), ProgramEnded);
    // The end with status 1 comes last: a tone still sounding is waited for before the program
    // stops.
    EXPECT_EQ(f.platform.events, (std::vector<std::string>{"beep", "tones finished", "end 1"}));
}

TEST(Launching, FailedReplaceReportsItsErrorAtTheCallSite) {
    Fixture f;
    // Makes the launch of this one name fail with error 53.
    f.platform.failingLaunches["hilfen.tbc"] = 53;
    f.platform.model.moveCursor(24, 53);
    int line = 0;
    try {
        line = __LINE__ + 1;  // the call on the next line
        f.console.replaceProgram("hilfen.tbc");
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(rowText(f.platform.model, 24), "Error 53  at pgm-ctr: " + std::to_string(line));
    // The attempt is logged although it failed. No tone was started here, so there is no entry for
    // finished tones.
    EXPECT_EQ(f.platform.events, (std::vector<std::string>{"replace hilfen.tbc", "end 1"}));
}

TEST(Launching, RunCommandKeepsTheCallersCursorAndColoursAndTheChildsCells) {
    Fixture f;
    f.platform.model.moveCursor(24, 53);
    f.platform.model.setColours(15, 0);
    // The child draws on the same model as the caller and leaves other colours and another cursor
    // position behind, so the checks below can tell restored values from untouched ones.
    f.platform.child = [](HeadlessPlatform& p) {
        p.model.setColours(0, 7);
        p.model.clearScreen();
        p.model.printText("child");
    };
    f.console.beep();
    f.console.runCommand("ruckel");
    EXPECT_EQ(rowText(f.platform.model, 1), "child");
    // The cells keep the child's colours; only the current cursor and colours go back to the
    // caller's.
    EXPECT_EQ(f.platform.model.at(1, 1).attr, makeAttribute(0, 7, false));
    EXPECT_EQ(f.platform.model.row, 24);
    EXPECT_EQ(f.platform.model.col, 53);
    EXPECT_EQ(f.platform.model.colours, makeAttribute(15, 0, false));
    EXPECT_EQ(f.platform.events,
              (std::vector<std::string>{"beep", "tones finished", "run ruckel"}));
}

TEST(Launching, EndProgramLetsTonesFinish) {
    Fixture f;
    f.console.beep();
    f.console.beep();
    EXPECT_THROW(f.console.endProgram(), ProgramEnded);
    // Two tones need one wait, and a regular end has status 0 where the error report has 1.
    EXPECT_EQ(f.platform.events,
              (std::vector<std::string>{"beep", "beep", "tones finished", "end 0"}));
}

}  // namespace
}  // namespace schul
