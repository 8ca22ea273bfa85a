// Limits a hostile environment sets (a file size limit, little memory, a full /dev/shm, a
// terminfo entry that is no file): the program works within them, or ends with a line of its
// own in the user's language and a failing status, the terminal as it was found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"
#include "harness.h"
#include "products.h"
#include "segment.h"

namespace schul::e2e {
namespace {

namespace fs = std::filesystem;

class Limits : public ::testing::Test {
protected:
    void SetUp() override {
        if (kWahl.empty()) GTEST_SKIP() << "wahl is not part of this build";
    }

    // The menu started by /bin/sh after `setUp`, in the locale `locale`.
    void startMenuAfter(const std::string& setUp, std::string locale = "C.UTF-8",
                        std::vector<std::string> env = {}) {
        Options options;
        options.locale = std::move(locale);
        options.env = std::move(env);
        term.emplace(options);
        term->start({"/bin/sh", "-c", setUp + "\nexec \"$0\"", std::string(kWahl)});
    }

    // The menu shows its start screen and F10 ends it as usual.
    void expectTheMenuWorks() {
        ASSERT_TRUE(term->waitForDump(fixtureText("menu_start.txt")));
        term->send(xterm::kF10);
        ASSERT_EQ(term->wait(), ExitStatus::withCode(0)) << term->screen().text();
        expectHandedBack(*term);
    }

    std::optional<Terminal> term;
};

std::string neededForTheSegment() {
    return std::to_string((segmentFileSize() + 1023) / 1024) + " KB";
}

TEST_F(Limits, ALimitTheProgramCannotWorkWithinEndsItWithALineOfItsOwn) {
    const struct {
        const char* setUp;
        const char* locale;
        const char* typed;  // what makes the program reach the limit, after its start screen
        std::string line;
    } cases[] =
    { {"ulimit -f 4", "de_DE.UTF-8", "",
       "wahl: die Dateigröße ist zu eng begrenzt (ulimit -f), nötig sind " + neededForTheSegment()},
      {"ulimit -f 4", "C.UTF-8", "",
       "wahl: the file size limit (ulimit -f) is too low, it must allow " + neededForTheSegment()},
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizers' runtime cannot start in so little memory
      // A wrong key beeps, and the tone player's thread finds no room.
      {"ulimit -v 8000", "de_DE.UTF-8", "x", "wahl: nicht genug Speicher oder Prozessplätze frei"},
      {"ulimit -v 8000", "C.UTF-8", "x", "wahl: not enough memory or process slots free"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setUp) + " in " + c.locale);
        startMenuAfter(c.setUp, c.locale);
        if (*c.typed != '\0') {
            // (Its umlauts are stand-ins where the system lacks the locale.)
            ASSERT_TRUE(term->waitForText("Hilfe mit Taste"));
            term->send(c.typed);
        }
        ASSERT_EQ(term->wait(), ExitStatus::withCode(1)) << term->screen().text();
        const Screen screen = term->screen();
        int lines = 0;
        for (int row = 1; row <= screen.rows; ++row)
            if (screen.rowText(row).starts_with("wahl: ")) {
                EXPECT_EQ(screen.rowText(row), c.line);
                ++lines;
            }
        EXPECT_EQ(lines, 1) << screen.text();
        expectHandedBack(*term);
    }
}

// The console segment needs no /dev/shm where the system has memory files without a name.
TEST_F(Limits, AFullDevShmLeavesTheMenuWorking) {
    if (std::system("unshare -rm true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace of its own for the test";
    startMenuAfter(
        "exec unshare -rm /bin/sh -c 'mount -t tmpfs -o size=4k tmpfs /dev/shm &&"
        " head -c 8192 /dev/zero > /dev/shm/filler 2>/dev/null;"
        " df /dev/shm | grep -q \" 100%\" && exec \"$0\"' \"$0\"");
    expectTheMenuWorks();
}

// A terminfo entry that is a FIFO, a folder or a device is not read: the menu starts with the
// keys and colours it knows of itself.
TEST_F(Limits, ATerminfoEntryThatIsNoFileIsNotRead) {
    const struct {
        const char* title;
        std::string make;  // a shell command that makes $1 the entry
    } cases[] = {
        {"a FIFO", "mkfifo \"$1\""},
        {"a folder", "mkdir \"$1\""},
        {"a link to the terminal", "ln -s /dev/tty \"$1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        test::TempDir terminfo;
        const fs::path entry = terminfo.path() / "x" / "xterm-256color";
        fs::create_directories(entry.parent_path());
        ASSERT_EQ(std::system(("set -- '" + entry.string() + "'; " + c.make).c_str()), 0);
        startMenuAfter(":", "C.UTF-8", {"TERMINFO=" + terminfo.path().string()});
        expectTheMenuWorks();
    }
}

}  // namespace
}  // namespace schul::e2e
