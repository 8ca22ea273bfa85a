// Launching in Windows: which candidate starts and the error numbers of those that cannot, the
// command interpreter that COMSPEC names, PATH and the exit code of a child that Ctrl-C ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files.h"
#include "launch.h"
#include "wide_text.h"

namespace schul {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeFile;

// Wine gives error code 6 (invalid handle) for a folder started as a program where Windows gives
// 5 (access denied).
bool underWine() {
    // Windows' own ntdll.dll exports no such function, so a null address means real Windows. The
    // module is loaded in every process, and GetModuleHandleW adds no reference that would have to
    // be released.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The folder made current for the length of a test, and the environment variable set or removed.
class InFolder {
public:
    // The old folder is saved by the initialiser before the body leaves it. Both calls throw on
    // failure, so a test never runs on in the wrong folder. Tests declare this after their
    // TempDir: it is destroyed first, and the process has left the folder when TempDir's
    // destructor runs, as Windows does not remove a folder that is current.
    explicit InFolder(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

// Sets an environment variable, or removes it when value is null, and puts the earlier state back
// at the end of the scope. Two for the same name may be nested: they are destroyed in reverse
// order, so the outer one restores last.
class Variable {
public:
    Variable(const wchar_t* name, const wchar_t* value) : name_(name) {
        // The old value has to be read before the next call overwrites it.
        wasSet_ = environmentValue(name, saved_);
        SetEnvironmentVariableW(name, value);
    }
    // A null value deletes the variable, so one that was not set before does not stay behind as an
    // empty one.
    ~Variable() { SetEnvironmentVariableW(name_, wasSet_ ? saved_.c_str() : nullptr); }

private:
    // Just the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass literals.
    const wchar_t* name_;
    // Assigned in the constructor's body and not in its initialiser list: saved_ is declared after
    // it and would not be constructed yet when environmentValue fills it.
    bool wasSet_;
    std::wstring saved_;
};

fs::path helperProgram() {
    return fs::path(ownDirectory()) / "exits_with_42.exe";
}

std::wstring interpreter() {
    std::wstring comspec;
    environmentValue(L"COMSPEC", comspec);
    return comspec;
}

// Paths in the table are relative to a fresh root with three places, searched in this order: work
// (the current folder), site and self (the two folders passed in). An error of 53 or 76 means no
// candidate file exists; 206 means one exists but is no program.
TEST(StartProgramFile, StartsTheFirstCandidateThatRunsAndGivesTheErrorOfTheFirstThatExists) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path, "program" or text
        // Folders that bear a candidate's own name, to show that a directory is passed over and
        // does not count as a file found.
        std::vector<std::string> folders;
        const char* name;
        LaunchError error;  // 0: the program started
    } cases[] = {
        {"missing everywhere", {}, {}, "hilfen.tbc", 53},
        {"a path through no folder", {}, {}, "nirgends\\hilfen.tbc", 76},
        {"a text file", {{"work/hilfen.tbc", "text"}}, {}, "hilfen.tbc", 206},
        {"the program in the current folder",
         {{"work/hilfen.tbc", "program"}},
         {},
         "hilfen.tbc",
         0},
        {"a folder does not hide the site's module",
         {{"site/hilfen.tbc", "program"}},
         {"work/hilfen.tbc"},
         "hilfen.tbc",
         0},
        {"a folder alone is missing", {}, {"work/hilfen.tbc"}, "hilfen.tbc", 53},
        {"the programs' folder last", {{"self/hilfen.tbc", "program"}}, {}, "hilfen.tbc", 0},
        {"a text file first is its error when nothing runs",
         {{"site/hilfen.tbc", "text"}},
         {},
         "hilfen.tbc",
         206},
        {"a text file does not hide a program further on",
         {{"work/hilfen.tbc", "text"}, {"self/hilfen.tbc", "program"}},
         {},
         "hilfen.tbc",
         0},
        {"wahl.exe finds wahl", {{"self/wahl", "program"}}, {}, "wahl.exe", 0},
        {"no extension gets .TBC", {{"work/hilfen.TBC", "program"}}, {}, "hilfen", 0},
    };
    for (const auto& c : cases) {
        TempDir root;
        for (const auto& [path, content] : c.files) {
            // The helper is copied under the candidate's name, so what starts is decided by the
            // file's content and not by its extension.
            if (content == "program") {
                // copy_file does not create missing folders.
                fs::create_directories((root.path() / path).parent_path());
                fs::copy_file(helperProgram(), root.path() / path);
            } else {
                writeFile(root.path() / path, content);
            }
        }
        for (const auto& folder : c.folders) fs::create_directories(root.path() / folder);
        // Most cases put nothing in work, yet InFolder throws when the folder is missing. Where it
        // exists already this does nothing.
        fs::create_directories(root.path() / "work");
        const InFolder inWork(root.path() / "work");
        ChildProcess child;
        const LaunchError error = startProgramFile(c.name, (root.path() / "site").string(),
                                                   (root.path() / "self").string(), child);
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(child.started(), c.error == 0) << c.what;
        if (child.started()) {
            // 42 is the helper's own exit code, so it proves that the copied file ran and not some
            // other program.
            EXPECT_EQ(child.wait(), 42u) << c.what;
        }
    }
}

TEST(RunInterpreterCommand, WithoutComspecIsError5BeforeAnythingStarts) {
    TempDir dir;
    const InFolder inDir(dir.path());
    const Variable unset(L"COMSPEC", nullptr);
    // Had an interpreter run the command, ran.txt would lie in the current folder.
    const ChildOutcome outcome = runInterpreterCommand("echo ran> ran.txt", ownDirectory());
    EXPECT_EQ(outcome.error, 5);
    EXPECT_FALSE(fs::exists(dir.path() / "ran.txt"));
    // A value of blanks counts as no interpreter too. At the end this one removes COMSPEC again,
    // then unset puts the real value back.
    const Variable blanks(L"COMSPEC", L"   ");
    EXPECT_EQ(runInterpreterCommand("exit 0", "").error, 5);
}

TEST(RunInterpreterCommand, RunsComspecWithSlashCAndTheProgramsFolderFirstInPath) {
    TempDir dir;
    const InFolder inDir(dir.path());
    // The real interpreter is read here, before withBlanks changes COMSPEC.
    const std::wstring comspec = L"  " + interpreter();  // leading blanks are skipped
    const Variable withBlanks(L"COMSPEC", comspec.c_str());
    // The interpreter expands %PATH% itself, so the file holds the PATH that the child was given.
    const ChildOutcome outcome = runInterpreterCommand("echo %PATH%> path.txt", "C:\\schul");
    EXPECT_EQ(outcome.error, 0);
    EXPECT_FALSE(outcome.interrupted);
    const auto path = test::readFile(dir.path() / "path.txt");
    ASSERT_TRUE(path.has_value());
    // Nine characters take in the semicolon, so a longer folder name such as C:\schulprog would
    // not pass.
    EXPECT_EQ(path->substr(0, 9), "C:\\schul;") << *path;
    std::wstring own;
    environmentValue(L"PATH", own);
    EXPECT_EQ(narrowed(own).find("C:\\schul"), std::string::npos)
        << "the program's own PATH is as it was";
}

TEST(RunInterpreterCommand, TellsAChildThatCtrlCEndedAndIgnoresOtherExitCodes) {
    // The command takes the exit code as a signed number: 0xC000013A is 3221225786, less
    // 4294967296 gives -1073741510. Code 3 shows that a failing command is still no launch error.
    const struct {
        const char* command;
        bool interrupted;
    } cases[] = {
        {"exit 0", false}, {"exit 3", false}, {"exit -1073741510", true},  // 0xC000013A
    };
    for (const auto& c : cases) {
        const ChildOutcome outcome = runInterpreterCommand(c.command, "");
        EXPECT_EQ(outcome.error, 0) << c.command;
        EXPECT_EQ(outcome.interrupted, c.interrupted) << c.command;
    }
}

TEST(RunInterpreterCommand, AnInterpreterThatCannotStartGivesItsErrorNumber) {
    TempDir dir;
    // The file exists and ends in .exe but holds plain text, which tells a file that cannot run
    // from one that is missing.
    writeFile(dir.path() / "text.exe", "no program");
    fs::create_directories(dir.path() / "folder");
    const struct {
        fs::path comspec;
        // The error expected on each system; underWine() picks the column, and the two differ just
        // for the folder.
        LaunchError windows, wine;
    } cases[] = {
        {dir.path() / "missing.exe", 53, 53},
        {dir.path() / "nowhere" / "cmd.exe", 76, 76},
        {dir.path() / "text.exe", 206, 206},
        {dir.path() / "folder", 75, 51},  // wine: error code 6
    };
    for (const auto& c : cases) {
        // The temporary string lasts until the end of this statement, which is enough:
        // SetEnvironmentVariableW copies the value.
        const Variable comspec(L"COMSPEC", c.comspec.wstring().c_str());
        EXPECT_EQ(runInterpreterCommand("exit 0", "").error, underWine() ? c.wine : c.windows)
            << c.comspec.string();
    }
}

TEST(OwnDirectory, IsTheFolderOfTheRunningProgram) {
    // windows_tests.exe is the program these tests run in, so its folder must contain that file.
    const fs::path dir = ownDirectory();
    EXPECT_TRUE(fs::exists(dir / "windows_tests.exe")) << dir.string();
}

TEST(ExpandedFolder, ExpandsVariablesInWindowsFormAndIsEmptyWhenOneIsNotSet) {
    const Variable set(L"SCHUL_TEST_BASE", L"C:\\Daten");
    const Variable unset(L"SCHUL_TEST_UNSET", nullptr);
    // The slash after the variable becomes a backslash as well, and so does one in a path without
    // variables.
    EXPECT_EQ(expandedFolder("%SCHUL_TEST_BASE%/schulprog"), "C:\\Daten\\schulprog");
    EXPECT_EQ(expandedFolder("C:/fest"), "C:\\fest");
    // The whole result is empty, not "\schulprog", which would name a folder at the root of the
    // current drive.
    EXPECT_EQ(expandedFolder("%SCHUL_TEST_UNSET%/schulprog"), "");
}

}  // namespace
}  // namespace schul
