// Hand-over between programs as on the PC, in a real terminal with real files: keys typed ahead
// reach whoever reads next (a module script, the shell), a lookup never stops at what cannot run,
// Ctrl-C leaves the whole suite, and the shell's prompt begins on a line of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "eventually.h"
#include "harness.h"
#include "headless.h"
#include "processes.h"
#include "products.h"
#include "puzzle_screen.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

using test::readFile;
using test::writeFile;
using test::writeScript;

class HandOver : public SuiteLayout {
protected:
    // The puzzle started from the menu, its board shown and waiting for an entry.
    // The title's beep comes from the tone thread, which a loaded machine may run after the board
    // is drawn: it is waited for, so that no later count of bells takes it for another's.
    void openThePuzzle() {
        const int bells = static_cast<int>(term->bells().size());
        term->send("4");
        ASSERT_TRUE(term->waitForText("auf Tastendruck kann's losgehen!"));
        ASSERT_TRUE(term->waitForBells(bells + 1));
        term->send("x");
        ASSERT_TRUE(term->waitFor(waitsForAnEntry, kDefaultTimeout, "the board and the prompt"));
    }

    // F10 in the puzzle: the second menu, inside the menu's child, draws its start screen.
    void leaveThePuzzle() {
        term->send(xterm::kF10);
        waitForStartScreen();
    }
};

// "habc" typed at once: the menu takes "h" and nothing more, so the help module (a plain script)
// reads "abc" itself, and the menu it starts again finds no key nobody typed to it.
TEST_F(HandOver, AModuleReadsTheKeysTypedAheadOfIt) {
    writeScript(work() / "hilfen.tbc",
                "head -c 3 > \"$PWD/got\"\n"
                "exec \"" +
                    (bin() / "wahl").string() + "\"\n");
    startMenu();
    term->send("habc");
    ASSERT_TRUE(test::eventually([&] { return readFile(work() / "got").value_or("").size() == 3; }))
        << "the module read no keys";
    // The module ran with the terminal's own modes; raw mode again is the second menu.
    ASSERT_TRUE(term->waitForRawMode());
    ASSERT_TRUE(test::eventually([&] { return term->staysQuiet(milliseconds(300)); }));
    waitForStartScreen();
    EXPECT_EQ(readFile(work() / "got").value_or(""), "abc");
    EXPECT_TRUE(term->bells().empty()) << "the second menu took keys typed to the module";
    endWithF10();
}

// A school's script module that writes on the screen and goes back the way the README shows
// (`exec wahl`) finds the menu painting its start screen whole: the picture the script was handed
// is never taken for what the terminal shows.
TEST_F(HandOver, AScriptModuleThatWritesLeavesTheMenuToPaintWhole) {
    const struct {
        const char* title;
        const char* writes;
    } cases[] = {
        {"clears the screen and prints a line", "printf '\\033[H\\033[2J'; echo Hallo Klasse 5b\n"},
        {"writes on row 1", "printf '\\033[1;1HHallo Klasse 5b'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut();
        writeScript(work() / "hilfen.tbc", std::string(c.writes) + "touch \"$PWD/wrote\"\n" +
                                               "exec \"" + (bin() / "wahl").string() + "\"\n");
        startMenu();
        term->send("h");
        ASSERT_TRUE(test::eventually([&] { return fs::exists(work() / "wrote"); }));
        ASSERT_TRUE(term->waitForRawMode());  // the second menu
        waitForStartScreen();
        endWithF10();
    }
}

// An Enter typed ahead of a module ends the line its `read` waits for, as one typed to the
// terminal's own modes would.
TEST_F(HandOver, AnEnterTypedAheadEndsTheLineAModuleReads) {
    writeScript(work() / "hilfen.tbc",
                "read line\n"
                "printf '%s' \"$line\" > \"$PWD/got\"\n"
                "exec \"" +
                    (bin() / "wahl").string() + "\"\n");
    startMenu();
    term->send("habc\r");
    ASSERT_TRUE(test::eventually([&] { return readFile(work() / "got") == "abc"; }))
        << "the module read " << readFile(work() / "got").value_or("no line");
    waitForStartScreen();
    EXPECT_TRUE(term->bells().empty()) << "the second menu took keys typed to the module";
    endWithF10();
}

// What is typed right behind F10 is the shell's, after the suite has ended, Enter as the
// terminal's own line end.
TEST_F(HandOver, TextTypedBehindF10IsLeftForTheNextReader) {
    start({"/bin/sh", "-c", "\"$0\"; head -c 11 > got; echo READ", (bin() / "wahl").string()});
    waitForStartScreen();
    term->send(std::string(xterm::kF10) + "echo hello\r");
    ASSERT_EQ(term->wait(), ExitStatus::withCode(0)) << term->screen().text();
    EXPECT_EQ(readFile(work() / "got").value_or("nothing"), "echo hello\n");
    EXPECT_TRUE(term->screen().contains("READ"));
    EXPECT_TRUE(term->bells().empty());
}

// dash, which has no line editor of its own, runs a command typed behind F10 as soon as it
// reads it. (The command's output is the only way its text can reach the screen: nothing typed
// to the menu is echoed.)
TEST_F(HandOver, DashAfterTheSuiteRunsACommandTypedBehindF10) {
    if (!fs::exists("/usr/bin/dash")) GTEST_SKIP() << "no dash on this system";
    start({"/bin/sh", "-c", "\"$0\"; exec /usr/bin/dash -i", (bin() / "wahl").string()});
    waitForStartScreen();
    term->send(std::string(xterm::kF10) + "echo TYPED$((6 * 7))\r");
    EXPECT_TRUE(term->waitForText("TYPED42"));
    term->send("exit\r");
    EXPECT_EQ(term->wait(), ExitStatus::withCode(0)) << term->screen().text();
}

// A folder or a plain file of the right name no longer hides the program or module further down
// the order: the current folder first, then the programs' own folder.
TEST_F(HandOver, WhatCannotRunDoesNotHideAModuleThatCan) {
    const struct {
        const char* key;
        const char* module;
        const char* blocker;
    } cases[] = {
        {"1", "tippfix.tbc", "folder"},
        {"2", "blinkhol.tbc", "text file"},
        {"3", "funkhatz.tbc", "executable text file"},
        {"h", "hilfen.tbc", "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " behind a " + c.blocker);
        layOut();
        const fs::path blocked = work() / c.module;
        if (std::string(c.blocker) == "folder")
            fs::create_directory(blocked);
        else
            writeFile(blocked, "no program\n",
                      std::string(c.blocker) == "text file" ? test::kReadable : test::kExecutable);
        addModule(bin() / c.module);
        startMenu();
        term->send(c.key);
        ASSERT_EQ(term->wait(), ExitStatus::withCode(7)) << term->screen().text();
        EXPECT_EQ(ran(), (fs::canonical(bin()) / c.module).string() + " " +
                             std::to_string(menuPid) + "\n");
        expectEndedAndHandedBack();
    }
}

// The suite kept in a folder named "wahl" and started as wahl/wahl, or a text file "wahl" where
// the pupils work: F10 in the puzzle still finds the menu.
TEST_F(HandOver, F10InThePuzzleFindsTheMenuPastAFolderOrFileOfItsName) {
    if (kRuckel.empty()) GTEST_SKIP() << "ruckel is not part of this build";
    for (const bool suiteInAFolderNamedWahl : {true, false}) {
        SCOPED_TRACE(suiteInAFolderNamedWahl ? "wahl/wahl" : "a text file named wahl");
        layOut(true);
        fs::path wahl = bin() / "wahl";
        if (suiteInAFolderNamedWahl) {
            fs::create_directory(work() / "wahl");
            for (const char* program : {"wahl", "ruckel"})
                fs::copy_file(bin() / program, work() / "wahl" / program);
            wahl = work() / "wahl" / "wahl";
        } else {
            writeFile(work() / "wahl", "Liste der Klasse 5b\n");
        }
        start({wahl.string()});
        waitForStartScreen();
        menuPid = programPid();
        openThePuzzle();
        leaveThePuzzle();
        term->send(xterm::kF10);
        ASSERT_TRUE(term->waitForBells(2));
        ASSERT_TRUE(term->waitForDump(blankScreen()));
        endWithF10();
    }
}

// Ctrl-C ends every program of the suite, wherever it is pressed, and leaves the terminal as it
// was found and cleared as F10 leaves it: the menu waiting for the child that the interrupt ended
// ends by it too.
TEST_F(HandOver, CtrlCLeavesTheWholeSuiteOnAClearScreen) {
    if (kRuckel.empty()) GTEST_SKIP() << "ruckel is not part of this build";
    enum class Place { menu, puzzle, secondMenu, firstMenuAfterAVisit };
    const struct {
        const char* title;
        Place place;
    } cases[] = {
        {"in the menu", Place::menu},
        {"in the puzzle", Place::puzzle},
        {"in the second menu", Place::secondMenu},
        {"on the first menu's blank screen", Place::firstMenuAfterAVisit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut(true);
        startMenu();
        if (c.place != Place::menu) openThePuzzle();
        if (c.place == Place::secondMenu || c.place == Place::firstMenuAfterAVisit)
            leaveThePuzzle();
        if (c.place == Place::firstMenuAfterAVisit) {
            term->send(xterm::kF10);
            ASSERT_TRUE(term->waitForBells(2));
            ASSERT_TRUE(term->waitForDump(blankScreen()));
        }
        term->send("\x03");
        ASSERT_EQ(term->wait(), ExitStatus::bySignal(SIGINT)) << term->screen().text();
        expectClearedForThePrompt();
        expectEndedAndHandedBack();
    }
}

// The menu started by a shell script that says how it ended and then waits for a file "done",
// with the puzzle open: the script, the menu, the shell the menu runs the puzzle by, and the
// puzzle.
class MenuWaitingForThePuzzle : public HandOver {
protected:
    void SetUp() override {
        HandOver::SetUp();
        if (IsSkipped()) return;
        if (kRuckel.empty()) GTEST_SKIP() << "ruckel is not part of this build";
        layOut(true);
    }

    void startFromAScript() {
        start({"/bin/sh", "-c", "\"$0\"; echo ENDED $?; while [ ! -e done ]; do sleep 0.05; done",
               (bin() / "wahl").string()});
        waitForStartScreen();
        script = programPid();
        const std::vector<Process> menu = childrenOf(script);
        ASSERT_EQ(menu.size(), 1u) << describe(menu);
        menuPid = menu.front().pid;
    }

    // The shell between the menu and the puzzle.
    pid_t shellBetween() const {
        const std::vector<Process> children = childrenOf(menuPid);
        EXPECT_EQ(children.size(), 1u) << describe(children);
        return children.empty() ? -1 : children.front().pid;
    }

    void letTheScriptEnd() {
        test::writeFile(work() / "done", "");
        ASSERT_EQ(term->wait(), ExitStatus::withCode(0)) << term->screen().text();
    }

    // Nothing of the suite left in the terminal's session, only the script.
    bool onlyTheScriptLeft() const {
        const std::vector<Process> left = sessionOf(script);
        return left.size() == 1 && left.front().pid == script;
    }

    pid_t script = -1;
};

// SIGTERM or SIGHUP from outside (another terminal, a logout, a teacher's pkill) reaches the
// waiting menu: it passes the signal on to its child, waits for it, restores the terminal, leaves
// it cleared and ends by the signal. Ctrl-C ends the whole suite and the script with it, as it
// reaches all of them.
TEST_F(MenuWaitingForThePuzzle, AnEndingSignalTakesTheChildAlong) {
    const struct {
        const char* title;
        int signal;
        const char* said;  // what the script says afterwards; empty: it ends by the signal too
    } cases[] = {
        {"SIGTERM", SIGTERM, "ENDED 143"},
        {"SIGHUP", SIGHUP, "ENDED 129"},
        {"Ctrl-C", SIGINT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut(true);
        startFromAScript();
        openThePuzzle();
        if (c.signal == SIGINT)
            term->send("\x03");
        else
            ASSERT_EQ(kill(menuPid, c.signal), 0);
        if (*c.said == '\0') {
            ASSERT_EQ(term->wait(), ExitStatus::bySignal(SIGINT)) << term->screen().text();
            expectClearedForThePrompt();
        } else {
            ASSERT_TRUE(term->waitForText(c.said));
            ASSERT_TRUE(test::eventually([&] { return onlyTheScriptLeft(); }))
                << "left in the session:" << describe(sessionOf(script));
            // On the cleared screen only the script's lines: the shell's report of the signal
            // that ended the menu, and what the script says.
            const Screen screen = term->screen();
            int said = 1;
            while (said < 3 && screen.rowText(said) != c.said) ++said;
            EXPECT_LT(said, 3) << screen.text();
            for (int row = said + 1; row <= screen.rows; ++row)
                EXPECT_EQ(screen.rowText(row), "") << "row " << row;
            EXPECT_EQ(screen.cursorRow, said + 1);
            EXPECT_EQ(screen.cursorCol, 1);
        }
        expectHandedBack(*term);
        if (*c.said != '\0') letTheScriptEnd();
        EXPECT_TRUE(sessionOf(script).empty()) << describe(sessionOf(script));
    }
}

// kill -9 of the waiting menu: its child dies with it, and the puzzle with that, leaving the
// terminal restored (and cleared, perhaps after the script went on).
TEST_F(MenuWaitingForThePuzzle, KillingTheMenuEndsThePuzzle) {
    startFromAScript();
    openThePuzzle();
    ASSERT_EQ(kill(menuPid, SIGKILL), 0);
    ASSERT_TRUE(test::eventually([&] { return onlyTheScriptLeft(); }))
        << "left in the session:" << describe(sessionOf(script));
    expectHandedBack(*term);
    letTheScriptEnd();
}

// kill -9 of the shell between the menu and what it runs: the menu waits for the child's whole
// process group, so that nothing reads the keyboard beside it. The puzzle, a program of the
// suite, ends with its parent; a foreign program goes on, and the menu waits for it. Then the
// menu paints its start screen again, as nothing is known of what the terminal shows.
TEST_F(HandOver, KillingTheShellBetweenTheMenuAndItsChild) {
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "a foreign program in the puzzle's place" : "the puzzle");
        layOut(!foreign);
        if (foreign)
            writeScript(bin() / "ruckel",
                        "echo WARTE\n"
                        "read line\n"
                        "echo \"$line\" > \"$PWD/got\"\n");
        startMenu();
        if (foreign) {
            term->send("4");
            ASSERT_TRUE(term->waitForText("WARTE"));
        } else {
            openThePuzzle();
        }
        const std::size_t bellsBefore = term->bells().size();
        const std::vector<Process> children = childrenOf(menuPid);
        ASSERT_EQ(children.size(), 1u) << describe(children);
        ASSERT_EQ(kill(children.front().pid, SIGKILL), 0);
        if (foreign) {
            EXPECT_TRUE(term->staysQuiet(milliseconds(300))) << "the menu took the terminal";
            term->send("abc\r");
            ASSERT_TRUE(test::eventually([&] { return fs::exists(work() / "got"); }));
            EXPECT_EQ(readFile(work() / "got").value_or(""), "abc\n");
        }
        waitForStartScreen();
        // The one beep of the menu's loop after its child; keys taken from the puzzle's or the
        // program's share would beep too.
        ASSERT_TRUE(term->waitForBells(static_cast<int>(bellsBefore) + 1));
        EXPECT_TRUE(term->staysQuiet(milliseconds(200)));
        EXPECT_EQ(term->bells().size(), bellsBefore + 1) << "the menu took keys not its own";
        endWithF10();
    }
}

// Ctrl-Z in the puzzle under a shell with job control stops the whole suite; `fg` resumes the
// puzzle, in raw mode, with its board painted again.
TEST_F(MenuWaitingForThePuzzle, CtrlZStopsTheSuiteAndFgResumesThePuzzle) {
    start({"/bin/sh", "-c", "set -m; \"$0\"; echo STOPPED; read line; fg; echo ENDED $?",
           (bin() / "wahl").string()});
    waitForStartScreen();
    openThePuzzle();
    const termios raw = term->modes();
    term->send("\x1a");
    ASSERT_TRUE(term->waitForText("STOPPED"));
    expectHandedBack(*term);
    term->send("weiter\r");
    ASSERT_TRUE(
        term->waitFor([](const Screen& s) { return !s.contains("STOPPED") && waitsForAnEntry(s); },
                      kDefaultTimeout, "the board painted again"));
    EXPECT_EQ(modesText(term->modes()), modesText(raw));
    leaveThePuzzle();
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForBells(2));
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForText("ENDED 0"));
}

// After an error report the shell's prompt starts a line of its own; after F10's clear it stands
// at the top left, where the program's cursor is.
TEST_F(HandOver, TheShellsPromptBeginsALineOfItsOwn) {
    const struct {
        std::string key;
        int promptRow;
    } cases[] = {{"h", 25}, {std::string(xterm::kF10), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.promptRow == 1 ? "F10" : "a missing module");
        layOut();
        start({"/bin/sh", "-c", "\"$0\"; printf PROMPT", (bin() / "wahl").string()});
        waitForStartScreen();
        term->send(c.key);
        ASSERT_TRUE(term->wait().has_value());
        const Screen screen = term->screen();
        EXPECT_EQ(screen.rowText(c.promptRow), "PROMPT") << screen.text();
        if (c.promptRow == 25) {
            EXPECT_TRUE(parseReport(screen.rowText(24))) << screen.text();
        }
    }
}

// A module or a child gets its standard streams and the console segment, and nothing else of
// the menu's: not the audio device it opened for a beep just before.
TEST_F(HandOver, AProgramStartedNextInheritsOnlyTheStreamsAndTheSegment) {
    if (kListfds.empty()) GTEST_SKIP() << "listfds is not part of this build";
    const struct {
        const char* title;
        const char* key;
        fs::path where;  // relative to the layout
    } cases[] = {
        {"a module", "h", "work/hilfen.tbc"},
        {"the puzzle's child", "4", "bin/ruckel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut();
        fs::copy_file(std::string(kListfds), root.path() / c.where);
        const std::string played = (root.path() / "played.raw").string();
        startMenu({"SCHULPROG_SOUND=audio", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + played});
        term->send("x");  // a beep opens the audio device, which stays open a while
        ASSERT_TRUE(test::eventually([&] { return fs::exists(played); })) << "no audio device";
        term->send(c.key);
        ASSERT_TRUE(test::eventually([&] {
            return readFile(work() / "fds").value_or("").ends_with("\n");
        })) << "no listing";
        EXPECT_EQ(readFile(work() / "fds").value_or(""), "0 1 2 segment\n");
    }
}

// Started with standard error closed, the menu lets nothing of its own take that number: a
// module finds /dev/null there, not a pipe of the menu's.
TEST_F(HandOver, AStandardErrorClosedAtStartIsNullForTheModules) {
    writeScript(work() / "hilfen.tbc", "readlink /proc/self/fd/2 > \"$PWD/stderr\"\n");
    start({"/bin/sh", "-c", "exec \"$0\" 2>&-", (bin() / "wahl").string()});
    waitForStartScreen();
    term->send("h");
    ASSERT_EQ(term->wait(), ExitStatus::withCode(0)) << term->screen().text();
    EXPECT_EQ(readFile(work() / "stderr").value_or("nothing"), "/dev/null\n");
}

// A program run in place of the puzzle may do anything to the console segment it inherits: the
// menu takes back only a valid one, and goes on as after any child.
TEST_F(HandOver, TheMenuSurvivesAChildThatSpoilsTheSegment) {
    const struct {
        const char* title;
        const char* script;
    } cases[] = {
        {"truncated", "truncate -s 0 /proc/self/fd/$SCHULPROG_CONSOLE\n"},
        {"cut to half", "truncate -s 4000 /proc/self/fd/$SCHULPROG_CONSOLE\n"},
        {"rewritten with noise", "head -c 9000 /dev/urandom >&$SCHULPROG_CONSOLE\n"},
        {"rewritten with 0xFF", "head -c 9000 /dev/zero | tr '\\0' '\\377' >&$SCHULPROG_CONSOLE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut();
        writeScript(bin() / "ruckel", std::string(c.script) + "echo done > \"$PWD/spoiled\"\n");
        startMenu();
        term->send("4");
        ASSERT_TRUE(term->waitForBells(1));
        ASSERT_TRUE(readFile(work() / "spoiled").has_value());
        EXPECT_TRUE(term->running());
        // Then nothing more: no keys nobody typed.
        EXPECT_TRUE(test::eventually([&] { return term->staysQuiet(milliseconds(300)); }));
        EXPECT_EQ(term->bells().size(), 1u);
        endWithF10();
    }
}

// The site folder for a school's own modules is searched after the current folder and before
// the programs' own one.
using SiteFolder = WithSiteFolder<SuiteLayout>;

TEST_F(SiteFolder, ASchoolsModuleComesBeforeTheProgramsOwnAndAfterTheCurrentFolder) {
    addModule(kSite / "tippfix.tbc");
    addModule(bin() / "tippfix.tbc");
    startMenu();
    term->send("1");
    ASSERT_EQ(term->wait(), ExitStatus::withCode(7));
    EXPECT_EQ(ran().substr(0, ran().find(' ')), (kSite / "tippfix.tbc").string());

    fs::remove(work() / "ran");
    addModule(work() / "tippfix.tbc");
    startMenu();
    term->send("1");
    ASSERT_EQ(term->wait(), ExitStatus::withCode(7));
    EXPECT_EQ(ran().substr(0, ran().find(' ')), "tippfix.tbc");
}

}  // namespace
}  // namespace schul::e2e
