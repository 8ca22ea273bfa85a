// The terminal's lifecycle seen from outside: signals that end the program leave the terminal as
// it was found, a suspended program takes the terminal back and paints again, a small terminal
// gets the notice until it is made large enough, and the console segment carries screen and keys
// across replacements and children, also through programs that are not built on the console.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "eventually.h"
#include "files.h"
#include "harness.h"
#include "products.h"
#include "text.h"

namespace schul::e2e {
namespace {

namespace fs = std::filesystem;

bool isCooked(const termios& modes) {
    return (modes.c_lflag & ICANON) != 0;
}

using test::writeScript;

class TerminalLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        if (kKeyshow.empty() || kWahl.empty() || kRelay.empty())
            GTEST_SKIP() << "the programs are not part of this build";
    }
};

// Faults for which a sanitizer build has a handler of its own.
bool sanitizerReports(int sig) {
#if defined(__SANITIZE_ADDRESS__)
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP ||
           sig == SIGABRT;
#else
    (void)sig;
    return false;
#endif
}

// The program ends by the signal (so its exit status says so) and the terminal is restored. The
// interrupt, the end and the hang-up (while the terminal is still there) leave the screen cleared
// with the cursor at the top left, as F10 in the menu does, so that the shell's prompt stands on
// a clean screen; every other signal leaves what the program showed.
TEST_F(TerminalLifecycle, EndingSignalsRestoreTheTerminal) {
    const struct {
        const char* name;
        int signal;
        const char* typed;  // typed into the terminal instead of sent, when not empty
        bool clears;
    } cases[] = {
        {"Ctrl-C", SIGINT, "\x03", true},
        {"SIGTERM", SIGTERM, "", true},
        {"SIGHUP", SIGHUP, "", true},
        {"Ctrl-\\", SIGQUIT, "\x1c", false},
        // Every other signal whose default action ends the program, faults included.
        {"SIGSEGV", SIGSEGV, "", false},
        {"SIGBUS", SIGBUS, "", false},
        {"SIGFPE", SIGFPE, "", false},
        {"SIGILL", SIGILL, "", false},
        {"SIGTRAP", SIGTRAP, "", false},
        {"SIGSYS", SIGSYS, "", false},
        {"SIGABRT", SIGABRT, "", false},
        {"SIGUSR1", SIGUSR1, "", false},
        {"SIGUSR2", SIGUSR2, "", false},
        {"SIGALRM", SIGALRM, "", false},
        {"SIGXCPU", SIGXCPU, "", false},
        {"SIGXFSZ", SIGXFSZ, "", false},
        {"SIGPROF", SIGPROF, "", false},
        {"SIGVTALRM", SIGVTALRM, "", false},
        {"SIGPIPE", SIGPIPE, "", false},
        {"a real-time signal", SIGRTMIN + 3, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal term;
        term.start({std::string(kKeyshow)});
        term.send("a");
        ASSERT_TRUE(term.waitForRow(1, "61"));
        if (*c.typed != '\0') {
            term.send(c.typed);
        } else {
            term.signal(c.signal);
        }
        const std::optional<ExitStatus> status = term.wait();
        ASSERT_TRUE(status.has_value());
        if (sanitizerReports(c.signal)) {
            // The sanitizer's own handler, which the program's hands the fault on to once the
            // terminal is restored, reports it and exits.
            EXPECT_FALSE(status->exited && status->code == 0) << ::testing::PrintToString(*status);
        } else {
            EXPECT_EQ(*status, ExitStatus::bySignal(c.signal));
            const Screen screen = term.screen();
            EXPECT_EQ(screen.rowText(1), c.clears ? "" : "61");
            if (c.clears) {
                EXPECT_EQ(screen.text(), std::string(25, '\n'));
                EXPECT_EQ(screen.cursorRow, 1);
                EXPECT_EQ(screen.cursorCol, 1);
            }
        }
        expectHandedBack(term);
    }
}

// Under a shell with job control: Ctrl-Z hands the terminal back and stops the program; `fg`
// resumes it in raw mode with the whole screen painted again over what the shell wrote.
TEST_F(TerminalLifecycle, SuspendAndResumeUnderAShell) {
    Terminal term;
    const std::string script =
        "set -m; '" + std::string(kKeyshow) + "'; echo STOPPED; read line; fg; echo ENDED $?";
    term.start({"/bin/sh", "-c", script});
    term.send("a");
    ASSERT_TRUE(term.waitForRow(1, "61"));
    const termios raw = term.modes();
    term.send("\x1a");
    ASSERT_TRUE(term.waitForText("STOPPED"));
    EXPECT_TRUE(isCooked(term.modes()));
    EXPECT_TRUE(term.screen().cursorVisible);
    term.send("resume\r");
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return !s.contains("STOPPED"); },
                             kDefaultTimeout, "the screen painted again"));
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                             "the cursor hidden again"));
    EXPECT_EQ(modesText(term.modes()), modesText(raw));
    EXPECT_EQ(term.screen().text(), "61\n" + std::string(24, '\n'));
    term.send("b");
    ASSERT_TRUE(term.waitForRow(2, "62"));
    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForText("ENDED 0"));
}

// Without a shell to resume it (the program leads its own session) the system discards the stop:
// the program takes the terminal back at once and goes on.
TEST_F(TerminalLifecycle, CtrlZWithoutJobControlGoesOn) {
    Terminal term;
    term.start({std::string(kKeyshow)});
    term.send("a");
    ASSERT_TRUE(term.waitForRow(1, "61"));
    term.send("\x1a");
    term.send("b");
    ASSERT_TRUE(term.waitForRow(2, "62"));
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                             "the cursor hidden again"));
    EXPECT_FALSE(isCooked(term.modes()));
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
}

// A damaged terminfo entry makes libtinfo complain while it reads it: none of that reaches the
// screen, which shows the start screen as it is.
TEST_F(TerminalLifecycle, ADamagedTerminfoEntryLeavesTheScreenAsItIs) {
    std::string entry;
    for (const char* dir : {"/lib/terminfo", "/usr/share/terminfo", "/etc/terminfo"})
        if (auto text = test::readFile(std::string(dir) + "/x/xterm")) entry = *text;
    if (entry.size() < 12) GTEST_SKIP() << "no compiled xterm entry here";
    entry[3] = static_cast<char>(entry[3] ^ 0x5A);  // the length of the terminal's names
    test::TempDir terminfo;
    test::writeFile(terminfo.path() / "x" / "xterm", entry);
    Options options;
    options.term = "xterm";
    options.env = {"TERMINFO=" + terminfo.path().string()};
    Terminal term(options);
    term.start({std::string(kWahl)});
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    // libtinfo complains while the entry is read, before the program writes anything.
    EXPECT_TRUE(term.output().starts_with("\x1b")) << test::printable(term.output().substr(0, 80));
    expectHandedBack(term);
}

// NO_COLOR: the start screen without a colour sequence: its reverse video piece as reverse
// video, everything else in the terminal's own colours.
TEST_F(TerminalLifecycle, NoColorShowsTheScreenWithoutColours) {
    Options options;
    options.colorterm = "truecolor";
    options.env = {"NO_COLOR=1"};
    Terminal term(options);
    term.start({std::string(kWahl)});
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    const Screen screen = term.screen();
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col) {
            const TermCell& cell = screen.at(row, col);
            EXPECT_EQ(cell.rawFg.kind, TermColour::Kind::standard) << row << "," << col;
            EXPECT_EQ(cell.rawBg.kind, TermColour::Kind::standard) << row << "," << col;
            EXPECT_EQ(cell.reverse, row == 6 && col >= 22 && col <= 57) << row << "," << col;
        }
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    expectHandedBack(term);
}

// A terminal of 20 x 60, too small for the screen.
Options smallTerminal() {
    Options options;
    options.rows = 20;
    options.cols = 60;
    return options;
}

TEST_F(TerminalLifecycle, SmallTerminalShowsTheNoticeUntilItIsMadeLargeEnough) {
    Terminal term(smallTerminal());
    term.start({std::string(kWahl)});
    ASSERT_TRUE(term.waitForText("Das Fenster ist zu klein"));
    EXPECT_TRUE(term.screen().contains("60 x 20"));
    EXPECT_FALSE(term.screen().contains("folgende Programme"));
    term.resize(25, 80);
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    term.resize(20, 60);
    ASSERT_TRUE(term.waitForText("Das Fenster ist zu klein"));
    ASSERT_TRUE(test::eventually([&] { return term.staysQuiet(milliseconds(100)); }));
    // Keys typed meanwhile wait until the screen can be seen again.
    term.send("x");
    term.send(xterm::kF10);
    EXPECT_TRUE(term.staysQuiet(milliseconds(300)));
    EXPECT_TRUE(term.running());
    EXPECT_TRUE(term.bells().empty());
    term.resize(25, 80);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    EXPECT_EQ(term.bells().size(), 1u) << "the x beeps once the screen shows";
    expectHandedBack(term);
}

// Ctrl-C still ends the program at once, and clears the notice so that the shell's prompt does
// not print over it.
TEST_F(TerminalLifecycle, CtrlCBesideTheNoticeClearsIt) {
    Terminal term(smallTerminal());
    term.start({std::string(kWahl)});
    ASSERT_TRUE(term.waitForText("Das Fenster ist zu klein"));
    term.send("\x03");
    ASSERT_EQ(term.wait(), ExitStatus::bySignal(SIGINT));
    EXPECT_EQ(term.screen().text(), std::string(20, '\n'));
    EXPECT_EQ(term.screen().cursorRow, 1);
    EXPECT_EQ(term.screen().cursorCol, 1);
    expectHandedBack(term);
}

TEST_F(TerminalLifecycle, KeysTypedBeforeTheProgramStartsComeInOrder) {
    Terminal term;
    term.start({std::string(kKeyshow)});
    term.send("abc");
    ASSERT_TRUE(term.waitForRow(3, "63"));
    EXPECT_EQ(term.screen().text().substr(0, 9), "61\n62\n63\n");
}

// A program that is not built on the console sits between two that are: the segment passes
// through it, keys typed meanwhile (and echoed by the terminal) reach the next program in order,
// and that program paints over the echo.
TEST_F(TerminalLifecycle, SegmentPassesThroughAForeignProgram) {
    TempDir dir;
    // It moves the cursor away, so that the echo lands where the next program prints nothing.
    writeScript(dir.path() / "warte.tbc",
                "printf '\\033[10;40H'\n"
                "while [ ! -e go ]; do sleep 0.01; done\n"
                "exec '" +
                    std::string(kKeyshow) + "'\n");
    Options options;
    options.cwd = dir.path();
    Terminal term(options);
    term.start({std::string(kRelay), "warte.tbc"});
    ASSERT_TRUE(term.waitForRow(1, "relay ready"));
    term.send("x");
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return s.cursorRow == 10 && s.cursorCol == 40; },
                             kDefaultTimeout, "the script holding the terminal"));
    ASSERT_TRUE(isCooked(term.modes()));
    term.send("pqrs");
    ASSERT_TRUE(term.waitForRow(10, std::string(39, ' ') + "pqrs"));  // echoed meanwhile
    std::ofstream(dir.path() / "go");
    ASSERT_TRUE(term.waitForRow(6, "73"));
    EXPECT_EQ(term.screen().text(), "relay ready\n78\n70\n71\n72\n73\n" + std::string(19, '\n'));
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
}

// The menu runs "ruckel" as a child. A foreign child's output stays: nothing of the menu is
// painted over it, and the menu goes on with its cursor hidden again.
TEST_F(TerminalLifecycle, ForeignChildLeavesItsOutputOnTheScreen) {
    TempDir dir;
    fs::copy_file(std::string(kWahl), dir.path() / "wahl");
    writeScript(dir.path() / "ruckel", "printf 'FREMD'\n");
    Options options;
    options.cwd = dir.path();
    Terminal term(options);
    term.start({(dir.path() / "wahl").string()});
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    const std::string menu = term.screen().text();
    term.send("4");
    ASSERT_TRUE(term.waitForBells(1));
    ASSERT_TRUE(term.waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                             "the cursor hidden again"));
    const Screen after = term.screen();
    EXPECT_TRUE(after.contains("FREMD"));
    EXPECT_TRUE(after.contains("folgende Programme sind vorhanden"));
    EXPECT_EQ(after.cursorRow, 24);
    EXPECT_EQ(after.cursorCol, 53);
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    expectHandedBack(term);
}

// A child built on the console draws on the shared screen, and the keys it leaves waiting are
// the menu's next keys: here "z", which the menu answers with a beep.
TEST_F(TerminalLifecycle, KeysAChildLeavesAreTheCallersNextKeys) {
    TempDir dir;
    fs::copy_file(std::string(kWahl), dir.path() / "wahl");
    fs::copy_file(std::string(kKeyshow), dir.path() / "ruckel");
    Options options;
    options.cwd = dir.path();
    Terminal term(options);
    term.start({(dir.path() / "wahl").string()});
    ASSERT_TRUE(term.waitForDump(fixtureText("menu_start.txt")));
    term.send("4");
    term.send("q");
    ASSERT_TRUE(term.waitForText("71"));
    term.send(std::string(xterm::kF10) + "z");
    ASSERT_TRUE(term.waitForBells(2));  // the menu's beep after the child, then the one for "z"
    const Screen after = term.screen();
    EXPECT_TRUE(after.contains("71"));
    EXPECT_TRUE(after.contains("00 44"));
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
}

}  // namespace
}  // namespace schul::e2e
