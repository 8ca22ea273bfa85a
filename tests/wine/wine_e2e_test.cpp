// The Windows programs in a pseudo-terminal under wine, which turns the console into terminal
// output: the start screen cell for cell in 16 colours, a visit to the puzzle and back with a
// move, the beep on return, F10 out, a module that is missing, a drill of Fingerrennen, a few
// sparks of Funkenhatz and Lichterlesen's special keys. Wine's console takes the cell route (it
// accepts VT processing but prints the sequences); its default colours (7 on 0) come out as the
// terminal's default, which the harness reads as 7 on 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "harness.h"
#include "light_screen.h"
#include "products.h"
#include "puzzle_screen.h"
#include "spark_screen.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

namespace fs = std::filesystem;

// Wine starts a program in a second or two; a loaded machine may take much longer.
constexpr milliseconds kWineTimeout{60000};

// The puzzle waits for an entry: the prompt on row 23, the cursor hidden (where it stands is not
// seen under wine).
bool waitsForAnEntryUnderWine(const Screen& s) {
    return s.rowText(23).find("welche Nummer in die Lücke ?") != std::string::npos &&
           !s.cursorVisible;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The suite as a school installs it: wahl.exe and ruckel.exe alone in bin\, started in work\.
class WineSuite : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path programs = variable("SCHUL_WINDOWS_PROGRAMS");
        ASSERT_FALSE(programs.empty()) << "SCHUL_WINDOWS_PROGRAMS names the Windows build";
        ASSERT_FALSE(variable("WINEPREFIX").empty()) << "WINEPREFIX names the wine prefix";
        fs::create_directories(bin());
        fs::create_directories(work());
        for (const char* program : {"wahl.exe", "ruckel.exe"})
            fs::copy_file(programs / program, bin() / program);
    }

    fs::path bin() const { return root.path() / "bin"; }
    fs::path work() const { return root.path() / "work"; }

    void start(const std::vector<std::string>& arguments = {}) {
        Options options;
        options.term = "xterm";  // 16 colours
        options.cwd = work();
        options.env = {"WINEPREFIX=" + variable("WINEPREFIX"), "WINEDEBUG=-all",
                       "WINEDLLOVERRIDES=mscoree,mshtml="};
        term.emplace(options);
        std::vector<std::string> argv = {"/usr/bin/wine", (bin() / "wahl.exe").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        term->start(argv);
    }

    // Wine's console moves the terminal's cursor only while the cursor is shown: where a hidden
    // one stands is not seen, only that it is hidden. It may draw before it has put the terminal
    // into raw mode, and keys sent before that are echoed by the terminal where wine does not
    // know of them: keys are sent once it has.
    void waitForStartScreen() {
        ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt"), kWineTimeout));
        ASSERT_TRUE(term->waitForRawMode(kWineTimeout));
        ASSERT_TRUE(term->waitFor([](const Screen& s) { return !s.cursorVisible; }, kWineTimeout,
                                  "the hidden cursor"));
    }

    test::TempDir root;
    std::optional<Terminal> term;
};

TEST_F(WineSuite, StartScreenCellForCellInSixteenColoursAndF10Out) {
    start();
    waitForStartScreen();
    const Screen screen = term->screen();
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col)
            EXPECT_NE(screen.at(row, col).rawFg.kind, TermColour::Kind::rgb) << row << "," << col;
    EXPECT_FALSE(term->alternateScreenUsed());

    term->send(xterm::kF10);
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
    EXPECT_EQ(term->screen().dump(), blankScreen());
    EXPECT_EQ(term->screen().cursorRow, 1);
    EXPECT_EQ(term->screen().cursorCol, 1);
    EXPECT_TRUE(term->screen().cursorVisible) << "the cursor is shown again at the end";
}

// wahl -> "4" -> title -> a key -> board -> a move -> F10 -> a second menu -> F10 -> back in the
// first menu on a blank screen with one beep -> F10 -> the end.
TEST_F(WineSuite, OneVisitToThePuzzleAndBack) {
    start();
    waitForStartScreen();

    term->send("4");
    ASSERT_TRUE(term->waitForDump(fixtureText("puzzle_title.txt"), kWineTimeout));
    // Each tone is one Beep, which wine's console turns into one BEL (and returns at once).
    ASSERT_TRUE(term->waitForBells(1, kWineTimeout)) << "the shuffle's beep";

    term->send("x");
    ASSERT_TRUE(term->waitFor(waitsForAnEntryUnderWine, kWineTimeout, "the board and the prompt"));
    const Screen before = term->screen();
    const std::optional<Board> board = boardOnScreen(before);
    ASSERT_TRUE(board) << before.text();
    EXPECT_EQ(before.dump(), boardPicture(*board, 0));

    const TileMove move = moveBesideTheGap(*board);
    term->send(move.keys);
    const std::string afterMove = boardPicture(move.after, 1);
    ASSERT_TRUE(term->waitFor(
        [&](const Screen& s) { return waitsForAnEntryUnderWine(s) && s.dump() == afterMove; },
        kWineTimeout, "the moved tile and the counter at 1"));
    EXPECT_EQ(term->bells().size(), 1u) << "a legal move sounds nothing";

    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt"), kWineTimeout))
        << "the second menu, started by the puzzle";
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForBells(2, kWineTimeout)) << "the first menu's beep on return";
    ASSERT_TRUE(term->waitForDump(blankScreen(), kWineTimeout));
    EXPECT_TRUE(term->running()) << "the first menu waits for a key";

    term->send(xterm::kF10);
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
    EXPECT_EQ(term->screen().dump(), blankScreen());
    EXPECT_EQ(term->bells().size(), 2u);
}

// Keys typed with the menu's "4" wait in the console's input buffer while the command
// interpreter and the puzzle start, and reach the puzzle in the order typed: "a" ends the title
// wait, "2" "6" names the gap (refused with a beep), F10 starts the second menu.
TEST_F(WineSuite, KeysTypedAheadReachTheNextProgramInOrder) {
    start();
    waitForStartScreen();
    term->send("4a26" + std::string(xterm::kF10));
    ASSERT_TRUE(term->waitForBells(2, kWineTimeout)) << term->screen().text();
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt"), kWineTimeout));
    EXPECT_EQ(term->bells().size(), 2u) << "the shuffle's beep and the refusal's";
    term->send(std::string(xterm::kF10) + std::string(xterm::kF10));
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
}

// "1" looks for tippfix.tbc in work\, the site folder and bin\: none is there, and the menu ends
// with the report on row 24, the screen above scrolled up one row.
TEST_F(WineSuite, AMissingModuleEndsTheMenuWithError53) {
    start();
    waitForStartScreen();
    const std::vector<std::string> before = fixtureRows("menu_start.txt");
    term->send("1");
    ASSERT_TRUE(
        term->waitFor([](const Screen& s) { return parseReport(s.rowText(24)).has_value(); },
                      kWineTimeout, "the error report on row 24"));
    const Screen screen = term->screen();
    const auto report = parseReport(screen.rowText(24));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->error, "53");
    EXPECT_FALSE(report->place.empty());
    for (int row = 1; row <= 22; ++row)
        EXPECT_EQ(screen.rowText(row), before[row]) << "row " << row << " scrolled up";
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(1)) << screen.text();
}

// "wahl.exe --modules" names the site folder as Windows writes it: %ProgramData% expanded (wine's
// is C:\ProgramData), with backslashes, looked in after the current folder and before the
// programs' own, where Lichterlesen of the zip starts.
TEST_F(WineSuite, TheSearchForModulesNamesTheSiteFolderAsWindowsWritesIt) {
    fs::copy_file(fs::path(variable("SCHUL_WINDOWS_PROGRAMS")) / "modules" / "blinkhol.tbc",
                  bin() / "blinkhol.tbc");
    start({"--modules"});
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
    const std::string text = term->screen().text();
    const std::size_t key2 = text.find("Key 2, blinkhol.tbc:");
    ASSERT_NE(key2, std::string::npos) << text;
    const std::size_t site =
        text.find("passed over  C:\\ProgramData\\schulprog\\blinkhol.tbc: not there", key2);
    const std::size_t starts = text.find("starts       Z:", key2);
    EXPECT_NE(site, std::string::npos) << text;
    EXPECT_NE(starts, std::string::npos) << text;
    EXPECT_LT(site, starts) << text;
}

// The results files of the wine prefix's users (%APPDATA%\schulprog\fingerrennen.txt).
std::vector<fs::path> fingerrennenResults() {
    std::vector<fs::path> files;
    const fs::path users = fs::path(variable("WINEPREFIX")) / "drive_c" / "users";
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(users, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() == "fingerrennen.txt" &&
            it->path().parent_path().filename() == "schulprog")
            files.push_back(it->path());
    }
    return files;
}

// Fingerrennen beside the programs as the zip has it, with a lesson file of one short lesson
// there (CR LF, as Windows' editors write it): "1" to its title, Enter to the choice, Enter to
// the drill, the line typed, the result screen, the results kept in %APPDATA%, and F10 back.
TEST_F(WineSuite, FingerrennenRunsADrillAndKeepsItsResults) {
    fs::copy_file(fs::path(variable("SCHUL_WINDOWS_PROGRAMS")) / "modules" / "tippfix.tbc",
                  bin() / "tippfix.tbc");
    test::writeFile(bin() / "fingerrennen-lektionen.txt", "[Kurz: f und j]\r\nfj jf\r\n");
    start();
    waitForStartScreen();
    term->send("1");
    ASSERT_TRUE(term->waitForText("*****  F I N G E R R E N N E N  *****", kWineTimeout))
        << term->screen().text();
    term->send("\r");
    ASSERT_TRUE(term->waitForText("  1  Kurz: f und j", kWineTimeout)) << term->screen().text();
    term->send("\r");
    // Wine's console paints a screen a piece at a time: each is awaited whole.
    ASSERT_TRUE(term->waitFor(
        [](const Screen& s) {
            return s.contains("fj jf¶") && s.contains("linker Zeigefinger") &&
                   s.at(18, 32).bg == 7 && s.contains("Tippe die Zeile im Rahmen ab.");
        },
        kWineTimeout, "the drill with the F lit"));
    term->send("fj jf\r");
    ASSERT_TRUE(term->waitFor(
        [](const Screen& s) {
            return s.contains("Bestanden! Höchstens 3 % Fehler sind erlaubt.") &&
                   s.contains("\\schulprog.") && s.contains("Leertaste: noch einmal");
        },
        kWineTimeout, "the result screen, with where the results are kept"));
    EXPECT_TRUE(term->screen().contains("0,0 %  (0 falsche Tasten bei 6 Zeichen)"));
    const std::vector<fs::path> kept = fingerrennenResults();
    ASSERT_EQ(kept.size(), 1u) << "one results file under " << variable("WINEPREFIX");
    EXPECT_NE(test::readFile(kept.front()).value_or("").find("lektion.1.bestanden = "),
              std::string::npos);
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt"), kWineTimeout));
    term->send(xterm::kF10);
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
}

// "3" starts Funkenhatz beside the menu: its title, three sparks of the first level caught by
// the shortest way in xterm's cursor keys (each spark's number goes on only when the way ended
// on it), and F10 back to the menu.
TEST_F(WineSuite, AFewSparksOfFunkenhatzAndBack) {
    fs::copy_file(fs::path(variable("SCHUL_WINDOWS_PROGRAMS")) / "modules/funkhatz.tbc",
                  bin() / "funkhatz.tbc");
    const std::map<funkenhatz::Move, std::string_view> keys = {
        {funkenhatz::Move::up, xterm::kUp},     {funkenhatz::Move::down, xterm::kDown},
        {funkenhatz::Move::left, xterm::kLeft}, {funkenhatz::Move::right, xterm::kRight},
        {funkenhatz::Move::rowStart, "\x1b[H"}, {funkenhatz::Move::rowEnd, "\x1b[F"},
        {funkenhatz::Move::topRow, "\x1b[5~"},  {funkenhatz::Move::bottomRow, "\x1b[6~"},
    };
    start();
    waitForStartScreen();
    term->send("3");
    ASSERT_TRUE(term->waitForDump(fixtureText("funkenhatz_title.txt"), kWineTimeout));
    term->send("1");
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        test::SparkFieldView view;
        ASSERT_TRUE(term->waitFor(
            [&](const Screen& s) {
                const ScreenModel m = s.toModel();
                if (!test::showsSparkField(m) || test::sparkNumberOn(m) != number) return false;
                view = test::sparkFieldOf(m);
                return view.cursors == 1 && view.sparks == 1 && view.cursor != view.spark;
            },
            kWineTimeout, "the spark lit"));
        if (number == 4) break;
        std::string bytes;
        for (const auto move : test::shortestSparkWay(*view.cursor, *view.spark))
            bytes += keys.at(move);
        term->send(bytes + "\r");
    }
    EXPECT_TRUE(term->bells().empty()) << "no key beeped";
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt"), kWineTimeout));
    term->send(xterm::kF10);
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
}

// Lichterlesen from the zip's module beside the programs: the menu's "2", and lights of the
// special keys found by the sequences the terminal sends, which wine's console turns into key
// records; each light is first answered by a wrong special key, which beeps once and leaves it
// on. F10 goes back to the menu.
TEST_F(WineSuite, LichterlesenTakesTheSpecialKeysAsTheConsoleGivesThem) {
    const std::map<std::string, std::string> xtermKeys = {
        {"Space", " "},     {"Enter", "\r"},       {"Backspace", "\x7f"},   {"Tab", "\t"},
        {"Esc", "\x1b"},    {"Insert", "\x1b[2~"}, {"Delete", "\x1b[3~"},   {"Home", "\x1b[H"},
        {"End", "\x1b[F"},  {"PageUp", "\x1b[5~"}, {"PageDown", "\x1b[6~"}, {"Up", "\x1b[A"},
        {"Down", "\x1b[B"}, {"Right", "\x1b[C"},   {"Left", "\x1b[D"},      {"F1", "\x1bOP"},
        {"F2", "\x1bOQ"},   {"F3", "\x1bOR"},      {"F4", "\x1bOS"},        {"F5", "\x1b[15~"},
        {"F6", "\x1b[17~"}, {"F7", "\x1b[18~"},    {"F8", "\x1b[19~"},      {"F9", "\x1b[20~"},
    };
    fs::copy_file(fs::path(variable("SCHUL_WINDOWS_PROGRAMS")) / "modules" / "blinkhol.tbc",
                  bin() / "blinkhol.tbc");
    start();
    waitForStartScreen();
    term->send("2");
    ASSERT_TRUE(term->waitForText("L I C H T E R L E S E N", kWineTimeout));
    ASSERT_TRUE(term->waitForText("Welche Stufe?", kWineTimeout));
    term->send("3");
    const char* const wrongKeys[] = {"Left", "Home", "PageDown", "F5", "Delete"};
    // Wine's console paints what changed in parts: the light is read once the screen shows its
    // number and has stayed still for a while.
    const auto settledLight = [&](int number) -> std::optional<test::ShownLight> {
        const auto shown = [&](const Screen& s) {
            const auto light = test::lightOn(s.toModel());
            return light && light->number == number && light->lit;
        };
        for (int tries = 0; tries < 100; ++tries) {
            if (!term->waitFor(shown, kWineTimeout, "the light")) return std::nullopt;
            if (term->staysQuiet(milliseconds(300)) && shown(term->screen()))
                return test::lightOn(term->screen().toModel());
        }
        return std::nullopt;
    };
    for (int number = 1; number <= 8; ++number) {
        SCOPED_TRACE(::testing::Message() << "light " << number);
        const std::optional<test::ShownLight> light = settledLight(number);
        ASSERT_TRUE(light) << term->screen().text();
        std::string wrong = wrongKeys[number % 5];
        if (wrong == light->key) wrong = wrongKeys[(number + 1) % 5];
        term->send(xtermKeys.at(wrong));
        ASSERT_TRUE(term->waitForBells(number, kWineTimeout)) << "the wrong key " << wrong;
        term->send(xtermKeys.at(light->key));
    }
    ASSERT_TRUE(settledLight(9)) << "the ninth light";
    EXPECT_EQ(term->bells().size(), 8u) << "only the wrong keys beeped";
    term->send(xterm::kF10);
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt"), kWineTimeout));
    term->send(xterm::kF10);
    ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(0)) << term->screen().text();
}

// Ctrl-C ends the program that holds the console with the console restored (the cursor shown)
// and cleared, the cursor at the top left as F10 leaves it, and a menu waiting for the puzzle that
// Ctrl-C ended ends with it. The exit code is Windows'
// 0xC000013A, of which wine passes on the low byte.
TEST_F(WineSuite, CtrlCEndsTheWholeSuite) {
    constexpr int kInterruptedLowByte = 0x3A;
    const struct {
        const char* where;
        bool inThePuzzle;
    } cases[] = {{"in the menu", false}, {"in the puzzle, a child of the menu", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        start();
        waitForStartScreen();
        if (c.inThePuzzle) {
            term->send("4");
            ASSERT_TRUE(term->waitForDump(fixtureText("puzzle_title.txt"), kWineTimeout));
        }
        term->send("\x03");
        ASSERT_EQ(term->wait(kWineTimeout), ExitStatus::withCode(kInterruptedLowByte))
            << term->screen().text();
        const Screen screen = term->screen();
        EXPECT_TRUE(screen.cursorVisible);
        EXPECT_EQ(screen.text(), std::string(static_cast<std::size_t>(screen.rows), '\n'));
        EXPECT_EQ(screen.cursorRow, 1);
        EXPECT_EQ(screen.cursorCol, 1);
        term.reset();
    }
}

}  // namespace
}  // namespace schul::e2e
