// The suite laid out in a temporary folder for end-to-end tests: the menu's program file alone
// in bin/ (a copy, so that nothing of the build folder is found beside it), the current folder
// work/, and the menu started there in a terminal.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "harness.h"
#include "products.h"

namespace schul::e2e {

namespace fs = std::filesystem;

// The error report's two numbers.
struct Report {
    std::string error, place;
};

// The parts of "Error N  at pgm-ctr: P" (trailing blank dropped), or nothing for any other text.
std::optional<Report> parseReport(std::string_view row);

// The program the terminal runs: the one child of this test process (the harness forks it).
pid_t programPid();

class SuiteLayout : public ::testing::Test {
protected:
    void SetUp() override;

    // A fresh layout for the next case of a table; with `withPuzzle` ruckel lies beside wahl.
    void layOut(bool withPuzzle = false);

    fs::path bin() const { return root.path() / "bin"; }
    fs::path work() const { return root.path() / "work"; }

    // A module that records its name and process id in work/ran, says so, and exits with 7.
    void addModule(const fs::path& path);
    std::string ran() const;

    // Starts `program` (the menu by default) in work/ and, for the menu, waits for its start
    // screen with the cursor hidden after it.
    void startMenu(std::vector<std::string> env = {}, int rows = kScreenRows,
                   int cols = kScreenCols);
    void start(const std::vector<std::string>& argv, std::vector<std::string> env = {},
               int rows = kScreenRows, int cols = kScreenCols);
    void waitForStartScreen();

    // The program has ended and left the terminal as it found it, and nothing of its session
    // lives on.
    void expectEndedAndHandedBack();
    void expectNoChildOfTheMenu();
    // The screen blank and the cursor at the top left, where the shell's prompt follows.
    void expectClearedForThePrompt();
    // F10 ends the menu on a blank screen, the cursor at the top left, with exit status 0.
    void endWithF10();

    test::TempDir root;
    std::optional<Terminal> term;
    pid_t menuPid = -1;
};

// `Layout` with the menu built with a site folder in the build tree (wahl_site) as bin/wahl, and
// that folder empty for each test and removed after it. The tests that use it take turns.
template <typename Layout>
class WithSiteFolder : public Layout {
protected:
    void SetUp() override {
        if (kWahlSite.empty()) GTEST_SKIP() << "wahl_site is not part of this build";
        Layout::SetUp();
        if (::testing::Test::IsSkipped()) return;
        fs::remove_all(kSite);
        fs::create_directories(kSite);
        fs::copy_file(std::string(kWahlSite), this->bin() / "wahl",
                      fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(kSite); }

    const fs::path kSite{std::string(kSiteFolder)};
};

}  // namespace schul::e2e
