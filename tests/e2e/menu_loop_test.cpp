// The menu's selection loop in a real terminal, with real module files and children in a
// temporary directory: each key's action, the beeps, the error report of a module that cannot be
// started, the puzzle as a child (found or not), and no process left behind by any flow.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "headless.h"
#include "processes.h"
#include "products.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

namespace fs = std::filesystem;

using test::readFile;
using test::writeScript;

class MenuLoop : public SuiteLayout {};

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(MenuLoop, EachChoiceKeyReplacesTheMenuByItsModule) {
    enum class Place { current, own, both };
    const struct {
        const char* key;
        const char* module;
        Place place;
    } cases[] = {
        {"1", "tippfix.tbc", Place::current},  {"2", "blinkhol.tbc", Place::current},
        {"3", "funkhatz.tbc", Place::current}, {"h", "hilfen.tbc", Place::current},
        {"1", "tippfix.tbc", Place::own},  // not in the current directory
        {"h", "hilfen.tbc", Place::both},  // the current directory comes first
    };
    const char* allModules[] = {"tippfix.tbc", "blinkhol.tbc", "funkhatz.tbc", "hilfen.tbc"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key + ", " + c.module + " in " +
                     (c.place == Place::current ? "the current directory"
                      : c.place == Place::own   ? "the menu's directory"
                                                : "both"));
        layOut();
        // The other modules lie beside it, so that a wrong choice shows.
        for (const char* other : allModules)
            if (std::string(other) != c.module) addModule(work() / other);
        if (c.place != Place::own) addModule(work() / c.module);
        if (c.place != Place::current) addModule(bin() / c.module);
        startMenu();

        term->send(c.key);
        // The module runs in the menu's own process, so its exit status is the terminal's.
        ASSERT_EQ(term->wait(), ExitStatus::withCode(7)) << term->screen().text();
        const std::string name = c.place == Place::own ? (fs::canonical(bin()) / c.module).string()
                                                       : std::string(c.module);
        EXPECT_EQ(ran(), name + " " + std::to_string(menuPid) + "\n");
        EXPECT_NE(term->output().find("MODUL " + name), std::string::npos);
        EXPECT_TRUE(term->screen().contains("folgende Programme sind vorhanden"))
            << "the screen is handed over as it stands";
        EXPECT_TRUE(term->bells().empty());
        expectEndedAndHandedBack();
    }
}

// Keys typed while the menu starts are taken in order; the tones of the wrong ones all sound
// before the module takes over.
TEST_F(MenuLoop, WrongKeysTypedAheadBeepBeforeTheModuleStarts) {
    const struct {
        const char* typed;
        std::size_t beeps;
    } cases[] = {{"x3", 1}, {"xy3", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        layOut();
        addModule(work() / "funkhatz.tbc");
        Options options;
        options.cwd = work();
        term.emplace(options);
        term->start({(bin() / "wahl").string()});
        term->send(c.typed);
        ASSERT_EQ(term->wait(), ExitStatus::withCode(7)) << term->screen().text();
        EXPECT_EQ(ran().substr(0, ran().find(' ')), "funkhatz.tbc");
        EXPECT_EQ(term->bells().size(), c.beeps);
        const std::string out = term->output();
        EXPECT_LT(out.rfind('\a'), out.find("MODUL")) << "the beeps come first";
        EXPECT_EQ(modesText(term->modes()), modesText(term->modesAtStart()));
    }
}

TEST_F(MenuLoop, WrongKeysBeepOnceEachAndChangeNothing) {
    startMenu();
    EXPECT_TRUE(term->staysQuiet(milliseconds(300))) << "no key, no sound and no output";
    // Case matters; extended keys other than F10 are wrong, also F10 with a modifier.
    const std::string wrongKeys =
        std::string("H") + "\r" + "\x1bOP" + std::string(xterm::kUp) + "\x1b[21;2~" + "5";
    term->send(wrongKeys);
    ASSERT_TRUE(term->waitForBells(1));
    EXPECT_EQ(term->screen().dump(), fixtureText("menu_start.txt"));
    expectNoChildOfTheMenu();
    // The tones still queued sound before the end.
    endWithF10();
    EXPECT_EQ(term->bells().size(), 6u);
}

// ---------------------------------------------------------------------------------------------
// A module that cannot be started: the error report on row 24, after the start screen has
// scrolled up one row, and it stays there after the menu has ended, with the terminal's cursor on
// the line below for the shell.

TEST_F(MenuLoop, AModuleThatCannotStartEndsWithTheErrorReport) {
    enum class Kind { missing, notExecutable, directory, behindAFile, noProgram };
    const struct {
        const char* title;
        const char* key;
        const char* module;
        Kind kind;
        int error;
    } cases[] = {
        {"missing", "h", "hilfen.tbc", Kind::missing, 53},
        {"without the execute permission", "1", "tippfix.tbc", Kind::notExecutable, 75},
        {"a folder, which is no candidate", "2", "blinkhol.tbc", Kind::directory, 53},
        // A symbolic link whose target runs through a plain file.
        {"behind a file used as a directory", "h", "hilfen.tbc", Kind::behindAFile, 76},
        {"neither a binary nor a script", "3", "funkhatz.tbc", Kind::noProgram, 206},
    };
    const std::vector<std::string> start = fixtureRows("menu_start.txt");
    std::map<std::string, std::string> placeOfKey;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        layOut();
        const fs::path file = work() / c.module;
        switch (c.kind) {
            case Kind::missing:
                break;
            case Kind::notExecutable:
                writeScript(file, "echo \"$0\" > \"$PWD/ran\"\n",
                            fs::perms::owner_read | fs::perms::owner_write);
                break;
            case Kind::directory:
                fs::create_directory(file);
                break;
            case Kind::behindAFile:
                std::ofstream(work() / "plain") << "a plain file\n";
                fs::create_symlink("plain/hilfen.tbc", file);
                break;
            case Kind::noProgram:
                std::ofstream(file) << "echo \"$0\" > \"$PWD/ran\"\n";
                fs::permissions(file, fs::perms::owner_all);
                break;
        }
        startMenu();

        term->send(c.key);
        const auto status = term->wait();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->exited && status->code != 0) << ::testing::PrintToString(*status);
        const Screen screen = term->screen();
        for (int row = 1; row <= 23; ++row)
            EXPECT_EQ(screen.rowText(row), start[row]) << "row " << row;
        const std::string reportRow = screen.rowText(24);
        const std::optional<Report> report = parseReport(reportRow);
        ASSERT_TRUE(report.has_value()) << screen.text();
        EXPECT_EQ(report->error, std::to_string(c.error));
        EXPECT_EQ(screen.rowText(25), "");
        EXPECT_EQ(screen.at(24, 1).fg, 7);
        EXPECT_EQ(screen.at(24, 1).bg, 0);
        EXPECT_EQ(screen.at(5, 30).bg, 7) << "the highlighted line moved up with the rest";
        // The report ends in the number's trailing blank; the shell's prompt follows on a line
        // of its own.
        EXPECT_EQ(screen.at(24, static_cast<int>(reportRow.size()) + 1).utf8, " ");
        EXPECT_EQ(screen.cursorRow, 25);
        EXPECT_EQ(screen.cursorCol, 1);
        EXPECT_FALSE(fs::exists(work() / "ran"));
        EXPECT_TRUE(term->bells().empty());
        expectEndedAndHandedBack();

        // The place number belongs to the call that failed.
        const auto known = placeOfKey.emplace(c.key, report->place).first;
        EXPECT_EQ(known->second, report->place) << "key " << c.key;
    }
    std::set<std::string> places;
    for (const auto& [key, place] : placeOfKey) places.insert(place);
    EXPECT_EQ(places.size(), placeOfKey.size()) << "each choice has a place number of its own";
}

// ---------------------------------------------------------------------------------------------
// The puzzle as a child through the shell

TEST_F(MenuLoop, ThePuzzleRunsAsAChildAndEachReturnIsGreetedWithOneBeep) {
    // It owns the terminal as the menu found it: it reads a line with the terminal's own line
    // editing. Its exit status does not matter to the menu.
    writeScript(bin() / "ruckel",
                "visit=$(($(cat \"$PWD/visits\" 2>/dev/null || echo 0) + 1))\n"
                "echo $visit > \"$PWD/visits\"\n"
                "echo \"RUCKEL $visit\"\n"
                "read line\n"
                "echo \"$line\" >> \"$PWD/ruckel.log\"\n"
                "exit 3\n");
    // One further along the search path must not be the one that runs.
    fs::create_directories(root.path() / "decoy");
    writeScript(root.path() / "decoy" / "ruckel", "echo decoy >> \"$PWD/ruckel.log\"\n");
    startMenu({"PATH=" + (root.path() / "decoy").string() + ":/usr/bin:/bin"});

    std::string log;
    int visit = 0;
    for (const char* line : {"erste", "zweite"}) {
        SCOPED_TRACE(line);
        const std::size_t bellsBefore = term->bells().size();
        term->send("4");
        ASSERT_TRUE(term->waitForText("RUCKEL " + std::to_string(++visit)));
        EXPECT_EQ(modesText(term->modes()), modesText(term->modesAtStart()));
        EXPECT_TRUE(term->screen().cursorVisible);
        EXPECT_EQ(term->bells().size(), bellsBefore) << "no beep while the child runs";

        term->send(std::string(line) + "\r");
        ASSERT_TRUE(term->waitForBells(static_cast<int>(bellsBefore) + 1));
        log += std::string(line) + "\n";
        EXPECT_EQ(readFile(work() / "ruckel.log").value_or(""), log);
        ASSERT_TRUE(term->waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                                  "the cursor hidden again"));
        EXPECT_TRUE(term->running());
        expectNoChildOfTheMenu();
    }
    EXPECT_TRUE(term->staysQuiet(milliseconds(300)));
    EXPECT_EQ(term->bells().size(), 2u);
    endWithF10();
}

// A program that is not of the suite leaves its output on the terminal where the model knows
// nothing of it; F10's clear must still blank the whole PC screen, also on a terminal larger than
// it, where the display is never erased as a whole.
TEST_F(MenuLoop, AfterAForeignChildF10BlanksThePcScreenOfALargeTerminal) {
    layOut();
    writeScript(bin() / "ruckel", "printf '\\033[3;3Hforeign text\\033[20;40Hmore foreign text'\n");
    startMenu({}, 30, 100);
    term->send("4");
    ASSERT_TRUE(term->waitForBells(1));
    ASSERT_TRUE(term->waitForText("more foreign text"));
    term->send(xterm::kF10);
    ASSERT_EQ(term->wait(), ExitStatus::withCode(0));
    ScreenModel blank;
    blank.clearScreen();
    EXPECT_EQ(term->screen().dump(), dumpScreen(blank));
}

// Also where the terminal has 24 rows and the message scrolls it under the menu.
TEST_F(MenuLoop, WithoutAPuzzleToFindTheShellsMessageStandsAndTheMenuBeepsOnce) {
    for (const char* dir : {"/usr/bin", "/bin"})
        if (fs::exists(fs::path(dir) / "ruckel"))
            GTEST_SKIP() << "a ruckel is installed in " << dir;
    for (const int rows : {25, 24}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        layOut();
        startMenu({"PATH=/usr/bin:/bin"}, rows);

        term->send("4");
        ASSERT_TRUE(term->waitForBells(1));
        ASSERT_TRUE(term->waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                                  "the cursor hidden again"));
        if (rows < kScreenRows) {
            ASSERT_GT(term->linesScrolledOff(), 0) << "the case needs a scroll";
        }
        const Screen screen = term->screen();
        const std::string out = term->output();
        const std::size_t message = out.find("not found");
        ASSERT_NE(message, std::string::npos) << screen.text();
        EXPECT_TRUE(screen.contains("ruckel: ")) << screen.text();
        EXPECT_LT(message, out.find('\a')) << "the beep follows the message";
        EXPECT_TRUE(screen.contains("folgende Programme sind vorhanden")) << "nothing is redrawn";
        EXPECT_TRUE(term->running());
        expectNoChildOfTheMenu();

        term->send("x");  // the menu goes on as before
        ASSERT_TRUE(term->waitForBells(2));
        endWithF10();
        EXPECT_EQ(term->bells().size(), 2u);
    }
}

}  // namespace
}  // namespace schul::e2e
