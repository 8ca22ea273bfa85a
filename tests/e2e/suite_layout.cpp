// The suite laid out in a temporary folder for end-to-end tests.
#include "suite_layout.h"

#include <unistd.h>

#include <algorithm>

#include "processes.h"
#include "products.h"

namespace schul::e2e {

// Finding no child or several marks the test as failed but does not stop it: the caller then gets
// -1 or the first child of the list.
pid_t programPid() {
    const std::vector<Process> children = childrenOf(getpid());
    EXPECT_EQ(children.size(), 1u) << "children of the test:" << describe(children);
    return children.empty() ? -1 : children.front().pid;
}

std::optional<Report> parseReport(std::string_view row) {
    // Cuts the prefix and the number after it off the front of the captured row, so the second
    // call goes on where the first ended: "Error 5  at pgm-ctr: 120" gives "5", leaves "  at
    // pgm-ctr: 120", then gives "120" and leaves nothing.
    const auto digits = [&row](std::string_view prefix) -> std::optional<std::string> {
        if (!row.starts_with(prefix)) return std::nullopt;
        row.remove_prefix(prefix.size());
        // When the digits run to the end of the row the search returns npos, which the minimum
        // turns into the row's length.
        const std::size_t end = std::min(row.find_first_not_of("0123456789"), row.size());
        if (end == 0) return std::nullopt;
        std::string number(row.substr(0, end));
        row.remove_prefix(end);
        return number;
    };
    const auto error = digits("Error ");
    if (!error) return std::nullopt;
    const auto place = digits("  at pgm-ctr: ");
    if (!place || !row.empty()) return std::nullopt;
    return Report{*error, *place};
}

void SuiteLayout::SetUp() {
    if (kWahl.empty()) GTEST_SKIP() << "wahl is not part of this build";
    if (!fs::exists("/proc/self/stat")) GTEST_SKIP() << "no /proc to look for processes";
    layOut();
}

void SuiteLayout::layOut(bool withPuzzle) {
    // The old terminal goes before the folders its program was started in are removed.
    term.reset();
    // Removing a folder that does not exist yet is no error, so the first layout takes the same
    // path as later ones. The copies below need an empty bin/, as copy_file fails on an existing
    // target.
    fs::remove_all(bin());
    fs::remove_all(work());
    fs::create_directories(bin());
    fs::create_directories(work());
    fs::copy_file(std::string(kWahl), bin() / "wahl");
    if (withPuzzle) fs::copy_file(std::string(kRuckel), bin() / "ruckel");
}

void SuiteLayout::addModule(const fs::path& path) {
    // Appending keeps one line for each start, so a module started twice shows up twice in ran().
    test::writeScript(path,
                      "echo \"$0 $$\" >> \"$PWD/ran\"\n"
                      "echo \"MODUL $0\"\n"
                      "exit 7\n");
}

std::string SuiteLayout::ran() const {
    // No file means that no module ran, which reads as an empty text.
    return test::readFile(work() / "ran").value_or("");
}

void SuiteLayout::start(const std::vector<std::string>& argv, std::vector<std::string> env,
                        int rows, int cols) {
    Options options;
    // The modules write to $PWD/ran, so this folder must be the one ran() reads.
    options.cwd = work();
    options.env = std::move(env);
    options.rows = rows;
    options.cols = cols;
    term.emplace(options);
    term->start(argv);
}

void SuiteLayout::waitForStartScreen() {
    ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt")));
    ASSERT_TRUE(term->waitFor(
        [](const Screen& s) { return s.cursorRow == 24 && s.cursorCol == 53 && !s.cursorVisible; },
        kDefaultTimeout, "the hidden cursor at 24,53"));
}

void SuiteLayout::startMenu(std::vector<std::string> env, int rows, int cols) {
    start({(bin() / "wahl").string()}, std::move(env), rows, cols);
    waitForStartScreen();
    // Taken here for the later checks of children and session; a test that calls start() directly
    // leaves menuPid as it was.
    menuPid = programPid();
}

void SuiteLayout::expectEndedAndHandedBack() {
    expectHandedBack(*term);
    EXPECT_TRUE(sessionOf(menuPid).empty())
        << "left in the terminal's session:" << describe(sessionOf(menuPid));
}

void SuiteLayout::expectNoChildOfTheMenu() {
    EXPECT_TRUE(childrenOf(menuPid).empty())
        << "children of the waiting menu:" << describe(childrenOf(menuPid));
}

void SuiteLayout::expectClearedForThePrompt() {
    const Screen screen = term->screen();
    // An empty row adds just its newline, so a blank screen of 25 rows is 25 newlines.
    EXPECT_EQ(screen.text(), std::string(static_cast<std::size_t>(screen.rows), '\n'));
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_EQ(screen.cursorCol, 1);
}

void SuiteLayout::endWithF10() {
    term->send(xterm::kF10);
    // The exit is awaited first, so that the screen is judged after the program's last output.
    ASSERT_EQ(term->wait(), ExitStatus::withCode(0)) << term->screen().text();
    expectClearedForThePrompt();
    expectEndedAndHandedBack();
}

}  // namespace schul::e2e
