// The installed suite: the install tree and the Debian package, each run from an unrelated
// directory, show the help with "h", Lichterlesen with "2", Funkenhatz with "3", reach the
// puzzle with "4" and come back to the menu; the package passes lintian.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "files.h"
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

// The whole visit: menu, help, Lichterlesen, Funkenhatz, puzzle, a second menu inside the child,
// back to the first, and out.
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
    term.send("2");
    ASSERT_TRUE(term.waitForText("Welche Stufe? Drücke 1, 2, 3 oder 4"));
    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForText("Abbruch mir der F10 - Taste"));
    term.send("3");
    ASSERT_TRUE(term.waitForText("Welche Stufe? Drücke 1, 2 oder 3."));
    term.send(xterm::kF10);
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
    "share/metainfo/org.example.schulprog.metainfo.xml",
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
    for (const char* file : {"tippfix.tbc", "blinkhol.tbc", "funkhatz.tbc"})
        EXPECT_FALSE(fs::is_symlink(prefix / "lib/schulprog" / file)) << file << ": a program";
    EXPECT_EQ(fs::status(prefix / "lib/schulprog/fingerrennen-lektionen.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read)
        << "the lessons are data, not a program";
    for (const char* program :
         {"wahl", "ruckel", "hilfen.tbc", "tippfix.tbc", "blinkhol.tbc", "funkhatz.tbc"}) {
        const fs::path file = prefix / "lib/schulprog" / program;
        ASSERT_TRUE(run("readelf -SW " + file.string(), work.path() / "sections"));
        const std::string sections = fileText(work.path() / "sections");
        for (const char* section : {" .symtab ", " .debug_info ", " .comment "})
            EXPECT_EQ(sections.find(section), std::string::npos) << program << " has" << section;
    }
    visitThePuzzleAndLeave(prefix / "bin/wahl");
}

// An install into /usr/local, whose program directory is the site folder (staged by DESTDIR):
// every module a file of its own, so that a school copying its module over one changes no
// other; a school's own file there is never replaced, neither at the first install nor later.
TEST_F(Installed, IntoTheSiteFolderTheModulesComeAndASchoolsOwnStays) {
    const fs::path root = work.path() / "root";
    const fs::path site = root / "usr/local/lib/schulprog";
    const std::string install = "DESTDIR=" + root.string() + " " + SCHUL_CMAKE_COMMAND +
                                " --install " + SCHUL_BUILD_DIR + " --prefix /usr/local";
    constexpr const char* kModules[] = {"hilfen.tbc", "tippfix.tbc", "blinkhol.tbc",
                                        "funkhatz.tbc"};
    ASSERT_TRUE(run(install, work.path() / "install.log")) << fileText(work.path() / "install.log");
    for (const char* module : kModules) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(site / module))) << module;
        EXPECT_EQ(fs::status(site / module).permissions() & fs::perms::others_exec,
                  fs::perms::others_exec)
            << module;
    }
    EXPECT_EQ(fileText(site / "fingerrennen-lektionen.txt"), fileText(std::string(kLessonFile)));
    visitThePuzzleAndLeave(root / "usr/local/bin/wahl");

    // The school's help, put over the shipped one, its own link for a training program, and its
    // own lessons.
    const std::string schoolsLessons = "[Unsere erste Lektion]\nasdf\n";
    test::writeFile(site / "fingerrennen-lektionen.txt", schoolsLessons);
    const std::string schoolsHelp = "#!/bin/sh\necho SCHULE >\"$PWD/ran\"\nexit 7\n";
    fs::remove(site / "hilfen.tbc");
    test::writeFile(site / "hilfen.tbc", schoolsHelp, test::kExecutable);
    fs::remove(site / "funkhatz.tbc");
    test::writeFile(work.path() / "schools-game", "#!/bin/sh\n", test::kExecutable);
    fs::create_symlink(work.path() / "schools-game", site / "funkhatz.tbc");
    ASSERT_TRUE(run(install, work.path() / "again.log")) << fileText(work.path() / "again.log");
    const std::string log = fileText(work.path() / "again.log");
    EXPECT_EQ(fileText(site / "hilfen.tbc"), schoolsHelp);
    EXPECT_EQ(fs::read_symlink(site / "funkhatz.tbc"), work.path() / "schools-game");
    EXPECT_EQ(fileText(work.path() / "schools-game"), "#!/bin/sh\n");
    EXPECT_EQ(fileText(site / "fingerrennen-lektionen.txt"), schoolsLessons);
    for (const char* kept : {"hilfen.tbc", "funkhatz.tbc", "fingerrennen-lektionen.txt"})
        EXPECT_NE(log.find(std::string("Kept: /usr/local/lib/schulprog/") + kept),
                  std::string::npos)
            << log;
    for (const char* renewed : {"tippfix.tbc", "blinkhol.tbc"}) {
        EXPECT_EQ(log.find(std::string("Kept: /usr/local/lib/schulprog/") + renewed),
                  std::string::npos)
            << log;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(site / renewed))) << renewed;
    }

    TempDir elsewhere;
    Options options;
    options.cwd = elsewhere.path();
    Terminal term(options);
    term.start({(root / "usr/local/bin/wahl").string()});
    ASSERT_TRUE(term.waitForText("Abbruch mir der F10 - Taste"));
    term.send("h");
    EXPECT_EQ(term.wait(), ExitStatus::withCode(7));
    EXPECT_EQ(fileText(elsewhere.path() / "ran"), "SCHULE\n");
}

// The Debian package of this build, made by cpack into `work`/packages; empty when it failed.
fs::path debianPackage(const fs::path& work) {
    const fs::path packages = work / "packages";
    const bool made =
        run("cd " + std::string(SCHUL_BUILD_DIR) + " && " + SCHUL_CPACK_COMMAND + " -G DEB -B " +
                packages.string() + " -D CPACK_OUTPUT_FILE_PREFIX=" + packages.string(),
            work / "cpack.log");
    EXPECT_TRUE(made) << fileText(work / "cpack.log");
    if (!made) return {};
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb") return entry.path();
    ADD_FAILURE() << "no package: " << fileText(work / "cpack.log");
    return {};
}

TEST_F(Installed, DebianPackageDeclaresItsDependenciesAndRuns) {
    const fs::path deb = debianPackage(work.path());
    ASSERT_FALSE(deb.empty());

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
    // Not a tag, not even an informational or pedantic one (as root it warns of itself). The
    // sanitizers' build goes without the fortified functions, which lintian notes.
#if defined(__SANITIZE_ADDRESS__)
    const std::string failOn = "error,warning";
#else
    const std::string failOn = "error,warning,info,pedantic";
#endif
    EXPECT_TRUE(run("TMPDIR=" + lintianTemp.string() + " lintian --pedantic --display-info " +
                        "--fail-on " + failOn + " " + deb.string(),
                    work.path() / "lintian.log"))
        << fileText(work.path() / "lintian.log");
#if !defined(__SANITIZE_ADDRESS__)
    std::string tags = fileText(work.path() / "lintian.log");
    const std::string asRoot = "running with root privileges is not recommended!\n";
    if (const auto at = tags.find(asRoot); at != std::string::npos) tags.erase(at, asRoot.size());
    EXPECT_EQ(tags, "");
#endif

    const fs::path root = work.path() / "root";
    ASSERT_TRUE(run("dpkg-deb -x " + deb.string() + " " + root.string(), work.path() / "x.log"));
    for (const char* file : kInstalledFiles) EXPECT_TRUE(fs::exists(root / "usr" / file)) << file;
    visitThePuzzleAndLeave(root / "usr/bin/wahl");
}

// The size of what `root` holds as dpkg counts it: each file and link by its own size in KiB,
// rounded up, anything else 1 KiB.
std::uintmax_t installedKibibytes(const fs::path& root) {
    std::uintmax_t kibibytes = 1;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            kibibytes += (fs::read_symlink(entry.path()).string().size() + 1023) / 1024;
        else if (fs::is_regular_file(status))
            kibibytes += (entry.file_size() + 1023) / 1024;
        else
            kibibytes += 1;
    }
    return kibibytes;
}

// What a well-kept Debian game has: a desktop entry and AppStream metadata that their
// validators pass without a hint, an icon inside its box, Installed-Size that counts links as
// links, and manual pages that name the folders the suite uses.
TEST_F(Installed, DebianPackageHasTheDetailsOfAWellKeptGame) {
    const fs::path deb = debianPackage(work.path());
    ASSERT_FALSE(deb.empty());
    const fs::path root = work.path() / "root";
    ASSERT_TRUE(run("dpkg-deb -x " + deb.string() + " " + root.string(), work.path() / "x.log"));
    const fs::path share = root / "usr/share";

    const struct {
        const char* check;
        std::string command;
    } validators[] = {
        {"desktop-file-validate",
         "desktop-file-validate " + (share / "applications/schulprog.desktop").string()},
        {"appstreamcli", "appstreamcli validate --pedantic --no-net --no-color " +
                             (share / "metainfo/org.example.schulprog.metainfo.xml").string()},
    };
    for (const auto& v : validators) {
        const fs::path log = work.path() / "validator.log";
        EXPECT_TRUE(run(v.command, log)) << v.check << "\n" << fileText(log);
        std::string said = fileText(log);
        said.erase(0, said.find_first_not_of('\n'));
        if (said.starts_with("\u2714 Validation was successful.")) said.clear();
        EXPECT_EQ(said, "") << v.check;
    }

    // Every rectangle of the icon lies inside its 128 x 128 box.
    const std::string icon = fileText(share / "icons/hicolor/scalable/apps/schulprog.svg");
    const std::regex rect(
        R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re");
    int tiles = 0;
    for (auto it = std::sregex_iterator(icon.begin(), icon.end(), rect);
         it != std::sregex_iterator(); ++it, ++tiles) {
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        EXPECT_LE(x + std::stod((*it)[3]), 128) << it->str();
        EXPECT_LE(y + std::stod((*it)[4]), 128) << it->str();
    }
    EXPECT_EQ(tiles, 15);

    ASSERT_TRUE(run("dpkg-deb -f " + deb.string() + " Installed-Size", work.path() / "size"));
    EXPECT_EQ(std::stoul(fileText(work.path() / "size")), installedKibibytes(root));

    for (const char* page :
         {"man1/wahl.1.gz", "man1/ruckel.1.gz", "de/man1/wahl.1.gz", "de/man1/ruckel.1.gz"}) {
        ASSERT_TRUE(run("zcat " + (share / "man" / page).string(), work.path() / "page"));
        const std::string text = fileText(work.path() / "page");
        EXPECT_TRUE(text.find(".SH FILES") != std::string::npos ||
                    text.find(".SH DATEIEN") != std::string::npos)
            << page;
        for (const char* folder : {"/usr/lib/schulprog", "/usr/local/lib/schulprog",
                                   ".local/share/schulprog", "ISO-8859-15"})
            EXPECT_NE(text.find(folder), std::string::npos) << page << " names no " << folder;
    }
}

// `make package` in a project folder (this one, linked): it asks only for the packages that
// building the programs and the package needs, builds nothing but what the package holds, and
// prints the package's path from the project's folder, with no word of make's folders.
TEST_F(Installed, MakePackageBuildsOnlyThePackageAndSaysWhereItIs) {
    const fs::path project = work.path() / "project";
    fs::create_directories(project);
    for (const auto& entry : fs::directory_iterator(SCHUL_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == ".git" || name.starts_with("build")) continue;
        fs::create_symlink(entry.path(), project / name);
    }
    // dpkg-query answers "installed" for every package and notes which were asked for.
    const fs::path tools = work.path() / "tools";
    test::writeScript(tools / "dpkg-query", "for last; do :; done\necho \"$last\" >> '" +
                                                (work.path() / "asked").string() +
                                                "'\necho 'install ok installed'\n");
    const std::string command = "cd '" + project.string() + "' && PATH='" + tools.string() +
                                "':\"$PATH\" env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u BUILD -u "
                                "CMAKE_FLAGS make package JOBS=4";
    ASSERT_TRUE(run("bash -c \"" + command + "\"", work.path() / "make.log"))
        << fileText(work.path() / "make.log");

    const std::string output = fileText(work.path() / "make.log");
    const std::string lastLine =
        output.substr(output.rfind('\n', output.size() - 2) + 1, std::string::npos);
    EXPECT_TRUE(lastLine.starts_with("build/package/schulprog_")) << output;
    EXPECT_TRUE(lastLine.ends_with(".deb\n")) << output;
    EXPECT_TRUE(fs::exists(project / lastLine.substr(0, lastLine.size() - 1))) << lastLine;
    EXPECT_EQ(output.find("Entering directory"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(project / "build/tests")) << "the tests were built as well";

    const std::string asked = fileText(work.path() / "asked");
    for (const char* needed : {"cmake", "g++", "libncurses-dev", "dpkg-dev"})
        EXPECT_NE(asked.find(std::string(needed) + "\n"), std::string::npos) << needed << asked;
    for (const char* testsOnly : {"clang", "lintian", "libgtest-dev", "libvterm-dev"})
        EXPECT_EQ(asked.find(std::string(testsOnly) + "\n"), std::string::npos)
            << testsOnly << asked;
}

// The package's maintainer scripts under dpkg, in a scratch root of its own (the scripts follow
// DPKG_ROOT): the empty site folder made at install, root's and group staff's, removed with the
// package while empty; a folder that was there, or that holds a school's file, stays as it is.
TEST_F(Installed, DebianPackageMakesTheSiteFolderAndRemovesItOnlyWhenEmpty) {
    if (std::string(SCHUL_SITE_FOLDER_OF_PACKAGE) != "/usr/local/lib/schulprog")
        GTEST_SKIP() << "this build's site folder is elsewhere";
    const fs::path deb = debianPackage(work.path());
    ASSERT_FALSE(deb.empty());
    const bool asRoot = geteuid() == 0;
    if (!asRoot && !run("command -v fakeroot", work.path() / "which"))
        GTEST_SKIP() << "neither root nor fakeroot: dpkg cannot install into a scratch root";

    const fs::path root = work.path() / "root";
    const fs::path site = root / "usr/local/lib/schulprog";
    const std::string dpkg =
        std::string(asRoot ? "" : "fakeroot ") + "dpkg --root=" + root.string() +
        " --force-script-chrootless --force-depends" + (asRoot ? "" : " --force-not-root");
    const auto dpkgSays = [&](const std::string& arguments) {
        const bool done = run(dpkg + " " + arguments, work.path() / "dpkg.log");
        EXPECT_TRUE(done) << arguments << "\n" << fileText(work.path() / "dpkg.log");
    };
    const auto freshRoot = [&] {
        fs::remove_all(root);
        for (const char* folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates",
                                   "var/lib/dpkg/triggers", "usr/local/lib"})
            fs::create_directories(root / folder);
        test::writeFile(root / "var/lib/dpkg/status", "");
    };

    freshRoot();
    dpkgSays("-i " + deb.string());
    struct stat info {};
    ASSERT_EQ(stat(site.c_str(), &info), 0) << "no site folder after the install";
    EXPECT_EQ(info.st_mode & 07777, 02775u);
    if (const group* staff = getgrnam("staff"); staff && asRoot) {  // fakeroot's owners are feigned
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_gid, staff->gr_gid);
    }
    EXPECT_TRUE(fs::exists(root / "usr/bin/wahl"));
    dpkgSays("-r schulprog");
    EXPECT_FALSE(fs::exists(site)) << "the empty site folder outlived the package";
    EXPECT_TRUE(fs::exists(root / "usr/local/lib")) << "only the site folder goes";

    dpkgSays("-i " + deb.string());
    test::writeFile(site / "tippfix.tbc", "#!/bin/sh\n", test::kExecutable);
    dpkgSays("-r schulprog");
    EXPECT_EQ(fileText(site / "tippfix.tbc"), "#!/bin/sh\n") << "a school's module went";

    freshRoot();
    fs::create_directories(site);
    fs::permissions(site, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    dpkgSays("-i " + deb.string());
    EXPECT_EQ(fs::status(site).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
        << "a folder that was there is left as it was";
}

}  // namespace
}  // namespace schul::e2e
