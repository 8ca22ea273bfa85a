// The shipped modules in a real terminal, laid out as installed (beside the menu): the help and
// the placeholders replace the menu, and any key brings the menu back in the same process; a
// school's own module in the site folder comes before a placeholder. (Funkenhatz has tests of its
// own, funkenhatz_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "products.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

// The modules beside the menu in bin/, the placeholder's other name linked to its file.
void addShippedModules(const fs::path& bin) {
    fs::copy_file(std::string(kHilfen), bin / "hilfen.tbc");
    fs::copy_file(std::string(kFunkhatz), bin / "funkhatz.tbc");
    fs::copy_file(std::string(kPlaceholder), bin / "tippfix.tbc");
    fs::create_symlink("tippfix.tbc", bin / "blinkhol.tbc");
}

class ShippedModules : public SuiteLayout {
protected:
    void SetUp() override {
        if (kHilfen.empty() || kFunkhatz.empty() || kPlaceholder.empty())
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
    startMenu();
    term->send("h");
    ASSERT_TRUE(term->waitForDump(fixtureText("help_screen.txt")));
    ASSERT_TRUE(term->waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                              "the cursor hidden"));
    backToTheMenuWith("q");
    endWithF10();
}

TEST_F(ShippedModules, EachPlaceholderNamesItsTrainingProgramAndGoesBack) {
    const struct {
        const char* key;
        const char* label;
        const char* file;
    } cases[] = {
        {"1", "1. Fingerrennen", "tippfix.tbc"},
        {"2", "2. Lichterlesen", "blinkhol.tbc"},
    };
    startMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        term->send(c.key);
        ASSERT_TRUE(term->waitFor(
            [&](const Screen& s) { return s.rowText(7).find(c.label) != std::string::npos; },
            kDefaultTimeout, c.label));
        EXPECT_TRUE(
            term->screen().contains(std::string("Es fehlt die Moduldatei ") + c.file + "."));
        EXPECT_TRUE(term->screen().contains("nicht eingerichtet"));
        backToTheMenuWith(xterm::kF10);
    }
    endWithF10();
}

// The menu that searches a site folder, the placeholders beside it as installed.
using SiteModules = WithSiteFolder<ShippedModules>;

TEST_F(SiteModules, ASchoolsModuleInTheSiteFolderComesBeforeThePlaceholder) {
    addModule(kSite / "blinkhol.tbc");
    startMenu();
    term->send("1");
    ASSERT_TRUE(term->waitForText("Es fehlt die Moduldatei tippfix.tbc."));
    backToTheMenuWith("x");
    term->send("2");
    ASSERT_EQ(term->wait(), ExitStatus::withCode(7)) << term->screen().text();
    EXPECT_EQ(ran(), (kSite / "blinkhol.tbc").string() + " " + std::to_string(menuPid) + "\n");
    expectEndedAndHandedBack();
}

}  // namespace
}  // namespace schul::e2e
