// The shipped modules on the headless console: the help screen, the placeholder that tells the
// training program from its own name, and the way back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "frames.h"
#include "golden.h"
#include "headless.h"
#include "help.h"
#include "placeholder.h"
#include "text.h"

namespace schul {
namespace {

constexpr std::string_view kSite = "/usr/local/lib/schulprog";

struct Fixture {
    HeadlessPlatform platform;
    Console console{platform};
    Fixture() { platform.site = kSite; }
};

// Everything outside the 80 x 24 that many terminals show stays blank, and nothing scrolled.
void expectFitsIn80By24(const ScreenModel& screen) {
    EXPECT_EQ(test::rowText(screen, 25), "");
    EXPECT_EQ(screen.at(24, 80), Cell{});
    EXPECT_FALSE(screen.pendingScroll);
}

TEST(HelpModule, MatchesTheGoldenPicture) {
    Fixture f;
    f.platform.model.setColours(0, 7);
    Help help{f.console};
    help.drawScreen();
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("help_screen.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);
    EXPECT_TRUE(f.platform.events.empty());
}

TEST(PlaceholderModule, MatchesTheGoldenPicture) {
    Fixture f;
    Placeholder placeholder{f.console, trainingProgramOf("/usr/lib/schulprog/blinkhol.tbc")};
    placeholder.drawScreen();
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("placeholder_blinkhol.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);
}

TEST(PlaceholderModule, TellsTheTrainingProgramFromItsOwnName) {
    const struct {
        std::string_view path;
        std::string_view file, label;
    } cases[] = {
        {"tippfix.tbc", "tippfix.tbc", "1. Fingerrennen"},
        {"/usr/lib/schulprog/blinkhol.tbc", "blinkhol.tbc", "2. Lichterlesen"},
        {"./FUNKHATZ.TBC", "funkhatz.tbc", "3. Funkenhatz"},
        {"C:\\SCHULE\\TippFix.Tbc", "tippfix.tbc", "1. Fingerrennen"},
        {"/opt/kurs/zeichnen.tbc", "zeichnen.tbc", "Übungsprogramm"},
        {"/opt/tippfix.tbc/other", "other", "Übungsprogramm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TrainingProgram program = trainingProgramOf(c.path);
        EXPECT_EQ(program.file, c.file);
        EXPECT_EQ(program.label, c.label);

        Fixture f;
        Placeholder{f.console, program}.drawScreen();
        const std::string screen = dumpScreen(f.platform.model);
        EXPECT_NE(screen.find(std::string(c.label) + " "), std::string::npos) << screen;
        EXPECT_NE(screen.find("Moduldatei " + std::string(c.file) + "."), std::string::npos)
            << screen;
    }
}

// The folder is the platform's (on Windows with %ProgramData% expanded).
TEST(PlaceholderModule, NamesThePlatformsSiteFolder) {
    for (const std::string_view site :
         {"/srv/schule/module", "/home/lehrer/Übungen", "C:\\ProgramData\\schulprog"}) {
        SCOPED_TRACE(site);
        Fixture f;
        f.platform.site = site;
        Placeholder{f.console, trainingProgramOf("tippfix.tbc")}.drawScreen();
        EXPECT_TRUE(utf8FromCp437(test::rowText(f.platform.model, 15))
                        .starts_with("   ║     " + std::string(site) + " "));
        EXPECT_EQ(f.platform.model.at(15, 77).ch, 186) << "the frame's right edge stays put";
    }
    // The page has no such folder: its programs come built into it.
    Fixture f;
    f.platform.site = "";
    Placeholder{f.console, trainingProgramOf("blinkhol.tbc")}.drawScreen();
    EXPECT_EQ(utf8FromCp437(test::rowText(f.platform.model, 14)),
              "   ║ Diese Ausgabe der Schulprogramme bringt es noch nicht mit.             ║");
}

// Any key, F10 and Escape included, starts the menu again in place of the module.
TEST(Modules, AnyKeyGoesBackToTheMenu) {
    const std::vector<std::string> keys = {"x", " ", "\r", "\x1b", kKeyF10, std::string("\0H", 2)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(test::hexKeys({key}));
        for (const bool help : {true, false}) {
            Fixture f;
            f.platform.typeKeys({key, "1"});
            try {
                if (help) {
                    Help{f.console}.backToTheMenu();
                } else {
                    Placeholder{f.console, trainingProgramOf("funkhatz.tbc")}.backToTheMenu();
                }
            } catch (const ProgramReplaced&) {
            }
            EXPECT_EQ(f.platform.events, std::vector<std::string>{"replace wahl.exe"});
            EXPECT_EQ(f.platform.keys.size(), 1u) << "the module takes one key and no more";
        }
    }
}

}  // namespace
}  // namespace schul
