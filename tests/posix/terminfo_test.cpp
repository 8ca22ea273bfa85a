// The terminal's entry in the terminfo database: the key sequences it adds to the decoder's own,
// read without a word from libtinfo on the terminal, whatever the entry holds.
#include "terminfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files.h"
#include "keys.h"
#include "text.h"

namespace schul {
namespace {

using namespace std::string_literals;

std::string fKey(int n) {
    return scanCodeKey(58 + n);
}  // F1..F10

// The key that all of `sequence` gives once no more input comes, or a note of how much it took.
std::string keyOf(const KeyDecoder& decoder, std::string_view sequence) {
    const DecodedKey r = decoder.decode(sequence, true);
    if (r.status == DecodedKey::Status::key && r.consumed == sequence.size()) return r.key;
    return "(took " + std::to_string(r.consumed) + " of " + std::to_string(sequence.size()) + ")";
}

TEST(Terminfo, XtermEntryGivesItsFunctionKeysAndTheMergeKeepsF1) {
    const KeySequences keys = readTerminfo("xterm").keys;
    const std::pair<std::string, std::string> expected[] = {
        {"\x1bOP", fKey(1)},
        {"\x1b[1;2P", scanCodeKey(84)},    // kf13: Shift-F1
        {"\x1b[21;5~", scanCodeKey(103)},  // kf34: Ctrl-F10
        {"\x1b[1;6P", scanCodeKey(94)},    // kf37: Ctrl-Shift-F1 counts as Ctrl
        {"\x1b[1;3P", scanCodeKey(104)},   // kf49: Alt-F1
    };
    for (const auto& pair : expected)
        EXPECT_NE(std::find(keys.begin(), keys.end(), pair), keys.end())
            << test::hexBytes(pair.first);
    const KeyDecoder merged(keys);
    EXPECT_EQ(keyOf(merged, "\x1bOP"), fKey(1));
}

// Where Shift-F1 is numbered on as F11 (the Linux console), kf13 is not Shift-F1.
TEST(Terminfo, VtNumberedF13IsNotTakenAsShiftF1) {
    const KeySequences keys = readTerminfo("linux").keys;
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::pair{"\x1b[[A"s, fKey(1)}), keys.end());
    for (const auto& [sequence, key] : keys) EXPECT_NE(sequence, "\x1b[25~") << test::hexBytes(key);
}

TEST(Terminfo, AnEntrysSequencesAreMergedInWithoutTakingCharacters) {
    const KeySequences sun = readTerminfo("sun").keys;  // kf1 \E[224z, kdch1 DEL
    EXPECT_EQ(keyOf(KeyDecoder(), "\x1b[224z"), kUnknownKey);
    EXPECT_EQ(keyOf(KeyDecoder(sun), "\x1b[224z"), fKey(1));
    EXPECT_EQ(keyOf(KeyDecoder(sun), "\x7f"), "\b");
}

TEST(Terminfo, UnknownTerminalGivesNothingAndPrintsNothing) {
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    const TerminfoEntry entry = readTerminfo("no-such-terminal-anywhere");
    const KeySequences& keys = entry.keys;
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    EXPECT_TRUE(keys.empty());
    struct stat printed {};
    ASSERT_EQ(fstat(fileno(capture), &printed), 0);
    EXPECT_EQ(printed.st_size, 0) << "something was printed";
    std::fclose(capture);
    EXPECT_TRUE(readTerminfo(nullptr).keys.empty());
}

// The path of a compiled terminfo entry, in the two places systems keep them.
std::string compiledEntry(const std::string& name) {
    for (const std::string dir : {"/lib/terminfo", "/usr/share/terminfo", "/etc/terminfo"}) {
        const std::string path = dir + "/" + name.substr(0, 1) + "/" + name;
        if (test::readFile(path)) return path;
    }
    return {};
}

// One changed byte in an entry makes libtinfo complain while it reads the entry: nothing of that
// may reach the terminal, and the program knows the entry as damaged or as what libtinfo made of
// it.
TEST(Terminfo, ADamagedEntryNeitherCrashesNorPrints) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "libtinfo reads past its buffers on some damaged entries, which the sanitizer "
                    "reports; the plain build checks what the program sees";
#endif
    const std::string real = compiledEntry("xterm");
    if (real.empty()) GTEST_SKIP() << "no compiled xterm entry here";
    const std::string original = *test::readFile(real);
    test::TempDir dir;
    const std::string copy = dir / "x/xterm";
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    const char* savedTerminfo = std::getenv("TERMINFO");
    const std::string keepTerminfo = savedTerminfo ? savedTerminfo : "";
    setenv("TERMINFO", dir.path().c_str(), 1);
    std::size_t found = 0;
    for (std::size_t offset = 0; offset < original.size(); offset += 7) {
        std::string damaged = original;
        damaged[offset] = static_cast<char>(damaged[offset] ^ 0x5A);
        test::writeFile(copy, damaged);
        found += readTerminfo("xterm").found;
    }
    if (savedTerminfo)
        setenv("TERMINFO", keepTerminfo.c_str(), 1);
    else
        unsetenv("TERMINFO");
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    struct stat printed {};
    ASSERT_EQ(fstat(fileno(capture), &printed), 0);
    std::fclose(capture);
    EXPECT_EQ(printed.st_size, 0) << "libtinfo printed";
    EXPECT_GT(found, 0u) << "no damaged entry was read at all";
    test::writeFile(copy, original);
    setenv("TERMINFO", dir.path().c_str(), 1);
    EXPECT_TRUE(readTerminfo("xterm").found) << "the undamaged copy";
    if (savedTerminfo)
        setenv("TERMINFO", keepTerminfo.c_str(), 1);
    else
        unsetenv("TERMINFO");
}

}  // namespace
}  // namespace schul
