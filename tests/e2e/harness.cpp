// The pseudo-terminal harness: the child in its own session on the pty, a reader thread that pumps
// the master side into libvterm, and snapshots of the emulated screen in PC terms.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "cp437.h"
#include "headless.h"
#include "palette_reference.h"
#include "vterm_screen.h"

namespace schul::e2e {

// ---------------------------------------------------------------------------------------------
// Colours

namespace {

using test::kVgaRgb;

// Tries the sixteen VGA colours and keeps the one with the smallest sum of squared channel
// differences. The strict comparison lets the lower index win a tie.
int nearestVga(std::uint32_t rgb) {
    const auto channel = [](std::uint32_t c, int shift) {
        // The shift binds tighter than the mask: channel(0x123456, 8) is 0x1234 & 0xFF, which is
        // 0x34.
        return static_cast<int>(c >> shift & 0xFF);
    };
    int best = 0;
    // Negative means that nothing has been compared yet, so entry 0 is taken whatever its
    // distance.
    long bestDistance = -1;
    for (int pc = 0; pc < 16; ++pc) {
        long distance = 0;
        for (int shift : {16, 8, 0}) {
            const long d = channel(rgb, shift) - channel(kVgaRgb[pc], shift);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            best = pc;
            bestDistance = distance;
        }
    }
    return best;
}

// The nearest VGA colour of each palette entry, worked out once: the screen is read back at every
// change a test waits for, and a search per cell made that slow in 256 colours.
int nearestVgaOfEntry(int index) {
    // Entries 0..15 stay 0 in the table because they are not looked up here: colourOf hands out
    // palette256 only from index 16 on. The index is not checked, so it must stay within 0..255.
    static const std::array<int, 256> kNearest = [] {
        std::array<int, 256> nearest{};
        for (int i = 16; i < 256; ++i) nearest[i] = nearestVga(test::xtermPaletteRgb(i));
        return nearest;
    }();
    return kNearest[index];
}

// The same for RGB colours, remembering the last foreground and the last background asked for:
// neighbouring cells share colours.
int nearestVgaCached(std::uint32_t rgb, bool foreground) {
    struct Last {
        std::uint32_t rgb = 0;
        int pc = 0;  // nearestVga(0)
    };
    // One pair per thread, so snapshots taken on different threads need no lock for it. The
    // initial entry is already a valid answer for black, which is why comparing rgb alone is
    // enough.
    thread_local std::array<Last, 2> last;
    Last& mine = last[foreground ? 1 : 0];
    if (rgb != mine.rgb) mine = {rgb, nearestVga(rgb)};
    return mine.pc;
}

}  // namespace

std::uint32_t vgaRgb(int pc) {
    return kVgaRgb.at(pc);
}

int pcColour(const TermColour& colour, bool foreground) {
    switch (colour.kind) {
        case TermColour::Kind::standard:
            return foreground ? 7 : 0;
        case TermColour::Kind::ansi16:
            // The low three bits go through the table and the bright half keeps its offset: index
            // 9 looks up entry 1 and adds 8.
            return test::kAnsiIndexOfPc[colour.index % 8] + (colour.index >= 8 ? 8 : 0);
        case TermColour::Kind::palette256:
            return nearestVgaOfEntry(colour.index);
        case TermColour::Kind::rgb:
            return nearestVgaCached(
                std::uint32_t{colour.red} << 16 | colour.green << 8 | colour.blue, foreground);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Screens

namespace {

// The code page 437 byte shown as this glyph; the graphic forms of bytes 01..1F included.
int cp437OfGlyph(char32_t cp) {
    // Control codes are no glyphs. Bytes 01..1F are matched below by the symbols they are drawn
    // as, not by their own values.
    if (cp < 0x20) return -1;
    if (const int b = cp437FromUnicode(cp); b >= 0) return b;
    for (int b = 1; b < 0x20; ++b)
        if (kCp437ToUnicode[b] == cp) return b;
    return -1;
}

std::string describe(const Screen& s) {
    std::ostringstream out;
    out << "terminal " << s.rows << "x" << s.cols << ", cursor at " << s.cursorRow << ","
        << s.cursorCol << (s.cursorVisible ? " (visible)" : " (hidden)") << "\n";
    for (int r = 1; r <= s.rows; ++r) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", r);
        out << number << s.rowText(r) << "\n";
    }
    const std::string dump = s.dump();
    // Cuts off what dumpScreen puts before its first "--" line end, as the cursor and size are
    // given above already. The marker has to be in the dump: without it find gives npos and substr
    // throws.
    out << "as a PC screen:\n" << dump.substr(dump.find("--\n"));
    return out.str();
}

}  // namespace

// Joins the glyphs of the row and remembers the length up to the last one that is not a blank.
// That length is in bytes, not columns: the cells "a", " ", "é", " " make five bytes, of which
// four are kept. An entirely blank row gives an empty string.
std::string Screen::rowText(int row) const {
    std::string line;
    std::size_t used = 0;
    for (int c = 1; c <= cols; ++c) {
        line += at(row, c).utf8;
        if (at(row, c).utf8 != " ") used = line.size();
    }
    line.resize(used);
    return line;
}

std::string Screen::text() const {
    std::string all;
    for (int r = 1; r <= rows; ++r) all += rowText(r) + "\n";
    return all;
}

// Searches row by row, so text that wraps onto the next row is not found. Trailing blanks are
// dropped before the search, so a needle ending in a blank fails where only blanks follow in the
// row.
bool Screen::contains(std::string_view utf8) const {
    for (int r = 1; r <= rows; ++r)
        if (rowText(r).find(utf8) != std::string::npos) return true;
    return false;
}

ScreenModel Screen::toModel() const {
    ScreenModel model;
    for (int r = 1; r <= std::min(rows, kScreenRows); ++r) {
        for (int c = 1; c <= std::min(cols, kScreenCols); ++c) {
            const TermCell& cell = at(r, c);
            // A glyph without a code page 437 byte, and likewise the right half of a wide
            // character, becomes byte 0. Bold is left out of the attribute; only the two colours
            // and the blink flag go in.
            model.at(r, c) = {static_cast<std::uint8_t>(cell.cp437 >= 0 ? cell.cp437 : 0),
                              makeAttribute(cell.fg, cell.bg, cell.blink)};
        }
    }
    // A cursor beyond the PC screen is not clamped to its edge; the model then keeps its initial
    // position.
    if (cursorRow <= kScreenRows && cursorCol <= kScreenCols) {
        model.row = static_cast<std::uint8_t>(cursorRow);
        model.col = static_cast<std::uint8_t>(cursorCol);
    }
    return model;
}

std::string Screen::dump() const {
    return dumpScreen(toModel());
}

bool Screen::anythingOutsidePcScreen() const {
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (r <= kScreenRows && c <= kScreenCols) continue;
            const TermCell& cell = at(r, c);
            // The raw colours are compared, not fg and bg: a colour the program set explicitly may
            // map to 7 or 0 as well and would look like the default. Reverse video is asked for
            // separately because it shows on a blank cell with default colours too.
            if (cell.utf8 != " " || cell.rawFg.kind != TermColour::Kind::standard ||
                cell.rawBg.kind != TermColour::Kind::standard || cell.reverse)
                return true;
        }
    }
    return false;
}

void PrintTo(const ExitStatus& status, std::ostream* os) {
    *os << (status.exited ? "exit code " : "signal ") << status.code;
}

std::string modesText(const termios& m) {
    char text[160];
    std::snprintf(text, sizeof text, "iflag=%o oflag=%o cflag=%o lflag=%o ispeed=%u ospeed=%u",
                  m.c_iflag, m.c_oflag, m.c_cflag, m.c_lflag,
                  static_cast<unsigned>(cfgetispeed(&m)), static_cast<unsigned>(cfgetospeed(&m)));
    std::string all = text;
    all += " cc=";
    // The control characters follow in this fixed order, two hex digits each and without
    // separators, so two texts can be compared as whole strings.
    for (int i : {VINTR, VQUIT, VERASE, VKILL, VEOF, VTIME, VMIN, VSTART, VSTOP, VSUSP}) {
        std::snprintf(text, sizeof text, "%02x", m.c_cc[i]);
        all += text;
    }
    return all;
}

// ---------------------------------------------------------------------------------------------
// The emulated screen in PC terms

namespace {

TermColour colourOf(const VTermColor& c) {
    TermColour out;
    // The default flags have to be asked first: libvterm sets them in addition to the colour type,
    // so a default colour also passes for an indexed or an RGB one.
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return out;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        out.index = c.indexed.idx;
        out.kind = out.index < 16 ? TermColour::Kind::ansi16 : TermColour::Kind::palette256;
    } else {
        out.kind = TermColour::Kind::rgb;
        out.red = c.rgb.red;
        out.green = c.rgb.green;
        out.blue = c.rgb.blue;
    }
    return out;
}

// Starts from the blank cell that TermCell's defaults describe. A cell nothing was written to has
// code 0 and keeps that glyph, so only its colours and attributes are filled in.
TermCell cellAt(const test::Emulator& term, int row, int col) {
    const VTermScreenCell vc = term.cell(row, col);
    TermCell cell;
    const char32_t cp = vc.chars[0];
    if (cp == 0xFFFFFFFF) {  // the right half of a wide character
        cell.utf8.clear();
        cell.width = 0;
        cell.cp437 = -1;
    } else if (cp != 0) {
        cell.utf8.clear();
        // Combining marks share the cell with their base character. The list ends at a zero or,
        // when the cell is full, at the array's end, hence both conditions.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i] != 0; ++i)
            appendUtf8(cell.utf8, vc.chars[i]);
        cell.codePoint = cp;
        // A base character with a combining mark has no single byte in the code page, even when
        // the base alone has one.
        cell.cp437 = vc.chars[1] == 0 ? cp437OfGlyph(cp) : -1;
        cell.width = vc.width;
    }
    cell.rawFg = colourOf(vc.fg);
    cell.rawBg = colourOf(vc.bg);
    cell.blink = vc.attrs.blink;
    cell.bold = vc.attrs.bold;
    cell.reverse = vc.attrs.reverse;
    cell.fg = pcColour(cell.rawFg, true);
    cell.bg = pcColour(cell.rawBg, false);
    // Swapped after the mapping, because each default colour maps by its own role: a reversed cell
    // in default colours comes out as 0 on 7. rawFg and rawBg stay as the terminal holds them.
    if (cell.reverse) std::swap(cell.fg, cell.bg);
    return cell;
}

// A colour that was set explicitly counts as not default even if it looks the same. Of the
// attributes only bold, blink and reverse are checked.
bool penIsDefault(const test::Emulator& term) {
    for (VTermAttr flag : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE})
        if (term.pen(flag).boolean) return false;
    return colourOf(term.pen(VTERM_ATTR_FOREGROUND).color).kind == TermColour::Kind::standard &&
           colourOf(term.pen(VTERM_ATTR_BACKGROUND).color).kind == TermColour::Kind::standard;
}

// Reads the emulator that the reader thread feeds, so the caller must hold mutex_; screen() and
// waitFor() do.
Screen snapshotOf(const test::Emulator& term) {
    Screen s;
    s.rows = term.rows();
    s.cols = term.cols();
    s.cells.reserve(static_cast<std::size_t>(s.rows * s.cols));
    // Row by row from 1, the order Screen::at computes its index in: with 80 columns, row 2 column
    // 3 is cell 82.
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) s.cells.push_back(cellAt(term, r, c));
    std::tie(s.cursorRow, s.cursorCol) = term.cursor();
    s.cursorVisible = term.cursorVisible;
    s.penIsDefault = penIsDefault(term);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The terminal

namespace {

// Keeps the harness's pty descriptors out of the started program. A master side left open there
// would keep the terminal alive after hangUp() closes it here. The copies dup2 makes on 0, 1 and 2
// do not carry the flag and survive the exec.
void setCloseOnExec(int fd) {
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// Reads errno, so it must be called directly after the call that failed.
std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + strerror(errno));
}

// Builds the environment from nothing rather than from the test's own, so a test does not depend
// on the machine's settings; only the sanitizer options are passed through.
std::vector<std::string> childEnvironment(const Options& o, const std::filesystem::path& home) {
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                    "HOME=" + home.string(),
                                    "TERM=" + o.term,
                                    "LANG=" + o.locale,
                                    "LC_ALL=" + o.locale,
                                    "SCHULPROG_SOUND=bell"};
    if (!o.colorterm.empty()) env.push_back("COLORTERM=" + o.colorterm);
    // A sanitizer build of a program reads its options from here.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    for (const std::string& entry : o.env) {
        // Each entry first removes what has the same name, so the later one wins. "TERM=vt100"
        // replaces the default TERM, while "TERM" without an equals sign is its own name: it
        // erases the default and adds nothing.
        const std::string name = entry.substr(0, entry.find('='));
        std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
        if (entry.find('=') != std::string::npos) env.push_back(entry);
    }
    return env;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged. The null at the end is what execve takes for the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

// The parameter is moved from here; the body has to read options_.
Terminal::Terminal(Options options) : options_(std::move(options)) {
    if (options_.cwd.empty()) {
        ownDir_.emplace();
        cwd_ = ownDir_->path();
    } else {
        cwd_ = options_.cwd;
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options_.rows);
    size.ws_col = static_cast<unsigned short>(options_.cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw systemError("openpty");
    setCloseOnExec(master_);
    setCloseOnExec(slave_);
    if (!options_.outputProcessing) {
        termios modes{};
        tcgetattr(slave_, &modes);
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(slave_, TCSANOW, &modes);
    }
    // Taken after the output processing was set, so this is the state the program finds and
    // expectHandedBack() compares with.
    tcgetattr(slave_, &startModes_);
    // The reader sleeps in poll without a timeout; a byte in this pipe is how stopReader() wakes
    // it.
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) throw systemError("pipe2");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    emulator_ = std::make_unique<test::Emulator>(options_.rows, options_.cols);
    // Comes last, since readLoop() uses the descriptors and the emulator at once.
    reader_ = std::thread([this] { readLoop(); });
}

// The order matters: the program is ended first, then the reader is joined, and only then are the
// descriptors it polls closed.
Terminal::~Terminal() {
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);  // the program's session: it and anything it started
        // Once a status is recorded the process has been waited for, and a second waitpid would
        // have nothing to collect.
        if (!status_) {
            kill(pid_, SIGKILL);
            reap(true);
        }
    }
    stopReader();
    for (int fd : {master_, slave_, wakeRead_, wakeWrite_})
        if (fd >= 0) close(fd);
}

void Terminal::start(const std::vector<std::string>& argv) {
    if (pid_ > 0) throw std::logic_error("Terminal::start: a program was started already");
    std::vector<std::string> args = argv;
    // Resolved here because the child changes its directory before the exec, which would give a
    // relative path another meaning.
    if (args.at(0).find('/') != std::string::npos)
        args[0] = std::filesystem::absolute(args[0]).string();
    // The strings and pointer lists are completed before the fork, as building them allocates
    // memory and the child must not.
    std::vector<std::string> env = childEnvironment(options_, cwd_);
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    const std::string dir = cwd_.string();

    int report[2];  // the child's errno when exec fails; closed by a successful exec
    if (pipe2(report, O_CLOEXEC) != 0) throw systemError("pipe2");
    pid_ = fork();
    if (pid_ < 0) throw systemError("fork");
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on: other threads of this process may hold locks.
        close(report[0]);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        // Ignored signals stay ignored across an exec, and so does the signal mask. Without this
        // reset the program would inherit what the test process had set. The calls for SIGKILL and
        // SIGSTOP fail, which does not matter.
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int error = 0;
        // Evaluated left to right, stopping at the first failure. setsid has to precede TIOCSCTTY,
        // because only a session leader can take a controlling terminal. It also makes the child's
        // pid its process group id, which the destructor relies on.
        if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) < 0 || dup2(slave_, 0) < 0 ||
            dup2(slave_, 1) < 0 || dup2(slave_, 2) < 0 || chdir(dir.c_str()) < 0) {
            error = errno;
        } else {
            execve(argp[0], argp.data(), envp.data());
            error = errno;
        }
        [[maybe_unused]] auto ignored = write(report[1], &error, sizeof error);
        // Not exit(): that would run the exit handlers and flush the stdio buffers copied from the
        // test process.
        _exit(127);
    }
    // While this process holds the write end, the read below would never see the end of the pipe.
    close(report[1]);
    int error = 0;
    ssize_t got;
    do got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // Nothing read means the exec closed the pipe and the program runs; bytes are the child's
    // errno. The failed child is reaped, but pid_ stays set, so another start() on this Terminal
    // throws.
    if (got > 0) {
        reap(true);
        throw std::runtime_error("cannot start " + argv.at(0) + ": " + strerror(error));
    }
}

::testing::AssertionResult Terminal::waitForRawMode(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    constexpr milliseconds kInterval{5};
    for (;;) {
        const termios now = modes();
        // Both flags must be clear. A mode change wakes nobody, so the modes are polled every 5
        // ms, or sooner when output arrives.
        if (!(now.c_lflag & (ICANON | ECHO))) return ::testing::AssertionSuccess();
        if (Clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "waited " << timeout.count() << " ms for raw mode in vain; the modes are "
                   << modesText(now);
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kInterval);
    }
}

void Terminal::readLoop() {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    char buffer[8192];
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Checked before the master side, so a stop request wins over output still waiting to be
        // read.
        if (fds[1].revents) return;
        if (!fds[0].revents) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;  // the terminal is gone
        std::string answers;
        {
            std::lock_guard lock(mutex_);
            const std::string_view chunk(buffer, static_cast<std::size_t>(n));
            output_ += chunk;
            lastOutput_ = Clock::now();
            const int bellsBefore = emulator_->bells;
            emulator_->feed(chunk);
            // One entry for each bell in the chunk; bells read together share the same time.
            bells_.insert(bells_.end(), emulator_->bells - bellsBefore, Bell{lastOutput_});
            // Fetched even when they are not to be sent, so that unanswered queries do not pile up
            // in the emulator.
            answers = emulator_->takeAnswers();
        }
        changed_.notify_all();
        // Written after mutex_ is released: a write to the pty can block, and the screen must stay
        // readable meanwhile.
        if (options_.answerQueries && !answers.empty()) writeAll(answers);
    }
}

// Does nothing when the reader has been joined already, so the destructor can call it after
// hangUp().
void Terminal::stopReader() {
    if (!reader_.joinable()) return;
    const char stop = 1;
    [[maybe_unused]] auto ignored = write(wakeWrite_, &stop, 1);
    reader_.join();
}

// Called from the test's thread and from the reader. A short write continues with the rest under
// the same lock, and hangUp() takes that lock too, so the descriptor cannot be closed between two
// parts.
bool Terminal::writeAll(std::string_view bytes) {
    std::lock_guard lock(writeMutex_);
    while (!bytes.empty()) {
        if (master_ < 0) return false;
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Terminal::send(std::string_view bytes) {
    if (!writeAll(bytes)) throw systemError("write to the terminal");
}

void Terminal::resize(int rows, int cols) {
    // Held across both steps, so the reader cannot feed output between the emulator's change and
    // the terminal's.
    std::lock_guard lock(mutex_);
    // The emulator first: what the program paints after the resize signal is read at the new size.
    emulator_->resize(rows, cols);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw systemError("TIOCSWINSZ");
}

void Terminal::signal(int sig) {
    // Reaping first records an end that has already happened; the pid of a reaped process may
    // belong to another one. The signal goes to the program alone, not to its group.
    if (pid_ > 0 && !reap(false)) kill(pid_, sig);
}

void Terminal::hangUp() {
    // The reader uses master_ without writeMutex_, so it has to be gone before the descriptor is
    // closed. From here on the screen and the output stay as last read.
    stopReader();
    std::lock_guard lock(writeMutex_);
    close(master_);
    master_ = -1;
}

Screen Terminal::screen() const {
    std::lock_guard lock(mutex_);
    return snapshotOf(*emulator_);
}

::testing::AssertionResult Terminal::waitFor(const std::function<bool(const Screen&)>& condition,
                                             milliseconds timeout, std::string_view what) {
    std::unique_lock lock(mutex_);
    Screen last;
    // Tests the condition at once and again at each wake-up, with mutex_ held. The condition must
    // therefore work on the Screen it is given: calling screen() or output() of this Terminal from
    // it would lock the same mutex twice.
    const bool met = changed_.wait_for(lock, timeout, [&] {
        last = snapshotOf(*emulator_);
        return condition(last);
    });
    if (met) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited " << timeout.count() << " ms for " << what << " in vain; the terminal shows\n"
           << describe(last);
}

::testing::AssertionResult Terminal::waitForText(std::string_view utf8, milliseconds timeout) {
    return waitFor([&](const Screen& s) { return s.contains(utf8); }, timeout,
                   "\"" + std::string(utf8) + "\"");
}

::testing::AssertionResult Terminal::waitForRow(int row, std::string_view utf8,
                                                milliseconds timeout) {
    return waitFor([&](const Screen& s) { return row <= s.rows && s.rowText(row) == utf8; },
                   timeout,
                   "row " + std::to_string(row) + " to read \"" + std::string(utf8) + "\"");
}

::testing::AssertionResult Terminal::waitForDump(const std::string& expected,
                                                 milliseconds timeout) {
    // Keeps the dump of the last check, so the lines reported belong to the same picture as the
    // screen in the message.
    std::string actual;
    const auto result = waitFor(
        [&](const Screen& s) {
            actual = s.dump();
            return actual == expected;
        },
        timeout, "the expected picture");
    if (result) return result;
    std::istringstream want(expected), got(actual);
    std::string differing;
    // Runs until both texts have ended and counts from 1. A line that one side lacks compares as
    // empty, so an additional blank line at the end is not listed.
    for (int line = 1;; ++line) {
        std::string a, b;
        const bool moreWanted = static_cast<bool>(std::getline(want, a));
        const bool moreGot = static_cast<bool>(std::getline(got, b));
        if (!moreWanted && !moreGot) break;
        if (a != b) differing += " " + std::to_string(line);
    }
    return ::testing::AssertionFailure() << result.message() << "\nexpected:\n"
                                         << expected << "\nlines that differ:" << differing;
}

::testing::AssertionResult Terminal::waitForBells(int count, milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Counts all bells since the terminal was created, not since this call; more than asked for is
    // enough.
    if (changed_.wait_for(lock, timeout, [&] { return static_cast<int>(bells_.size()) >= count; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeout.count() << " ms for " << count
                                         << " bells, heard " << bells_.size();
}

bool Terminal::staysQuiet(milliseconds period) {
    std::unique_lock lock(mutex_);
    const std::size_t before = output_.size();
    // The recorded output only grows, so a changed size means new bytes. Returns false as soon as
    // some arrive, without waiting out the period.
    return !changed_.wait_for(lock, period, [&] { return output_.size() != before; });
}

// The one place that collects the child. A process can be waited for once only, so the result is
// kept in status_ and returned from there later. Neither pid_ nor status_ is under a lock: the
// methods that come here belong on one thread.
bool Terminal::reap(bool block) {
    if (status_) return true;
    if (pid_ <= 0) return false;
    int raw = 0;
    pid_t got;
    do got = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got != pid_) return false;
    // Without WUNTRACED, waitpid reports only ends, so what did not exit was killed by a signal:
    // exit(3) gives {true, 3}, a SIGKILL gives {false, 9}.
    status_ = WIFEXITED(raw) ? ExitStatus::withCode(WEXITSTATUS(raw))
                             : ExitStatus::bySignal(WTERMSIG(raw));
    return true;
}

bool Terminal::running() {
    return pid_ > 0 && !reap(false);
}

std::optional<ExitStatus> Terminal::wait(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    constexpr milliseconds kReapInterval{10};
    while (!reap(false)) {
        // Gives up at once when no program was started. After a timeout the program is left
        // running and wait() can be called again.
        if (pid_ <= 0 || Clock::now() >= deadline) return std::nullopt;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kReapInterval);
    }
    // What the program wrote last may still be on its way through the pty: read on until the
    // terminal has been quiet for a moment after the end.
    constexpr milliseconds kQuiet{100};
    const auto ended = Clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        // The end of the program does not end the terminal, since slave_ is still open here, so
        // silence is the only sign. With the end at 50 ms and the last output at 70 ms, the loop
        // leaves at 170 ms. Steady output cannot hold it beyond deadline + kQuiet.
        const auto quietSince = std::max(ended, lastOutput_);
        if (Clock::now() - quietSince >= kQuiet || Clock::now() >= deadline + kQuiet) break;
        changed_.wait_until(lock, quietSince + kQuiet);
    }
    return status_;
}

std::string Terminal::output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

Clock::time_point Terminal::lastOutputAt() const {
    std::lock_guard lock(mutex_);
    return lastOutput_;
}

std::vector<Bell> Terminal::bells() const {
    std::lock_guard lock(mutex_);
    return bells_;
}

int Terminal::linesScrolledOff() const {
    std::lock_guard lock(mutex_);
    return emulator_->scrolledLines;
}

bool Terminal::alternateScreenUsed() const {
    std::lock_guard lock(mutex_);
    return emulator_->altScreenUsed;
}

termios Terminal::modes() const {
    termios now{};
    // Asked through the harness's own slave descriptor, which stays open until the destructor, so
    // the modes can be read after the program has ended.
    tcgetattr(slave_, &now);
    return now;
}

// Call it after wait(), which reads on until the terminal is quiet; the sequences that restore
// cursor and colours are often the last the program writes.
void expectHandedBack(const Terminal& term) {
    const Screen screen = term.screen();
    EXPECT_EQ(modesText(term.modes()), modesText(term.modesAtStart()));
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_TRUE(screen.penIsDefault);
}

}  // namespace schul::e2e
