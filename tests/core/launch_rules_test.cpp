// The launch rules every platform shares: the module extension, which files are the suite's own
// programs, the order of the candidates, and the error numbers of the C library's errors.
#include "launch_rules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace schul {
namespace {

TEST(ModuleExtension, AppendedOnlyWithoutADotInTheLastFourCharacters) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"tippfix.tbc", "tippfix.tbc"},
        {"wahl.exe", "wahl.exe"},
        {"hilfen", "hilfen.TBC"},
        {"x.y", "x.y"},
        {"ab.", "ab."},
        {"a.bcd", "a.bcd"},
        {"a.bcde", "a.bcde.TBC"},
        {".profile", ".profile.TBC"},
        {"a.b/cdefg", "a.b/cdefg.TBC"},  // the dot lies beyond the last four
        {"a.b/cd", "a.b/cd.TBC"},        // the look back stops at the separator
        {"a.b\\cd", "a.b\\cd.TBC"},
        {"", ".TBC"},
    };
    for (const auto& c : cases) EXPECT_EQ(withModuleExtension(c.name), c.expected) << c.name;
}

// Only the suite's own program files keep the picture at a hand-over; every module file counts
// as foreign, whatever it is.
TEST(StartsProgramOfTheSuite, OnlyWahlAndRuckelWithOrWithoutExe) {
    const struct {
        const char* file;
        bool suite;
    } cases[] = {
        {"wahl.exe", true},
        {"wahl.EXE", true},
        {"ruckel.exe", true},
        {"hilfen.tbc", false},
        {"tippfix.tbc", false},
        {"wahl", false},  // becomes wahl.TBC
        {"ruckel", false},
        {"wahl.tbc", false},
        {"WAHL.exe", false},
        {"sub/wahl.exe", false},
        {"/usr/games/wahl.exe", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(startsProgramOfTheSuite(c.file), c.suite) << c.file;
}

TEST(ProgramFileCandidates, AsGivenThenWithoutExeThenTheSameInTheSiteAndOwnFolders) {
    using List = std::vector<std::string>;
    const struct {
        const char* name;
        const char* siteDir;
        const char* selfDir;
        List expected;
    } cases[] = {
        {"tippfix.tbc", "", "/s", {"tippfix.tbc", "/s/tippfix.tbc"}},
        {"tippfix.tbc", "/site", "/s", {"tippfix.tbc", "/site/tippfix.tbc", "/s/tippfix.tbc"}},
        {"wahl.exe", "", "/s", {"wahl.exe", "wahl", "/s/wahl.exe", "/s/wahl"}},
        {"wahl.exe",
         "/site/",
         "/s",
         {"wahl.exe", "wahl", "/site/wahl.exe", "/site/wahl", "/s/wahl.exe", "/s/wahl"}},
        {"WAHL.EXE", "", "/s/", {"WAHL.EXE", "WAHL", "/s/WAHL.EXE", "/s/WAHL"}},
        {"sub/x.tbc", "", "/s", {"sub/x.tbc", "/s/sub/x.tbc"}},
        {"/abs/wahl.exe", "/site", "/s", {"/abs/wahl.exe", "/abs/wahl"}},
        {"wahl.exe", "", "", {"wahl.exe", "wahl"}},
        {".exe", "", "/s", {".exe", "/s/.exe"}},
        {"d/.exe", "", "/s", {"d/.exe", "/s/d/.exe"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(programFileCandidates(c.name, c.siteDir, c.selfDir), c.expected)
            << c.name << " in " << c.siteDir << " and " << c.selfDir;
}

TEST(LaunchErrorFromErrno, TellsLoadingFromStartingAChild) {
    const struct {
        int error;
        LaunchError replace, startChild;
    } cases[] = {
        {ENOENT, 53, 53},    {ENOTDIR, 76, 76}, {EACCES, 75, 75}, {EPERM, 75, 75},
        {EMFILE, 67, 67},    {ENFILE, 67, 67},  {ENOMEM, 258, 7}, {EAGAIN, 7, 7},
        {ENOEXEC, 206, 206}, {ETXTBSY, 51, 51}, {ELOOP, 51, 51},  {EIO, 51, 51},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launchErrorFromErrno(c.error), c.replace) << "errno " << c.error;
        EXPECT_EQ(launchErrorFromErrno(c.error, LaunchStep::startChild), c.startChild)
            << "errno " << c.error;
    }
}

}  // namespace
}  // namespace schul
