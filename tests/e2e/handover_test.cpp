// Hand-over between programs as on the PC, in a real terminal with real files: keys typed ahead
// reach whoever reads next (a module script, the shell), a lookup never stops at what cannot run,
// Ctrl-C leaves the whole suite, and the shell's prompt begins on a line of its own.
#include <gtest/gtest.h>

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
    void openThePuzzle() {
        term->send("4");
        ASSERT_TRUE(term->waitForText("auf Tastendruck kann's losgehen!"));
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
// was found: the menu waiting for the child that the interrupt ended ends by it too.
TEST_F(HandOver, CtrlCLeavesTheWholeSuite) {
    if (kRuckel.empty()) GTEST_SKIP() << "ruckel is not part of this build";
    enum class Place { puzzle, secondMenu, firstMenuAfterAVisit };
    const struct {
        const char* title;
        Place place;
    } cases[] = {
        {"in the puzzle", Place::puzzle},
        {"in the second menu", Place::secondMenu},
        {"on the first menu's blank screen", Place::firstMenuAfterAVisit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut(true);
        startMenu();
        openThePuzzle();
        if (c.place != Place::puzzle) leaveThePuzzle();
        if (c.place == Place::firstMenuAfterAVisit) {
            term->send(xterm::kF10);
            ASSERT_TRUE(term->waitForBells(2));
            ASSERT_TRUE(term->waitForDump(blankScreen()));
        }
        term->send("\x03");
        ASSERT_EQ(term->wait(), ExitStatus::bySignal(SIGINT)) << term->screen().text();
        expectEndedAndHandedBack();
    }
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
