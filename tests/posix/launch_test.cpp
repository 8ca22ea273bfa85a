// The launcher with real files and processes: name rules, exec of program files, the shell child.
#include "launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "descriptors.h"
#include "files.h"
#include "launch_rules.h"

namespace schul {
namespace {

namespace fs = std::filesystem;

using test::kExecutable;
using test::kReadable;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Runs the launcher on real scripts and checks which file it picks, which error number it reports
// and what state it leaves behind. Work that may exec, change directory or alter the environment
// happens in a forked child, which sends its answer as text through a pipe that closes on exec; a
// pipe that ends without an answer therefore points to a successful exec. Scripts that did run
// leave their trace in a file or on an inherited descriptor, which the parent reads after waiting
// for the child. The shell tests reuse the folders of the program file tests and add a PATH and a
// captured standard error.
std::string readAll(int fd) {
    return schul::readAll(fd, std::size_t{1} << 20);
}

// Returns 0 or -1 as pipe() does. Both ends carry the close-on-exec flag, so a program started by
// exec holds neither of them; the caller closes them otherwise.
int closeOnExecPipe(int ends[2]) {
    if (pipe(ends) != 0) return -1;
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return 0;
}

// Read the two fields together: an answer means that the body returned, no answer with an exit
// code means that the program put in the child's place ended with that code, and no answer with -1
// means a death by signal or a pipe that could not be made.
struct ForkResult {
    std::optional<std::string> answer;  // none when the child replaced itself by exec
    int exitCode = -1;                  // -1 when it did not exit normally
};

// Runs `body` in a forked child, so that it may chdir, change its environment and exec. Its
// answer comes back through a pipe that closes on exec.
ForkResult runInChild(const std::function<std::string()>& body) {
    int answer[2];
    if (closeOnExecPipe(answer) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        // The prefix tells an empty answer from none: a body that returns "" still sends
        // "answer:", while a child replaced by exec sends nothing.
        const std::string text = "answer:" + body();
        (void)!write(answer[1], text.data(), text.size());
        // _exit leaves out the exit handlers and the flushing of stdio buffers copied from the
        // parent, which would otherwise print the test's pending output twice.
        _exit(0);
    }
    // The parent's own copy of the write end has to go first, or the read below would never meet
    // the end of the pipe.
    close(answer[1]);
    // Reading comes before waiting: a child with more to say than the pipe holds would block in
    // write, and the parent in waitpid.
    const std::string text = readAll(answer[0]);
    close(answer[0]);
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    ForkResult outcome;
    // 7 is the length of "answer:".
    if (text.starts_with("answer:")) outcome.answer = text.substr(7);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

// waitpid fails with ECHILD only when the process has no child at all; a running child gives 0 and
// an unreaped one its process number. The text is appended to a report, so nothing is added when
// all children were collected.
std::string noChildLeft() {
    const bool none = waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    return none ? "" : " and a child left";
}

// A working directory and the running program's directory, with program files in either.
class ExecFixture : public ::testing::Test {
protected:
    // What add() puts at a path. A garbage file has the execute permission but neither a binary
    // header nor a "#!" line, so it gets past the permission check and fails in exec itself.
    enum class Kind { module, notExecutable, directory, garbage };

    std::string work() const { return root / "work"; }
    std::string site() const { return root / "site"; }
    std::string self() const { return root / "self"; }
    // Lies beside the three folders rather than in one of them, so the launcher's search does not
    // come across it.
    std::string marker() const { return root / "ran"; }

    // A module that records the name it was started by.
    void add(const std::string& relative, Kind kind) {
        const std::string path = root / relative;
        // For a script, $0 is the path that was handed to exec. The marker thus shows which
        // candidate ran: "wahl" for one in the current directory, the full path for one in the
        // site or own folder.
        const std::string module = "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker() + "'\n";
        switch (kind) {
            case Kind::module:
                writeFile(path, module, kExecutable);
                break;
            case Kind::notExecutable:
                writeFile(path, module, kReadable);
                break;
            case Kind::directory:
                fs::create_directories(path);
                break;
            case Kind::garbage:
                writeFile(path, "no program here\n", kExecutable);
                break;
        }
    }

    // execProgramFile in a child that works in work(): the error it returned, or "ran NAME".
    std::string launch(const std::string& name) {
        // All three folders are made even when a case puts nothing in them; the child could not
        // change to work() otherwise.
        fs::create_directories(work());
        fs::create_directories(site());
        fs::create_directories(self());
        // execProgramFile comes back only when nothing could be started, so whatever this body
        // returns is a failure.
        const ForkResult outcome = runInChild([&] {
            if (chdir(work().c_str()) != 0) return std::string("chdir failed");
            return "error " + std::to_string(execProgramFile(name, site(), self()));
        });
        // The order matters: an answer rules out an exec, and only a program that ran and ended
        // with 0 is expected to have written the marker.
        if (outcome.answer) return *outcome.answer;
        if (outcome.exitCode != 0) return "exit " + std::to_string(outcome.exitCode);
        return "ran " + readFile(marker()).value_or("nothing");
    }

    TempDir root;
};

// The expected text shows name and folder at once. With both "wahl" and "wahl.exe" in the current
// directory, "wahl.exe" is taken as given; with "wahl" alone, the ending is dropped. The current
// directory comes before the site folder, and that before the program's own.
TEST_F(ExecFixture, RunsTheFirstCandidateThatCanRun) {
    const struct {
        const char* title;
        std::vector<std::pair<std::string, Kind>> files;
        const char* name;
        std::string expected;
    } cases[] = {
        {"as given", {{"work/tippfix.tbc", Kind::module}}, "tippfix.tbc", "ran tippfix.tbc"},
        {".exe stripped", {{"work/wahl", Kind::module}}, "wahl.exe", "ran wahl"},
        {"as given first",
         {{"work/wahl", Kind::module}, {"work/wahl.exe", Kind::module}},
         "wahl.exe",
         "ran wahl.exe"},
        {".TBC appended", {{"work/hilfen.TBC", Kind::module}}, "hilfen", "ran hilfen.TBC"},
        {"own directory", {{"self/wahl", Kind::module}}, "wahl.exe", "ran " + self() + "/wahl"},
        {"site folder", {{"site/x.tbc", Kind::module}}, "x.tbc", "ran " + site() + "/x.tbc"},
        {"site folder before the own one",
         {{"site/x.tbc", Kind::module}, {"self/x.tbc", Kind::module}},
         "x.tbc",
         "ran " + site() + "/x.tbc"},
        // What cannot run does not hide what can, further down the order.
        {"past a folder",
         {{"work/wahl", Kind::directory}, {"self/wahl", Kind::module}},
         "wahl.exe",
         "ran " + self() + "/wahl"},
        {"past a file without the permission",
         {{"work/wahl", Kind::notExecutable}, {"self/wahl", Kind::module}},
         "wahl.exe",
         "ran " + self() + "/wahl"},
        {"past a file exec cannot run",
         {{"work/x.tbc", Kind::garbage}, {"site/x.tbc", Kind::module}},
         "x.tbc",
         "ran " + site() + "/x.tbc"},
        {"current directory first",
         {{"work/hilfen.tbc", Kind::module}, {"self/hilfen.tbc", Kind::module}},
         "hilfen.tbc",
         "ran hilfen.tbc"},
        {"in a subdirectory",
         {{"self/sub/x.tbc", Kind::module}},
         "sub/x.tbc",
         "ran " + self() + "/sub/x.tbc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Every case starts from an empty root, so neither a program nor a marker of the case
        // before can decide the result.
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        for (const auto& [path, kind] : c.files) add(path, kind);
        EXPECT_EQ(launch(c.name), c.expected);
    }
}

// 53 stands for no candidate found, 75 for one without the permission, 76 for a path that leads
// through a plain file, and 206 for a file exec does not recognise. When several candidates fail,
// the first existing one counts: a file without permission in work/ and garbage in self/ give 75,
// not 206.
TEST_F(ExecFixture, ReportsTheErrorNumberOfAFileThatCannotBeRun) {
    const struct {
        const char* title;
        std::vector<std::pair<std::string, Kind>> files;
        const char* name;
        const char* expected;
    } cases[] = {
        {"missing", {}, "hilfen.tbc", "error 53"},
        {"not executable", {{"work/x.tbc", Kind::notExecutable}}, "x.tbc", "error 75"},
        {"not executable in the own folder",
         {{"self/x.tbc", Kind::notExecutable}},
         "x.tbc",
         "error 75"},
        // Folders are no candidates.
        {"a folder", {{"work/d.tbc", Kind::directory}}, "d.tbc", "error 53"},
        {"a folder before a file without the permission",
         {{"work/x.tbc", Kind::directory}, {"self/x.tbc", Kind::notExecutable}},
         "x.tbc",
         "error 75"},
        // The first of those that exist gives the error.
        {"not executable before not a program",
         {{"work/x.tbc", Kind::notExecutable}, {"self/x.tbc", Kind::garbage}},
         "x.tbc",
         "error 75"},
        {"behind a file", {{"work/file", Kind::notExecutable}}, "file/x.tbc", "error 76"},
        {"neither binary nor script", {{"work/g.tbc", Kind::garbage}}, "g.tbc", "error 206"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        for (const auto& [path, kind] : c.files) add(path, kind);
        EXPECT_EQ(launch(c.name), c.expected);
        // The root was emptied before the case, so a marker here could only come from a module
        // that ran despite the reported error.
        EXPECT_FALSE(fs::exists(marker()));
    }
}

TEST_F(ExecFixture, HandsOnTheEnvironmentAndOpenDescriptors) {
    // The module writes the segment's variable to descriptor 9, which its caller left open.
    writeFile(work() + "/modul.tbc", "#!/bin/sh\nprintf '%s' \"$SCHULPROG_CONSOLE\" >&9\n",
              kExecutable);
    fs::create_directories(self());
    int channel[2];
    ASSERT_EQ(closeOnExecPipe(channel), 0);
    const ForkResult outcome = runInChild([&] {
        // dup2 gives descriptor 9 without the close-on-exec flag, so it outlives the exec while
        // the two original ends would not.
        if (chdir(work().c_str()) != 0 || dup2(channel[1], 9) != 9) return std::string("setup");
        close(channel[0]);
        close(channel[1]);
        setenv("SCHULPROG_CONSOLE", "xyz", 1);
        return "error " + std::to_string(execProgramFile("modul.tbc", "", self()));
    });
    // The write end in the parent must be closed before reading, or readAll would wait for an end
    // that never comes.
    close(channel[1]);
    const std::string received = readAll(channel[0]);
    close(channel[0]);
    // The answer is dereferenced only when the check fails, and then there is one.
    EXPECT_FALSE(outcome.answer) << *outcome.answer;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(received, "xyz");
}

// A command run in a child that works in work() with a PATH of its own.
class ShellFixture : public ExecFixture {
protected:
    // run() changes to work() without creating it, unlike launch(), so the folders have to exist
    // beforehand.
    void SetUp() override {
        fs::create_directories(work());
        fs::create_directories(self());
    }

    // A command named `name` in `dir` that writes `tag` to the file "ran" of the current directory.
    void addCommand(const std::string& dir, const std::string& name, const std::string& tag) {
        // "ran" is a relative name and run() works in work(), so the tag ends up in work()/ran.
        // The tag stands in single quotes and must not contain one.
        writeFile(dir + "/" + name, "#!/bin/sh\nprintf '%s' '" + tag + "' > ran\n", kExecutable);
    }

    // runShellCommand's result, then what the child saw afterwards.
    std::string run(const std::string& command, const std::string& path,
                    const std::string& shell = std::string(kShell)) {
        const ForkResult outcome = runInChild([&] {
            // Standard error goes to a file that is emptied on each run, so errors() returns the
            // messages of the latest command only.
            const int errors = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (chdir(work().c_str()) != 0 || dup2(errors, 2) != 2) return std::string("setup");
            setenv("PATH", path.c_str(), 1);
            const LaunchError error = runShellCommand(command, self(), shell).error;
            const char* after = getenv("PATH");
            // The search path for the command may differ from the caller's, but the caller's own
            // PATH must read the same afterwards.
            const std::string pathNote = after && after == path ? "" : " and PATH changed";
            // noChildLeft() has to be asked here, in the process that called runShellCommand,
            // since only a parent can see its children.
            return "returned " + std::to_string(error) + pathNote + noChildLeft();
        });
        return outcome.answer.value_or("no answer");
    }

    std::string errors() const { return readFile(root / "stderr").value_or(""); }
};

// Both folders hold a command of the same name, and PATH lists the other one; "self" in the file
// proves that the own folder is searched before PATH. The exit status 3 still gives 0, because the
// error tells only whether the shell could be started.
TEST_F(ShellFixture, FindsCommandsInTheOwnDirectoryFirstAndIgnoresTheExitStatus) {
    const std::string other = root / "other";
    addCommand(other, "schulbefehl", "other");
    addCommand(self(), "schulbefehl", "self");
    EXPECT_EQ(run("schulbefehl; exit 3", other + ":/usr/bin:/bin"), "returned 0");
    EXPECT_EQ(readFile(work() + "/ran").value_or("nothing"), "self");
}

// A ':' in the folder's name must not split it: "/x/in:st" would give "/x/in" and "st", and a
// program in ./st would run in place of the suite's.
TEST_F(ShellFixture, TheOwnFolderIsSearchedWhateverItIsCalled) {
    const std::string odd = root / "in:st";
    fs::create_directories(odd);
    addCommand(odd, "schulbefehl", "own");
    addCommand(work() + "/st", "schulbefehl", "decoy");
    // run() always passes self() as the own folder, so this test sets up its child by itself to
    // pass the odd one.
    const ForkResult outcome = runInChild([&] {
        if (chdir(work().c_str()) != 0) return std::string("setup");
        setenv("PATH", "/usr/bin:/bin", 1);
        const ChildOutcome ended = runShellCommand("schulbefehl", odd);
        return "returned " + std::to_string(ended.error) + noChildLeft();
    });
    EXPECT_EQ(outcome.answer.value_or("no answer"), "returned 0");
    EXPECT_EQ(readFile(work() + "/ran").value_or("nothing"), "own");
}

// The shell itself starts, so the launcher reports 0. Shells word the message differently, so only
// the command's name is looked for.
TEST_F(ShellFixture, AMissingCommandIsTheShellsOwnReport) {
    EXPECT_EQ(run("schulgibtsnicht", "/usr/bin:/bin"), "returned 0");
    EXPECT_NE(errors().find("schulgibtsnicht"), std::string::npos) << errors();
}

// The shell is a fixed path and not a list of candidates, so a folder in its place gives 75 for
// the refused exec, where the search for program files passes over folders and ends with 53.
TEST_F(ShellFixture, AShellThatCannotStartGivesItsErrorNumber) {
    writeFile(root / "sh-plain", "#!/bin/sh\n", kReadable);
    writeFile(root / "sh-garbage", "no program\n", kExecutable);
    const struct {
        std::string shell;
        const char* expected;
    } cases[] = {
        {root / "missing-sh", "returned 53"},
        {root / "sh-plain", "returned 75"},
        {root.path().string(), "returned 75"},
        {root / "sh-garbage", "returned 206"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run("true", "/usr/bin:/bin", c.shell), c.expected) << c.shell;
}

// The type a signal handler may write to. The forked child sets and reads its own copy, so the
// test process keeps 0.
volatile std::sig_atomic_t interrupted = 0;

// The interrupt is the child's while it runs; the caller learns that it ended the child, so that
// it can end by it too, as shells do.
TEST_F(ShellFixture, InterruptsEndTheChildAndAreReportedToTheCaller) {
    // Only SIGINT (2) and SIGQUIT (3) count as interrupts, so SIGTERM gives 0. "exit 130" is the
    // status shells use for a death by SIGINT, 128 + 2, but here it is an ordinary exit and must
    // give 0 as well.
    const struct {
        const char* command;
        const char* expected;
    } cases[] = {
        {"kill -INT $PPID; kill -INT $$; echo survived > survived",
         "caller waited, shell ended, interrupted by 2, handler back"},
        {"kill -QUIT $$", "caller waited, shell ended, interrupted by 3, handler back"},
        {"kill -TERM $$", "caller waited, shell ended, interrupted by 0, handler back"},
        {"exit 130", "caller waited, shell ended, interrupted by 0, handler back"},
    };
    for (const auto& c : cases) {
        const ForkResult outcome = runInChild([&] {
            if (chdir(work().c_str()) != 0) return std::string("setup");
            interrupted = 0;
            // Installed before the launch, so that the report can tell whether the handler stayed
            // silent during the wait and was put back after it.
            std::signal(SIGINT, [](int) { interrupted = 1; });
            // The caller is sent SIGINT while it waits; the shell then interrupts itself.
            const ChildOutcome ended = runShellCommand(c.command, self());
            // Has to be read before the raise below, which sets the same flag.
            std::string report = interrupted ? "caller interrupted" : "caller waited";
            report += fs::exists("survived") ? ", shell survived" : ", shell ended";
            report += ", interrupted by " + std::to_string(ended.interruptedBy);
            // raise returns after the handler has run, so the flag is settled on the next line.
            // Had the default action been left in place, the child would die here and give no
            // answer.
            std::raise(SIGINT);
            report += interrupted ? ", handler back" : ", handler lost";
            return report + noChildLeft();
        });
        EXPECT_EQ(outcome.answer.value_or("no answer"), c.expected) << c.command;
    }
}

// No argv[0] is passed, so the folder has to be found without it; canonical() resolves links in
// the expected path.
TEST(OwnDirectory, IsTheDirectoryOfTheRunningProgram) {
    if (!fs::exists("/proc/self/exe")) GTEST_SKIP() << "no /proc here";
    EXPECT_EQ(ownDirectory(nullptr), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST(OwnDirectory, FollowsArgv0ToTheProgramFile) {
    TempDir root;
    const std::string bin = root / "bin";
    writeFile(bin + "/prog", "", kExecutable);
    // Has the right name but no execute permission: the search through "plain" must pass over it
    // and go on to bin.
    writeFile(root / "plain/prog", "", kReadable);
    fs::create_directories(root / "links");
    fs::create_symlink("../bin/prog", root / "links/wahl");
    // A name with a slash is taken as a path, one without is looked up in the search path, and
    // links are followed to the real file: links/wahl points to ../bin/prog and so gives bin, not
    // links. An empty result means that nothing was found.
    const struct {
        std::string argv0, searchPath, expected;
    } cases[] = {
        {bin + "/prog", "", bin},
        {root / "links/wahl", "", bin},
        {"prog", "/nonexistent:" + (root / "plain") + ":" + bin, bin},
        {"wahl", root / "links", bin},
        {"prog", "/nonexistent", ""},
        {"", bin, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(directoryFromArgv0(c.argv0, c.searchPath), c.expected)
            << c.argv0 << " in " << c.searchPath;

    // Relative names, and an empty PATH entry, count from the current directory.
    const ForkResult outcome = runInChild([&] {
        if (chdir(root.path().c_str()) != 0) return std::string("setup");
        std::string found = directoryFromArgv0("./links/wahl", "") + " ";
        if (chdir(bin.c_str()) != 0) return std::string("setup");
        // The colon at the end of "/nonexistent:" leaves an empty last entry, which means the
        // current directory, by now bin.
        return found + directoryFromArgv0("prog", "/nonexistent:");
    });
    EXPECT_EQ(outcome.answer.value_or("no answer"), bin + " " + bin);
}

}  // namespace
}  // namespace schul
