// The harness itself, proven with plain shell programs: what it reads back from the emulated
// screen, what it sends, the exit status, the terminal modes, resizing and hang-up.
#include "harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "cp437.h"
#include "headless.h"

namespace schul::e2e {
namespace {

// The script reaches sh as one argument, with no second round of quoting. A doubled backslash in
// the C++ literals leaves a single one here, so it is the shell's printf that turns \033 into an
// escape byte.
std::vector<std::string> shell(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

// What one cell must read back as: fg and bg are PC palette numbers after reverse video has been
// applied, and blink is kept apart from the background.
struct ColourCase {
    const char* sgr;  // parameters of one SGR sequence
    int fg, bg;
    bool blink;
};

TEST(HarnessScreen, MapsTerminalColoursToThePcPalette) {
    const std::vector<ColourCase> cases = {
        {"0", 7, 0, false},
        {"31", 4, 0, false},     // ANSI red is PC 4
        {"33;44", 6, 1, false},  // ANSI yellow, blue background
        {"36;41", 3, 4, false},  // ANSI cyan, red background
        {"94", 9, 0, false},     // bright blue
        {"97;47", 15, 7, false},
        {"1;31", 4, 0, false},      // bold does not brighten
        {"38;5;130", 6, 0, false},  // palette brown
        {"38;5;248;48;5;19", 7, 1, false},
        {"38;5;240", 8, 0, false},  // a grey of the ramp
        {"38;2;170;85;0", 6, 0, false},
        {"38;2;250;250;90;48;2;0;170;170", 14, 3, false},
        {"5;38;2;255;255;255", 15, 0, true},
        {"7", 0, 7, false},  // reverse video of the default colours
        {"7;31;42", 2, 4, false},
    };
    // Each case gets a row of its own, and the leading 0 in its SGR sequence clears what the case
    // before it set. The second case becomes ESC[2;1H ESC[0;31mX, a red X on row 2.
    std::string script = "printf '";
    for (std::size_t i = 0; i < cases.size(); ++i)
        script += "\\033[" + std::to_string(i + 1) + ";1H\\033[0;" + cases[i].sgr + "mX";
    script += "'; sleep 10";
    Terminal term;
    term.start(shell(script));
    const int lastRow = static_cast<int>(cases.size());
    // Rows are drawn from top to bottom, so an X on the last one means that the others are there
    // too. The text compares equal to a lone X because rowText drops the blanks after it.
    ASSERT_TRUE(term.waitFor([&](const Screen& s) { return s.rowText(lastRow) == "X"; }));
    const Screen screen = term.screen();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string("SGR ") + cases[i].sgr);
        const TermCell& cell = screen.at(static_cast<int>(i) + 1, 1);
        EXPECT_EQ(cell.utf8, "X");
        EXPECT_EQ(cell.fg, cases[i].fg);
        EXPECT_EQ(cell.bg, cases[i].bg);
        EXPECT_EQ(cell.blink, cases[i].blink);
    }
    // The raw colour keeps the form in which the program asked for it, before any mapping to the
    // PC palette. Rows 8 and 11 are the cases 38;5;130 and 38;2;170;85;0, and both map to PC
    // colour 6.
    EXPECT_EQ(screen.at(1, 1).rawFg.kind, TermColour::Kind::standard);
    EXPECT_EQ(screen.at(8, 1).rawFg.kind, TermColour::Kind::palette256);
    EXPECT_EQ(screen.at(11, 1).rawFg, (TermColour{TermColour::Kind::rgb, 0, 170, 85, 0}));
    // The script ends without a reset, so the reverse red on green of the last case is still in
    // force.
    EXPECT_FALSE(screen.penIsDefault);
}

TEST(HarnessColours, EveryVgaColourComesBackFromItsNearestPaletteEntries) {
    for (int pc = 0; pc < 16; ++pc) {
        const std::uint32_t rgb = vgaRgb(pc);
        // The colour is packed with red in the high byte, then green, then blue, and each cast
        // keeps the low eight bits: 0xAA5500 splits into 170, 85 and 0.
        const TermColour exact{TermColour::Kind::rgb, 0, static_cast<std::uint8_t>(rgb >> 16),
                               static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
        EXPECT_EQ(pcColour(exact, true), pc) << "VGA colour " << pc;
    }
    // Entries of the 256-colour palette a renderer picks for the VGA colours.
    const std::vector<std::pair<int, int>> nearest = {
        {16, 0},  {19, 1}, {34, 2},  {37, 3},  {124, 4},  {127, 5},  {130, 6},  {248, 7},
        {240, 8}, {63, 9}, {83, 10}, {87, 11}, {203, 12}, {207, 13}, {227, 14}, {231, 15},
    };
    // These entries only come near the VGA values, so an exact comparison would not do. Entry 130
    // is 16 + 36*3 + 6*1 + 0 in the colour cube, which xterm shows as 175, 95, 0; the closest VGA
    // colour is 6 with 170, 85, 0.
    for (const auto& [index, pc] : nearest)
        EXPECT_EQ(pcColour({TermColour::Kind::palette256, index}, true), pc) << "entry " << index;
}

struct GlyphCase {
    const char* utf8;
    // The code page 437 byte, or -1 for a character that the code page lacks, such as the euro
    // sign.
    int cp437;
};

TEST(HarnessScreen, ReadsGlyphsAsCodePage437) {
    const std::vector<GlyphCase> cases = {
        {"A", 'A'},  {"Ä", 0x8E}, {"ü", 0x81}, {"ß", 0xE1}, {"═", 0xCD}, {"╗", 0xBB},
        {"│", 0xB3}, {"☺", 0x01}, {"♪", 0x0D}, {"⌂", 0x7F}, {"€", -1},
    };
    std::string line;
    for (const GlyphCase& c : cases) line += c.utf8;
    Terminal term;
    term.start(shell("printf '\\033[3;5H" + line + "'; sleep 10"));
    // The text starts in column 5, so the four untouched cells before it read as blanks. Each
    // glyph fills one column however many UTF-8 bytes it has, which is why glyph i is looked up at
    // column 5 + i below.
    ASSERT_TRUE(term.waitForRow(3, "    " + line));
    const Screen screen = term.screen();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].utf8);
        EXPECT_EQ(screen.at(3, 5 + static_cast<int>(i)).utf8, cases[i].utf8);
        EXPECT_EQ(screen.at(3, 5 + static_cast<int>(i)).cp437, cases[i].cp437);
    }
}

TEST(HarnessScreen, ConvertsToThePcScreenModel) {
    Terminal term;
    term.start(
        shell("printf '\\033[2;3H\\033[30;47mHallo\\033[0m \\033[5;34mÄ\\033[0m"
              "\\033[25;80H═\\033[24;1H'; sleep 10"));
    // Moving the cursor to row 24 is the last thing the script prints, so it doubles as the sign
    // that everything before it has been drawn.
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return s.cursorRow == 24; }));
    ScreenModel expected;
    expected.moveCursor(2, 3);
    expected.setColours(0, 7);
    expected.printText("Hallo");
    expected.setColours(7, 0);
    expected.printText(" ");
    // Adding 16 to a foreground colour means blinking: 16 + 1 is blinking blue, the counterpart of
    // SGR 5;34.
    expected.setColours(16 + 1, 0);
    expected.printText("Ä"_cp);
    expected.setColours(7, 0);
    // The corner cell is set directly, so the expectation does not depend on what printing into
    // the last column of the last row does to the cursor.
    expected.at(25, 80).ch = 0xCD;
    expected.moveCursor(24, 1);
    const ScreenModel actual = term.screen().toModel();
    EXPECT_EQ(dumpScreen(actual), dumpScreen(expected));
    EXPECT_EQ(actual.row, 24);
    EXPECT_EQ(actual.col, 1);
    EXPECT_TRUE(term.screen().penIsDefault);
    EXPECT_TRUE(term.waitForDump(dumpScreen(expected)));
}

TEST(HarnessScreen, TracksTheCursorAndItsVisibility) {
    Terminal term;
    // Raw mode without echo lets head take the single key without Enter, and keeps the key from
    // being printed, which would move the cursor under test.
    term.start(
        shell("stty raw -echo; printf '\\033[7;12H\\033[?25l'; head -c 1 >/dev/null;"
              " printf '\\033[?25h\\033[20;2H'; sleep 10"));
    // The script moves the cursor before hiding it, so once it is hidden the position is final. In
    // the second half the order is reversed: the cursor is shown first and moved afterwards, which
    // is why row 20 needs a wait of its own.
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return !s.cursorVisible; }));
    Screen screen = term.screen();
    EXPECT_EQ(screen.cursorRow, 7);
    EXPECT_EQ(screen.cursorCol, 12);
    term.send("k");
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return s.cursorVisible; }));
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return s.cursorRow == 20; }));
    EXPECT_EQ(term.screen().cursorCol, 2);
}

// The terminal is made larger than the 25 x 80 PC screen, so that output beyond it lands in real
// cells and can be seen. A coloured blank counts as well: clearing with a blue background leaves
// no characters outside, yet is reported.
TEST(HarnessScreen, ShowsWhatAProgramMustNotDo) {
    struct Case {
        const char* name;
        const char* script;
        bool outside, scrolled, alternate;
    };
    const std::vector<Case> cases = {
        {"stays inside", "printf '\\033[25;80HX\\033[1;1H'", false, false, false},
        {"writes below row 25", "printf '\\033[27;1HX'", true, false, false},
        {"writes right of column 80", "printf '\\033[3;81HX'", true, false, false},
        {"colours the whole terminal", "printf '\\033[44m\\033[2J\\033[0m'", true, false, false},
        {"scrolls", "printf '\\033[30;1H\\n\\n'", false, true, false},
        {"uses the alternate screen", "printf '\\033[?1049h'", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.rows = 30;
        options.cols = 100;
        Terminal term(options);
        // Every script is followed by a z in the bottom right corner; the H before it ends the
        // cursor sequence. As the last output, its arrival shows that the case's own output has
        // been processed.
        term.start(shell(std::string(c.script) + "; printf '\\033[30;100Hz'"));
        ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
        ASSERT_TRUE(term.waitFor([](const Screen& s) { return s.at(30, 100).utf8 == "z"; }));
        // The marker in the corner is no fault of the program's: clear it from the snapshot.
        Screen screen = term.screen();
        screen.cells.back() = TermCell{};
        EXPECT_EQ(screen.anythingOutsidePcScreen(), c.outside);
        EXPECT_EQ(term.linesScrolledOff() > 0, c.scrolled);
        EXPECT_EQ(term.alternateScreenUsed(), c.alternate);
    }
}

TEST(HarnessOutput, CountsBellsButNotStringTerminators) {
    Terminal term;
    const auto before = Clock::now();
    // The first \007 ends the title sequence and must not count as a bell; the ones after a and b
    // must.
    term.start(shell("printf '\\033]0;title\\007a\\007b\\007'"));
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    const std::vector<Bell> bells = term.bells();
    ASSERT_EQ(bells.size(), 2u);
    EXPECT_LE(before, bells[0].at);
    EXPECT_LE(bells[0].at, bells[1].at);
    EXPECT_LE(bells[1].at, Clock::now());
    // The literal is split because a hex escape takes in every hex digit that follows: \x07a in
    // one piece would be read as a single character.
    EXPECT_EQ(term.output(),
              "\x1b]0;title\x07"
              "a\x07"
              "b\x07");
    EXPECT_TRUE(term.waitForBells(2));
}

TEST(HarnessInput, SendsBytesUnchangedAndAnswersQueries) {
    Terminal term;
    // The first head takes exactly the six bytes of the emulator's answer, so the nine bytes sent
    // later are left whole for the second one.
    term.start(
        shell("stty raw -echo; printf '\\033[3;5H\\033[6n'; head -c 6 | od -An -tx1;"
              " head -c 9 | od -An -tx1; sleep 10"));
    // The emulator's answer to the cursor position query: ESC [ 3 ; 5 R.
    ASSERT_TRUE(term.waitForText("1b 5b 33 3b 35 52"));
    // Five bytes for F10, one for Return, two for the umlaut and one for Ctrl-C make nine. Raw
    // mode matters here: otherwise Return would arrive as a newline and Ctrl-C would interrupt the
    // program.
    term.send(std::string(xterm::kF10) + "\r" + "ä" + "\x03");
    ASSERT_TRUE(term.waitForText("1b 5b 32 31 7e 0d c3 a4 03"));
}

TEST(HarnessInput, TellsQuietFromOutput) {
    Terminal term;
    term.start(shell("stty raw -echo; printf ready; head -c 1 >/dev/null; printf got; sleep 10"));
    // Without this wait, the word itself could arrive during the quiet period and break it. It
    // also shows that echo is already off, so the text must end up as "readygot" with no k in
    // between.
    ASSERT_TRUE(term.waitForText("ready"));
    EXPECT_TRUE(term.staysQuiet(milliseconds(200)));
    term.send("k");
    EXPECT_FALSE(term.staysQuiet(kDefaultTimeout));
    EXPECT_TRUE(term.waitForText("readygot"));
}

TEST(HarnessProcess, ReportsTheExitStatus) {
    const std::vector<std::pair<const char*, ExitStatus>> cases = {
        {"true", ExitStatus::withCode(0)},
        {"exit 3", ExitStatus::withCode(3)},
        {"kill -TERM $$", ExitStatus::bySignal(SIGTERM)},
    };
    for (const auto& [script, expected] : cases) {
        Terminal term;
        term.start(shell(script));
        EXPECT_EQ(term.wait(), expected) << script;
        EXPECT_FALSE(term.running());
    }
}

TEST(HarnessProcess, WaitGivesUpWhileTheProgramRunsAndSignalsReachIt) {
    Terminal term;
    // Started without a shell in between, so the signal hits sleep itself. A wait that times out
    // leaves the program running, and a later wait still gets its status.
    term.start({"/bin/sleep", "30"});
    EXPECT_EQ(term.wait(milliseconds(50)), std::nullopt);
    EXPECT_TRUE(term.running());
    term.signal(SIGINT);
    EXPECT_EQ(term.wait(), ExitStatus::bySignal(SIGINT));
}

TEST(HarnessProcess, HangingUpSendsAHangup) {
    Terminal term;
    term.start(shell("printf ready; sleep 30"));
    ASSERT_TRUE(term.waitForText("ready"));
    term.hangUp();
    EXPECT_EQ(term.wait(), ExitStatus::bySignal(SIGHUP));
}

TEST(HarnessProcess, ReportsAProgramThatCannotStart) {
    Terminal term;
    EXPECT_THROW(term.start({"/nonexistent/program"}), std::runtime_error);
    EXPECT_FALSE(term.running());
}

TEST(HarnessProcess, GivesTheChildAnEnvironmentOfItsOwn) {
    ASSERT_EQ(setenv("SCHULPROG_CONSOLE", "9", 1), 0);
    Options plain;
    plain.term = "xterm";
    plain.locale = "C";
    // An entry with a value sets a variable; a bare name removes one that the harness would
    // otherwise set, here SCHULPROG_SOUND, which is "bell" by default.
    plain.env = {"EXTRA=1", "SCHULPROG_SOUND"};
    Terminal term(plain);
    term.start(shell("env; echo pwd=$(pwd)"));
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    unsetenv("SCHULPROG_CONSOLE");
    const std::string out = term.output();
    // The terminal turns each newline into \r\n. Matching up to that line end keeps TERM=xterm
    // from being satisfied by TERM=xterm-256color.
    for (const std::string& line : std::vector<std::string>{
             "TERM=xterm\r\n", "LANG=C\r\n", "LC_ALL=C\r\n", "EXTRA=1\r\n",
             "HOME=" + term.cwd().string() + "\r\n", "pwd=" + term.cwd().string() + "\r\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    for (const char* absent : {"COLORTERM=", "SCHULPROG_CONSOLE=", "SCHULPROG_SOUND="})
        EXPECT_EQ(out.find(absent), std::string::npos) << absent;

    Options truecolor;
    truecolor.colorterm = "truecolor";
    Terminal defaults(truecolor);
    defaults.start(shell("env"));
    ASSERT_EQ(defaults.wait(), ExitStatus::withCode(0));
    for (const char* line : {"TERM=xterm-256color\r\n", "COLORTERM=truecolor\r\n",
                             "LC_ALL=C.UTF-8\r\n", "SCHULPROG_SOUND=bell\r\n"})
        EXPECT_NE(defaults.output().find(line), std::string::npos) << line;
}

// True only when all wanted bits are set; with ICANON | ECHO wanted, ECHO alone is not enough.
bool hasFlags(tcflag_t flags, tcflag_t wanted) {
    return (flags & wanted) == wanted;
}

TEST(HarnessModes, SeesModesAProgramLeavesBehind) {
    Terminal term;
    EXPECT_TRUE(hasFlags(term.modesAtStart().c_lflag, ICANON | ECHO | ISIG));
    EXPECT_FALSE(term.waitForRawMode(milliseconds(50)));
    term.start(shell("stty raw -echo"));
    // The modes belong to the terminal and outlive the program, so this holds even if stty has
    // already exited.
    EXPECT_TRUE(term.waitForRawMode());
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    // Checks that both bits are off. Negating hasFlags would already pass with just one of them
    // cleared.
    EXPECT_FALSE(term.modes().c_lflag & (ICANON | ECHO));
    EXPECT_NE(modesText(term.modes()), modesText(term.modesAtStart()));

    Terminal tidy;
    tidy.start(shell("saved=$(stty -g); stty raw -echo; stty \"$saved\""));
    ASSERT_EQ(tidy.wait(), ExitStatus::withCode(0));
    EXPECT_EQ(modesText(tidy.modes()), modesText(tidy.modesAtStart()));
}

TEST(HarnessModes, ResizingReachesTheProgramAndTheEmulator) {
    Options options;
    options.rows = 24;
    Terminal term(options);
    // The trap is set before the first size is printed, so seeing "24 80" means a resize can no
    // longer be missed. A shell runs a trap only after its current command ends, hence many sleeps
    // of 0.05 s, about 10 s in all, instead of one long one.
    term.start(
        shell("trap 'stty size; exit 0' WINCH; stty size; i=0;"
              " while [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done"));
    ASSERT_TRUE(term.waitForText("24 80"));
    term.resize(30, 100);
    ASSERT_TRUE(term.waitForText("30 100"));
    EXPECT_EQ(term.wait(), ExitStatus::withCode(0));
    const Screen screen = term.screen();
    EXPECT_EQ(screen.rows, 30);
    EXPECT_EQ(screen.cols, 100);
}

}  // namespace
}  // namespace schul::e2e
