// The results folder on POSIX systems: where it is, files replaced whole (also when the writer is
// killed half-way or the file size limit stops it), and folders that cannot be written.
#include "results_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files.h"

namespace schul {
namespace {

using test::TempDir;

// An absolute first argument wins and gets "/schulprog" appended; an unset, empty or relative one
// falls back to ".local/share" under the home folder.
TEST(ResultsFolderPath, FollowsTheDataFolderRule) {
    const struct {
        const char* xdg;
        const char* home;
        std::string folder;
    } cases[] = {
        {"/srv/daten", "/home/anna", "/srv/daten/schulprog"},
        {nullptr, "/home/anna", "/home/anna/.local/share/schulprog"},
        {"", "/home/anna", "/home/anna/.local/share/schulprog"},
        {"relativ/daten", "/home/anna", "/home/anna/.local/share/schulprog"},  // not absolute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EXPECT_EQ(resultsFolderPath(c.xdg, c.home), c.folder);
    }
}

TEST(ResultsFolder, CreatesTheFolderAndReadsBackWhatItWrote) {
    TempDir dir;
    // Neither "a" nor "b" exists yet, so the first replace has to create the whole chain. The
    // second argument is the home folder, which where() shortens to "~".
    PosixResultsFolder folder(dir / "a/b/schulprog", dir.path().string());
    EXPECT_EQ(folder.read("x.txt").status, ResultsFolder::Read::Status::absent);
    ASSERT_TRUE(folder.replace("x.txt", "a = 1\n"));
    ASSERT_TRUE(folder.replace("x.txt", "a = 2\n"));
    const auto read = folder.read("x.txt");
    EXPECT_EQ(read.status, ResultsFolder::Read::Status::read);
    EXPECT_EQ(read.text, "a = 2\n");
    EXPECT_EQ(folder.where(), "~/a/b/schulprog");
    // Counting the entries after two replaces shows that x.txt is the only one.
    EXPECT_EQ(std::distance(test::fs::directory_iterator(dir / "a/b/schulprog"),
                            test::fs::directory_iterator{}),
              1)
        << "no temporary file is left";
    ASSERT_TRUE(folder.setAside("x.txt", "x.txt.defekt"));
    EXPECT_EQ(test::readFile(dir / "a/b/schulprog/x.txt.defekt"), "a = 2\n");
    EXPECT_EQ(folder.read("x.txt").status, ResultsFolder::Read::Status::absent);
}

TEST(ResultsFolder, WhatCannotBeReadOrWrittenIsSaidSo) {
    TempDir dir;
    test::writeFile(dir / "datei", "a file where the folder should be");
    // A regular file stands where a parent folder is needed, so the folder cannot be created and
    // replace must return false.
    PosixResultsFolder blocked(dir / "datei/schulprog", "");
    EXPECT_FALSE(blocked.replace("x.txt", "a = 1\n"));

    // The name exists but is no regular file, which must be told apart from a missing one:
    // unreadable, not absent.
    test::fs::create_directories(dir / "schulprog/x.txt");  // a folder of the file's name
    PosixResultsFolder folder(dir / "schulprog", "");
    EXPECT_EQ(folder.read("x.txt").status, ResultsFolder::Read::Status::unreadable);

    // The text must come back longer than the limit, not cut to it, so that an oversized file
    // differs from one that just fits.
    test::writeFile(dir / "schulprog/big.txt", std::string(ResultsFolder::kMostBytes + 10, '#'));
    EXPECT_GT(folder.read("big.txt").text.size(), ResultsFolder::kMostBytes);

    PosixResultsFolder none("", "");
    EXPECT_EQ(none.read("x.txt").status, ResultsFolder::Read::Status::absent);
    EXPECT_FALSE(none.replace("x.txt", "a = 1\n"));
}

// The file size limit stops the write: the program goes on, and the old file is whole.
TEST(ResultsFolder, AWriteStoppedByTheFileSizeLimitLeavesTheOldFile) {
    TempDir dir;
    PosixResultsFolder folder(dir / "schulprog", "");
    ASSERT_TRUE(folder.replace("x.txt", "a = 1\n"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child only, so the test process keeps its own limit. The 20000 bytes pass
        // 4096, so the write fails part-way.
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        // Exit code 0 means that replace reported the failure. _exit skips the exit handlers and
        // buffered output inherited from the test process.
        _exit(folder.replace("x.txt", std::string(20000, '#')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGXFSZ, the default action at the limit, would make WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(folder.read("x.txt").text, "a = 1\n");
}

// A writer killed at any moment leaves the old file or the new one, never a part of either.
TEST(ResultsFolder, AWriterKilledHalfWayLeavesAWholeFile) {
    TempDir dir;
    PosixResultsFolder folder(dir / "schulprog", "");
    // Both texts are 30005 bytes long, so a mixture of them shows only in the content, not in the
    // size.
    const std::string one = "a = " + std::string(30000, '1') + "\n";
    const std::string two = "a = " + std::string(30000, '2') + "\n";
    ASSERT_TRUE(folder.replace("x.txt", one));
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Runs until killed, beginning with `two` because the file already holds `one`.
            for (int i = 0;; ++i) folder.replace("x.txt", i % 2 ? one : two);
        }
        // The remainder is taken before the addition, so the delay varies by round: 200 µs in
        // round 0, 3077 in round 21, 214 in round 22.
        usleep(static_cast<useconds_t>(200 + round * 137 % 3000));
        kill(child, SIGKILL);
        // Waiting makes sure the writer is gone before the file is read, and reaps it.
        waitpid(child, nullptr, 0);
        const std::string text = folder.read("x.txt").text;
        ASSERT_TRUE(text == one || text == two) << "round " << round << ": " << text.size();
    }
}

}  // namespace
}  // namespace schul
