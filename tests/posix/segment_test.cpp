// The console segment on POSIX systems: a shared file handed on by its descriptor, taken over when
// valid and refused otherwise, whatever another program did to it.
#include "segment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace schul {
namespace {

constexpr std::uint64_t kTerminal = 0x8803;  // any device number; the tests never need a tty

std::string number(int fd) {
    return std::to_string(fd);
}

// An open descriptor to hand to `open`, closed at the end of the test.
struct Descriptor {
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// A fresh segment as the previous program of the session left it: `open` takes over `handed`,
// a duplicate of the descriptor, as an exec'd program inherits it.
struct Handed {
    ConsoleSegment first = ConsoleSegment::open(nullptr, kTerminal);
    Descriptor handed{dup(first.descriptor())};
};

bool isFresh(ConsoleSegment& s) {
    const SegmentData& d = s.data();
    return !s.inherited() && d.screen == ScreenModel{} && !d.shown.pictureKnown() &&
           d.input.length == 0 && d.input.skipping == LongSequence::none &&
           d.magic == kSegmentMagic && d.terminalId == kTerminal && d.programStarts == 1;
}

TEST(ConsoleSegment, FreshSegmentIsBlankAndSurvivesExec) {
    ConsoleSegment s = ConsoleSegment::open(nullptr, kTerminal);
    EXPECT_TRUE(isFresh(s));
    EXPECT_EQ(s.data().screen.colours, kLightGreyOnBlack);
    EXPECT_GT(s.descriptor(), STDERR_FILENO);
    EXPECT_EQ(fcntl(s.descriptor(), F_GETFD) & FD_CLOEXEC, 0);
    struct stat status;
    ASSERT_EQ(fstat(s.descriptor(), &status), 0);
    EXPECT_EQ(static_cast<std::size_t>(status.st_size), segmentFileSize());
}

TEST(ConsoleSegment, FreshSegmentStaysOffStandardErrorWhenThatIsClosed) {
    const int savedError = dup(STDERR_FILENO);
    close(STDERR_FILENO);
    int fd;
    {
        ConsoleSegment s = ConsoleSegment::open(nullptr, kTerminal);
        fd = s.descriptor();
    }
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    EXPECT_GT(fd, STDERR_FILENO);
}

// A program that inherits the descriptor, in another process, sees and changes the same block.
TEST(ConsoleSegment, AnotherProcessTakesOverTheSameBlock) {
    Handed h;
    h.first.data().screen.at(3, 4) = Cell{'x', 0x1E};
    h.first.data().input.bytes[0] = '\x1b';
    h.first.data().input.length = 1;
    h.first.store();
    const pid_t child = fork();
    if (child == 0) {
        ConsoleSegment s = ConsoleSegment::open(number(h.handed.fd).c_str(), kTerminal);
        const bool sees = s.inherited() && s.data().screen.at(3, 4) == Cell{'x', 0x1E} &&
                          s.data().input.view() == "\x1b" && s.data().programStarts == 2;
        s.data().screen.at(25, 80).ch = 'z';
        s.data().input.length = 0;
        s.store();
        _exit(sees ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see the screen and held input";
    EXPECT_EQ(h.first.data().screen.at(25, 80).ch, ' ') << "the copy changed before a reload";
    EXPECT_TRUE(h.first.reload());
    EXPECT_EQ(h.first.data().screen.at(25, 80).ch, 'z');
    EXPECT_EQ(h.first.data().programStarts, 2u);
    EXPECT_EQ(h.first.data().input.length, 0);
}

// Under a file size limit below the block's size no segment opens, fresh or taken over: an
// error the program can report, not SIGXFSZ ending it.
TEST(ConsoleSegment, AFileSizeLimitBelowItsSizeIsAnErrorNotASignal) {
    Handed h;
    for (const bool takingOver : {false, true}) {
        SCOPED_TRACE(takingOver ? "taking over" : "fresh");
        const pid_t child = fork();
        if (child == 0) {
            const rlimit limit{sizeof(SegmentData) / 2, sizeof(SegmentData) / 2};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                ConsoleSegment::open(takingOver ? number(h.handed.fd).c_str() : nullptr, kTerminal);
                _exit(1);
            } catch (const std::system_error& error) {
                _exit(error.code() == std::errc::file_too_large ? 0 : 2);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it opened; 2: another error";
    }
}

// What a child leaves in the file is read back only when it is a valid block; anything else
// gives a fresh screen that keeps the program's counts, and never a crash.
TEST(ConsoleSegment, ReloadRefusesWhatAChildSpoiled) {
    const struct {
        const char* what;
        std::function<void(int fd)> spoil;
    } cases[] = {
        {"truncated to nothing", [](int fd) { ASSERT_EQ(ftruncate(fd, 0), 0); }},
        {"truncated to half", [](int fd) { ASSERT_EQ(ftruncate(fd, sizeof(SegmentData) / 2), 0); }},
        {"rewritten with 0xFF",
         [](int fd) {
             const std::vector<char> junk(segmentFileSize(), '\xFF');
             ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), 0), ssize_t(junk.size()));
         }},
    };
    for (const auto& c : cases) {
        Handed h;
        h.first.data().screen.at(1, 1).ch = 'Q';
        h.first.data().programStarts = 4;
        h.first.data().programsWaiting = 3;
        h.first.store();
        c.spoil(h.handed.fd);
        EXPECT_FALSE(h.first.reload()) << c.what;
        EXPECT_EQ(h.first.data().screen, ScreenModel{}) << c.what;
        EXPECT_FALSE(h.first.data().shown.pictureKnown()) << c.what;
        EXPECT_EQ(h.first.data().terminalId, kTerminal) << c.what;
        EXPECT_EQ(h.first.data().programStarts, 4u) << c.what;
        EXPECT_EQ(h.first.data().programsWaiting, 3u) << c.what;
        h.first.store();  // the next program finds a valid block again
        EXPECT_TRUE(h.first.reload()) << c.what;
    }
}

TEST(ConsoleSegment, VariableThatNamesNoDescriptorGivesAFreshSegment) {
    const int closed = dup(STDOUT_FILENO);
    close(closed);
    for (const std::string& variable :
         {std::string(), std::string("abc"), std::string("12x"), std::string("-5"),
          std::string(" 7"), std::string("99999999999"), number(closed)}) {
        ConsoleSegment s = ConsoleSegment::open(variable.c_str(), kTerminal);
        EXPECT_TRUE(isFresh(s)) << "SCHULPROG_CONSOLE=" << variable;
    }
}

// Files that are not a segment: descriptors of standard streams, a short file, a file of the
// right size without the header. They are left open and unchanged.
TEST(ConsoleSegment, ForeignFileIsIgnoredAndLeftUnchanged) {
    char dir[] = "/tmp/segment_test.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/foreign";
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT, 0600));
    ASSERT_GE(file.fd, 0);
    const std::vector<char> pattern(segmentFileSize(), '\x5A');
    for (const std::size_t size : {std::size_t{5}, segmentFileSize(), segmentFileSize() + 1}) {
        ASSERT_EQ(ftruncate(file.fd, 0), 0);
        ASSERT_EQ(pwrite(file.fd, pattern.data(), std::min(size, pattern.size()), 0),
                  static_cast<ssize_t>(std::min(size, pattern.size())));
        ASSERT_EQ(ftruncate(file.fd, static_cast<off_t>(size)), 0);
        {
            ConsoleSegment s = ConsoleSegment::open(number(file.fd).c_str(), kTerminal);
            EXPECT_TRUE(isFresh(s)) << "file of " << size << " bytes";
        }
        EXPECT_NE(fcntl(file.fd, F_GETFD), -1) << "the foreign descriptor was closed";
        std::vector<char> after(pattern.size(), 0);
        ASSERT_EQ(pread(file.fd, after.data(), after.size(), 0),
                  static_cast<ssize_t>(std::min(size, pattern.size())));
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + std::min(size, pattern.size()),
                               pattern.begin()))
            << "the foreign file was written";
    }
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ConsoleSegment s = ConsoleSegment::open(number(standard).c_str(), kTerminal);
        EXPECT_TRUE(isFresh(s)) << "descriptor " << standard;
    }
    unlink(path.c_str());
    rmdir(dir);
}

// A segment that does not pass the check (segment_layout_test has every field) is replaced by a
// fresh one; the descriptor is the segment's only when it was taken over.
TEST(ConsoleSegment, MismatchedSegmentGivesAFreshOne) {
    const struct {
        const char* what;
        std::function<void(SegmentData&)> spoil;
        std::uint64_t terminal;
        bool takenOver;
    } cases[] = {
        {"valid", [](SegmentData&) {}, kTerminal, true},
        {"another terminal", [](SegmentData&) {}, kTerminal + 1, false},
        {"wrong magic", [](SegmentData& d) { d.magic ^= 1; }, kTerminal, false},
        {"pending input too long", [](SegmentData& d) { d.input.length = 200; }, kTerminal, false},
    };
    for (const auto& c : cases) {
        Handed h;
        h.first.data().screen.at(1, 1).ch = 'Q';
        c.spoil(h.first.data());
        h.first.store();
        ConsoleSegment s = ConsoleSegment::open(number(h.handed.fd).c_str(), c.terminal);
        EXPECT_EQ(s.inherited(), c.takenOver) << c.what;
        EXPECT_EQ(s.data().screen.at(1, 1).ch, c.takenOver ? 'Q' : ' ') << c.what;
        EXPECT_EQ(s.data().terminalId, c.terminal) << c.what;
        EXPECT_EQ(s.descriptor() == h.handed.fd, c.takenOver) << c.what;
        if (s.inherited()) h.handed.fd = -1;  // now owned by the segment
    }
}

}  // namespace
}  // namespace schul
