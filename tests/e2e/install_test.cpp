// The installed suite: the install tree and the Debian package, each run from an unrelated
// directory, show the help with "h", reach the puzzle with "4" and come back to the menu; the
// package passes lintian.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "products.h"

namespace schul::e2e {
namespace {

namespace fs = std::filesystem;

// Runs a shell command, its output sent to `log`; true when it succeeded.
bool run(const std::string& command, const fs::path& log) {
    return std::system((command + " >" + log.string() + " 2>&1").c_str()) == 0;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole visit: menu, puzzle, a second menu inside the child, back to the first, and out.
void visitThePuzzleAndLeave(const fs::path& wahl) {
    TempDir elsewhere;
    Options options;
    options.cwd = elsewhere.path();
    options.env = {"PATH=/usr/bin:/bin"};
    Terminal term(options);
    term.start({wahl.string()});
    ASSERT_TRUE(term.waitForText("Abbruch mir der F10 - Taste"));
    ASSERT_TRUE(term.waitForRawMode());
    term.send("h");
    ASSERT_TRUE(term.waitForText("weiter mit einer beliebigen Taste"));
    term.send("x");
    ASSERT_TRUE(term.waitForText("Abbruch mir der F10 - Taste"));
    term.send("4");
    ASSERT_TRUE(term.waitForText("auf Tastendruck kann's losgehen!"));
    term.send(" ");
    ASSERT_TRUE(term.waitForText("welche Nummer in die Lücke ?"));
    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForText("Abbruch mir der F10 - Taste"));
    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForBells(2)) << "the puzzle's ready signal and the menu's greeting";
    const auto blank = [](const Screen& s) {
        return s.text().find_first_not_of(" \n") == std::string::npos;
    };
    ASSERT_TRUE(term.waitFor(blank, kDefaultTimeout, "a blank screen"));
    term.send(xterm::kF10);
    EXPECT_EQ(term.wait(), ExitStatus::withCode(0));
    EXPECT_EQ(modesText(term.modes()), modesText(term.modesAtStart()));
}

// What an installation holds, below its prefix.
constexpr const char* kInstalledFiles[] = {
    "bin/wahl",
    "bin/ruckel",
    "lib/schulprog/wahl",
    "lib/schulprog/ruckel",
    "lib/schulprog/hilfen.tbc",
    "lib/schulprog/tippfix.tbc",
    "lib/schulprog/fingerrennen-lektionen.txt",
    "lib/schulprog/blinkhol.tbc",
    "lib/schulprog/funkhatz.tbc",
    "share/man/man1/wahl.1.gz",
    "share/man/de/man1/ruckel.1.gz",
    "share/doc/schulprog/copyright",
    "share/doc/schulprog/changelog.gz",
    "share/applications/schulprog.desktop",
    "share/icons/hicolor/scalable/apps/schulprog.svg",
};

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        if (kWahl.empty() || kRuckel.empty())
            GTEST_SKIP() << "the programs are not part of this build";
    }
    TempDir work;
};

TEST_F(Installed, InstallTreeRunsFromAnyDirectory) {
    const fs::path prefix = work.path() / "prefix";
    ASSERT_TRUE(run(std::string(SCHUL_CMAKE_COMMAND) + " --install " + SCHUL_BUILD_DIR +
                        " --prefix " + prefix.string(),
                    work.path() / "install.log"))
        << fileText(work.path() / "install.log");
    for (const char* file : kInstalledFiles) EXPECT_TRUE(fs::exists(prefix / file)) << file;
    EXPECT_TRUE(fs::is_symlink(prefix / "bin/wahl"));
    EXPECT_TRUE(fs::is_symlink(prefix / "lib/schulprog/funkhatz.tbc"))
        << "the placeholder's other names link to its file";
    for (const char* program : {"wahl", "ruckel", "hilfen.tbc", "tippfix.tbc"}) {
        const fs::path file = prefix / "lib/schulprog" / program;
        ASSERT_TRUE(run("readelf -SW " + file.string(), work.path() / "sections"));
        const std::string sections = fileText(work.path() / "sections");
        for (const char* section : {" .symtab ", " .debug_info ", " .comment "})
            EXPECT_EQ(sections.find(section), std::string::npos) << program << " has" << section;
    }
    visitThePuzzleAndLeave(prefix / "bin/wahl");
}

TEST_F(Installed, DebianPackageDeclaresItsDependenciesAndRuns) {
    const fs::path packages = work.path() / "packages";
    ASSERT_TRUE(run("cd " + std::string(SCHUL_BUILD_DIR) + " && " + SCHUL_CPACK_COMMAND +
                        " -G DEB -D CPACK_OUTPUT_FILE_PREFIX=" + packages.string(),
                    work.path() / "cpack.log"))
        << fileText(work.path() / "cpack.log");
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << fileText(work.path() / "cpack.log");

    ASSERT_TRUE(run("dpkg-deb -f " + deb.string() + " Depends", work.path() / "depends"));
    const std::string depends = fileText(work.path() / "depends");
    for (const char* library : {"libc6", "libtinfo6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers' runtime needs the shared one
    EXPECT_EQ(depends.find("libstdc++"), std::string::npos)
        << "the programs carry their C++ runtime: " << depends;
#endif

    ASSERT_TRUE(run("command -v lintian", work.path() / "which"))
        << "lintian is missing: scripts/install-deps.sh test installs it";
    // lintian leaves a file of its own in the temporary folder: it gets one to itself here.
    const fs::path lintianTemp = work.path() / "lintian-tmp";
    fs::create_directories(lintianTemp);
    EXPECT_TRUE(run("TMPDIR=" + lintianTemp.string() +
                        " lintian --pedantic --fail-on error,warning " + deb.string(),
                    work.path() / "lintian.log"))
        << fileText(work.path() / "lintian.log");

    const fs::path root = work.path() / "root";
    ASSERT_TRUE(run("dpkg-deb -x " + deb.string() + " " + root.string(), work.path() / "x.log"));
    for (const char* file : kInstalledFiles) EXPECT_TRUE(fs::exists(root / "usr" / file)) << file;
    visitThePuzzleAndLeave(root / "usr/bin/wahl");
}

}  // namespace
}  // namespace schul::e2e
