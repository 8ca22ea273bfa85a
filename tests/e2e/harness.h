// End-to-end test harness: runs a program in a pseudo-terminal and reads its screen back through
// a terminal emulator (libvterm), with the bytes written, the bells, the exit status and the modes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "files.h"
#include "screen.h"

namespace schul::test {
class Emulator;  // libvterm, in tests/support
}  // namespace schul::test

namespace schul::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Generous: a wait ends as soon as its condition holds, and a loaded two-core machine running the
// sanitizer build in parallel is slow.
inline constexpr milliseconds kDefaultTimeout{30000};

// Key sequences an xterm sends, for tests that just need "the F10 key".
namespace xterm {
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
}  // namespace xterm

using test::TempDir;

// A colour as the terminal holds it, before it is mapped to the PC palette.
struct TermColour {
    enum class Kind { standard, ansi16, palette256, rgb } kind = Kind::standard;
    int index = 0;                              // ansi16 0..15, palette256 16..255
    std::uint8_t red = 0, green = 0, blue = 0;  // rgb
    friend bool operator==(const TermColour&, const TermColour&) = default;
};

// PC colour 0..15 of a terminal colour: ANSI indices in PC order, RGB and palette entries 16..255
// as the nearest VGA colour. The terminal's own default colours count as 7 (fg) and 0 (bg).
int pcColour(const TermColour& colour, bool foreground);
// The VGA palette entry of a PC colour as 0xRRGGBB.
std::uint32_t vgaRgb(int pcColour);

struct TermCell {
    std::string utf8 = " ";  // the glyph (a blank where nothing was written)
    char32_t codePoint = U' ';
    int cp437 = ' ';  // its code page 437 byte, -1 where code page 437 has no such character
    int width = 1;
    int fg = 7, bg = 0;  // PC colours as shown, reverse video applied
    bool blink = false, bold = false, reverse = false;
    TermColour rawFg, rawBg;
};

// A snapshot of what the terminal shows. Rows and columns are 1-based.
struct Screen {
    int rows = 0, cols = 0;
    std::vector<TermCell> cells;  // row-major
    int cursorRow = 1, cursorCol = 1;
    bool cursorVisible = true;
    bool penIsDefault = true;  // the pen for the next text: default colours, no attributes

    const TermCell& at(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }
    // One row as UTF-8, trailing blanks dropped.
    std::string rowText(int row) const;
    // All rows, each followed by a line end.
    std::string text() const;
    bool contains(std::string_view utf8) const;
    // Rows 1..25 and columns 1..80 as the PC screen they show (what lies outside is dropped, what
    // the terminal lacks stays blank), with the cursor where it stands.
    ScreenModel toModel() const;
    // toModel() in the text form of the golden fixtures.
    std::string dump() const;
    // Whether any cell outside rows 1..25 / columns 1..80 holds a glyph or a colour.
    bool anythingOutsidePcScreen() const;
};

struct ExitStatus {
    bool exited = false;  // false: ended by a signal
    int code = 0;         // the exit code, or the signal number
    static ExitStatus withCode(int code) { return {true, code}; }
    static ExitStatus bySignal(int sig) { return {false, sig}; }
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
void PrintTo(const ExitStatus& status, std::ostream* os);

// The terminal modes in a comparable text form ("iflag=... oflag=... cflag=... lflag=... cc=...").
std::string modesText(const termios& modes);

struct Options {
    int rows = 25, cols = 80;
    std::string term = "xterm-256color";
    std::string colorterm;  // empty: COLORTERM is not set
    std::string locale = "C.UTF-8";
    std::filesystem::path cwd;  // empty: a temporary directory of the terminal's own
    // More environment, after the defaults: "NAME=value" sets, "NAME" removes (the defaults are
    // PATH, HOME, TERM, COLORTERM, LANG, LC_ALL and SCHULPROG_SOUND=bell).
    std::vector<std::string> env;
    // Answer the program's queries (cursor position, device attributes) as a terminal does.
    bool answerQueries = true;
    // The terminal's own output processing (a line feed sent as CR LF): off, as a program in raw
    // mode has it, for writers such as cat that set no modes of their own.
    bool outputProcessing = true;
};

// A bell the program rang, with the time it was read from the terminal.
struct Bell {
    Clock::time_point at;
};

class Terminal {
public:
    explicit Terminal(Options options = {});
    ~Terminal();  // kills what still runs (the whole process group) and cleans up
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Starts the program: argv[0] is the path of the file to run (a relative one is taken from
    // the current directory of the test, not the program's). Throws std::runtime_error when it
    // cannot be executed.
    void start(const std::vector<std::string>& argv);
    // Waits until the program has put the terminal into raw mode (no line editing, no echo), so
    // that what is sent from now on reaches it as keys.
    ::testing::AssertionResult waitForRawMode(milliseconds timeout = kDefaultTimeout);

    void send(std::string_view bytes);
    void resize(int rows, int cols);
    void signal(int sig);
    // Closes the terminal, as when its window is closed: the program gets a hangup.
    void hangUp();

    Screen screen() const;
    // Waits until the screen satisfies `condition`; on timeout the failure shows the screen.
    ::testing::AssertionResult waitFor(const std::function<bool(const Screen&)>& condition,
                                       milliseconds timeout = kDefaultTimeout,
                                       std::string_view what = "the condition");
    ::testing::AssertionResult waitForText(std::string_view utf8,
                                           milliseconds timeout = kDefaultTimeout);
    ::testing::AssertionResult waitForRow(int row, std::string_view utf8,
                                          milliseconds timeout = kDefaultTimeout);
    // Waits until Screen::dump() equals `expected`; on timeout the failure shows both.
    ::testing::AssertionResult waitForDump(const std::string& expected,
                                           milliseconds timeout = kDefaultTimeout);
    ::testing::AssertionResult waitForBells(int count, milliseconds timeout = kDefaultTimeout);
    // Waits for `period` and says whether the program wrote nothing meanwhile.
    bool staysQuiet(milliseconds period);

    // Waits for the program's end and reads what it wrote up to then; nullopt on timeout.
    std::optional<ExitStatus> wait(milliseconds timeout = kDefaultTimeout);
    bool running();

    // Everything the program wrote so far, and when the last of it was read from the terminal.
    std::string output() const;
    Clock::time_point lastOutputAt() const;
    std::vector<Bell> bells() const;
    // Rows pushed off the top of the terminal by scrolling.
    int linesScrolledOff() const;
    bool alternateScreenUsed() const;

    // The started program's process id (-1 before start), for readings from /proc.
    pid_t pid() const { return pid_; }

    termios modesAtStart() const { return startModes_; }
    termios modes() const;  // now
    const std::filesystem::path& cwd() const { return cwd_; }

private:
    void readLoop();
    void stopReader();
    bool writeAll(std::string_view bytes);  // false when the terminal refused them
    bool reap(bool block);

    Options options_;
    std::optional<TempDir> ownDir_;
    std::filesystem::path cwd_;
    int master_ = -1, slave_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    termios startModes_{};
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;

    mutable std::mutex mutex_;  // guards the emulator and what the reader records
    std::mutex writeMutex_;     // keeps keys and query answers whole on the way in
    std::condition_variable changed_;
    std::unique_ptr<test::Emulator> emulator_;
    std::vector<Bell> bells_;
    std::string output_;
    Clock::time_point lastOutput_{};
    std::thread reader_;
};

// The terminal as the program found it: its modes, the cursor shown, colours reset.
void expectHandedBack(const Terminal& term);

}  // namespace schul::e2e
