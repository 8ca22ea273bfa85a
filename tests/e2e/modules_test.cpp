// The shipped modules in a real terminal, laid out as installed (beside the menu): the help
// replaces the menu, and any key brings the menu back in the same process; a school's own module
// in the site folder comes before the shipped one of its name. (The training programs have tests
// of their own: fingerrennen_test.cpp, lichterlesen_test.cpp and funkenhatz_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "products.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

// The modules beside the menu in bin/, Fingerrennen's lessons beside it.
void addShippedModules(const fs::path& bin) {
    fs::copy_file(std::string(kHilfen), bin / "hilfen.tbc");
    fs::copy_file(std::string(kBlinkhol), bin / "blinkhol.tbc");
    fs::copy_file(std::string(kFunkhatz), bin / "funkhatz.tbc");
    fs::copy_file(std::string(kTippfix), bin / "tippfix.tbc");
    fs::copy_file(std::string(kLessonFile), bin / "fingerrennen-lektionen.txt");
}

class ShippedModules : public SuiteLayout {
protected:
    void SetUp() override {
        if (kHilfen.empty() || kTippfix.empty() || kBlinkhol.empty() || kFunkhatz.empty())
            GTEST_SKIP() << "the modules are not part of this build";
        SuiteLayout::SetUp();
        addShippedModules(bin());
    }

    // Any key ends the module: the menu's start screen again, in the process the menu had.
    void backToTheMenuWith(std::string_view key) {
        term->send(key);
        waitForStartScreen();
        EXPECT_EQ(programPid(), menuPid) << "the menu came back in place of the module";
        EXPECT_TRUE(term->bells().empty());
    }
};

TEST_F(ShippedModules, TheHelpShowsItsScreenAndAnyKeyStartsTheMenuAgain) {
    // The help names where results are kept: the folder of the golden picture.
    startMenu({"XDG_DATA_HOME=/home/schueler/.local/share"});
    term->send("h");
    ASSERT_TRUE(term->waitForDump(fixtureText("help_screen.txt")));
    ASSERT_TRUE(term->waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                              "the cursor hidden"));
    backToTheMenuWith("q");
    endWithF10();
}

// The menu that searches a site folder, the shipped modules beside it as installed: a school's
// module comes before the shipped training program of its name.
using SiteModules = WithSiteFolder<ShippedModules>;

TEST_F(SiteModules, ASchoolsModuleInTheSiteFolderComesBeforeTheShippedOne) {
    addModule(kSite / "blinkhol.tbc");
    startMenu();
    term->send("1");  // none of the school's: the shipped one
    ASSERT_TRUE(term->waitForText("*****  F I N G E R R E N N E N  *****"));
    backToTheMenuWith(xterm::kF10);
    term->send("2");
    ASSERT_EQ(term->wait(), ExitStatus::withCode(7)) << term->screen().text();
    EXPECT_EQ(ran(), (kSite / "blinkhol.tbc").string() + " " + std::to_string(menuPid) + "\n");
    expectEndedAndHandedBack();
}

}  // namespace
}  // namespace schul::e2e
