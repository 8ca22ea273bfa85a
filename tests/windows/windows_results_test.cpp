// The results folder in Windows: under %APPDATA%, created when missing, each file replaced whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "results_folder.h"

namespace schul {
namespace {

namespace fs = std::filesystem;

// %APPDATA% pointed at a fresh folder for the length of a test.
class AppDataFolder {
public:
    // The process id keeps test programs that run at the same time out of each other's folder.
    AppDataFolder() : path_(fs::temp_directory_path() / ("schulprog-appdata-" +
                                                         std::to_string(GetCurrentProcessId()))) {
        // Ids are used again, so an earlier run may have left files here that would upset the
        // count of files below.
        fs::remove_all(path_);
        fs::create_directories(path_);
        SetEnvironmentVariableW(L"APPDATA", path_.wstring().c_str());
    }
    ~AppDataFolder() {
        SetEnvironmentVariableW(L"APPDATA", nullptr);
        // With an error code remove_all reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(WindowsResultsFolder, KeepsFilesUnderAppData) {
    AppDataFolder appData;
    WindowsResultsFolder folder;
    EXPECT_EQ(folder.where(), (appData.path() / "schulprog").string());
    EXPECT_EQ(folder.read("x.txt").status, ResultsFolder::Read::Status::absent);
    ASSERT_TRUE(folder.replace("x.txt", "a = 1\r\n"));
    // The second text is one byte shorter than the first (6 against 7), so a file overwritten in
    // place without being cut would show a byte left over.
    ASSERT_TRUE(folder.replace("x.txt", "a = 2\n"));
    EXPECT_EQ(folder.read("x.txt").text, "a = 2\n");
    // Counts the entries of the folder: x.txt alone may be there after two replacements.
    EXPECT_EQ(std::distance(fs::directory_iterator(appData.path() / "schulprog"),
                            fs::directory_iterator{}),
              1)
        << "no temporary file is left";
    // The file is moved, not copied: the old name reads as absent afterwards and the text is found
    // unchanged under the new one.
    ASSERT_TRUE(folder.setAside("x.txt", "x.txt.defekt"));
    EXPECT_EQ(folder.read("x.txt").status, ResultsFolder::Read::Status::absent);
    EXPECT_EQ(folder.read("x.txt.defekt").text, "a = 2\n");
}

TEST(WindowsResultsFolder, WithoutAppDataNothingIsKept) {
    // Removed here explicitly, so the test does not depend on the environment or on which test ran
    // before.
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    WindowsResultsFolder folder;
    EXPECT_FALSE(folder.replace("x.txt", "a = 1\n"));
    EXPECT_EQ(folder.read("x.txt").status, ResultsFolder::Read::Status::absent);
}

}  // namespace
}  // namespace schul
