// The console on the real terminal: the platform that puts the renderer, the key reader, the
// tone player and the launcher together over the console segment and the terminal guard.
#include "terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <string>

#include "capabilities.h"
#include "keyreader.h"
#include "keys.h"
#include "launch.h"
#include "render.h"
#include "segment.h"
#include "tone.h"
#include "tty.h"

namespace schul {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeyboard = STDIN_FILENO;
constexpr int kDisplay = STDOUT_FILENO;
// The exit status when the terminal goes away under the program (end of input, read error).
constexpr int kTerminalLostStatus = 1;

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

bool inputWaits() {
    pollfd keyboard{kKeyboard, POLLIN, 0};
    return poll(&keyboard, 1, 0) > 0;
}

class TerminalPlatform final : public Platform {
public:
    // Takes the terminal that `guard` has put into raw mode.
    TerminalPlatform(std::unique_ptr<TerminalGuard> guard, const char* argv0);
    ~TerminalPlatform() override;

    ScreenModel& screen() override { return segment_.data().screen; }
    std::string pollKey() override;
    std::string waitForKey() override;
    void beep() override { tones_->beep(); }
    void finishTones() override { tones_->finish(); }
    TimeOfDay timeOfDay() override;
    LaunchError replaceProgram(std::string_view file) override;
    LaunchError runCommand(std::string_view command) override;
    [[noreturn]] void exitProgram(int status) override;

private:
    ShownScreen& shown() { return segment_.data().shown; }
    void flush();
    void writeOut(std::string_view bytes);
    void handOverTerminal(TerminalOwner next);
    void takeTerminalBack();
    void takeOverDisplay();
    void readSize();
    void takeInput(int timeoutMs);
    void readKeyboard();
    void handleSignals();
    void startEscapeWait();
    int escapeWaitLeftMs() const;
    [[noreturn]] void endOnLostTerminal();

    std::unique_ptr<TerminalGuard> guard_;
    const bool typedWhileCooked_;  // input waited when raw mode was set
    ConsoleSegment segment_;
    std::string term_ = envOr("TERM", "");
    TerminalTraits traits_;
    RenderRequest request_;
    KeyDecoder decoder_;
    KeyReader reader_;
    const int escapeDelayMs_;
    Clock::time_point escapeDeadline_{};
    const std::string selfDir_;
    std::mutex output_;  // the renderer's flush and the tone thread's bell take turns
    std::string pending_;
    // What the model held when a program not of the suite handed the terminal back: what that
    // program left on the terminal stands until the model changes, which then repaints it all.
    std::optional<ScreenModel> beforeForeignOutput_;
    std::unique_ptr<TonePlayer> tones_;
};

TerminalPlatform::TerminalPlatform(std::unique_ptr<TerminalGuard> guard, const char* argv0)
    : guard_(std::move(guard)),
      typedWhileCooked_((guard_->savedModes().c_lflag & ECHO) && inputWaits()),
      segment_(ConsoleSegment::open(std::getenv(kSegmentVariable), terminalIdentity(kDisplay))),
      traits_(terminalTraits(term_, envOr("COLORTERM", ""), kDisplay)),
      decoder_(terminfoKeys(term_.empty() ? nullptr : term_.c_str())),
      reader_(decoder_, segment_.data().keys, segment_.data().input),
      escapeDelayMs_(escapeDelayMs(std::getenv("ESCDELAY"))),
      selfDir_(ownDirectory(argv0)) {
    setenv(kSegmentVariable, std::to_string(segment_.descriptor()).c_str(), 1);

    // A new program starts in 7 on 0; screen, cursor and waiting keys are as the segment has
    // them. Keys typed before raw mode was set have been echoed on the terminal.
    ScreenModel& model = screen();
    model.colours = kLightGreyOnBlack;
    ShownScreen& picture = shown();
    picture.sgrKnown = false;
    picture.cursorVisible = true;
    if (typedWhileCooked_) picture.valid = false;
    takeOverDisplay();
    readSize();
    if (reader_.awaitingMore()) startEscapeWait();

    tones_ =
        std::make_unique<TonePlayer>(std::getenv("SCHULPROG_SOUND"), [this] { writeOut("\a"); });
}

TerminalPlatform::~TerminalPlatform() {
    if (guard_->owner() != TerminalOwner::program) return;
    flush();
    handOverTerminal(TerminalOwner::nobody);
}

void TerminalPlatform::writeOut(std::string_view bytes) {
    std::lock_guard lock(output_);
    while (!bytes.empty()) {
        const ssize_t written = write(kDisplay, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd display{kDisplay, POLLOUT, 0};
            poll(&display, 1, -1);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the terminal is gone; the key reader will end the program
        }
    }
}

void TerminalPlatform::flush() {
    if (beforeForeignOutput_ &&
        std::memcmp(beforeForeignOutput_->cells, screen().cells, sizeof screen().cells) != 0) {
        shown().valid = false;
        beforeForeignOutput_.reset();
    }
    pending_.clear();
    render(screen(), shown(), traits_, request_, pending_);
    writeOut(pending_);
}

// Colours reset and the cursor shown at the program's position, the modes as they were found.
void TerminalPlatform::handOverTerminal(TerminalOwner next) {
    pending_.clear();
    renderHandOver(shown(), pending_);
    writeOut(pending_);
    guard_->handOver(next);
}

void TerminalPlatform::takeTerminalBack() {
    guard_->enterRaw();
    takeOverDisplay();
}

// Whoever had the terminal may have left a scrolling region set, and the cursor anywhere.
void TerminalPlatform::takeOverDisplay() {
    pending_.clear();
    renderTakeOver(shown(), pending_);
    writeOut(pending_);
}

void TerminalPlatform::readSize() {
    winsize size{};
    const bool known =
        ioctl(kDisplay, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
    request_.terminalRows = known ? size.ws_row : kScreenRows;
    request_.terminalCols = known ? size.ws_col : kScreenCols;
    request_.cursorVisible = false;
}

void TerminalPlatform::startEscapeWait() {
    escapeDeadline_ = Clock::now() + std::chrono::milliseconds(escapeDelayMs_);
}

int TerminalPlatform::escapeWaitLeftMs() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Resizing and resuming paint everything again; resuming also takes raw mode again.
void TerminalPlatform::handleSignals() {
    const SignalEvents events = guard_->takeSignals();
    if (!events.resized && !events.continued) return;
    if (events.resized) readSize();
    if (events.continued && guard_->owner() == TerminalOwner::program) takeTerminalBack();
    shown().valid = false;
    flush();
}

void TerminalPlatform::readKeyboard() {
    char bytes[512];
    const std::size_t wanted = std::min(reader_.room(), sizeof bytes);
    if (wanted == 0) return;
    const ssize_t got = read(kKeyboard, bytes, wanted);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) endOnLostTerminal();
    reader_.feed({bytes, static_cast<std::size_t>(got)});
    if (reader_.awaitingMore()) startEscapeWait();
}

// Waits up to `timeoutMs` (-1: without end) for keyboard input or a signal, and takes what came.
// A full keyboard buffer leaves the input in the terminal's queue.
void TerminalPlatform::takeInput(int timeoutMs) {
    pollfd watched[2] = {{reader_.room() > 0 ? kKeyboard : -1, POLLIN, 0},
                         {guard_->signalDescriptor(), POLLIN, 0}};
    if (poll(watched, 2, timeoutMs) < 0) {
        if (errno == EINTR) return;
        endOnLostTerminal();
    }
    // Also when only input came: a signal may have arrived as poll returned.
    handleSignals();
    if (watched[0].revents != 0) readKeyboard();
}

std::string TerminalPlatform::pollKey() {
    flush();
    takeInput(0);
    if (reader_.awaitingMore() && escapeWaitLeftMs() == 0) reader_.timeOut();
    return segment_.data().keys.pop().value_or("");
}

std::string TerminalPlatform::waitForKey() {
    flush();
    for (;;) {
        if (auto key = segment_.data().keys.pop()) return *key;
        if (!reader_.awaitingMore()) {
            takeInput(-1);
        } else if (const int left = escapeWaitLeftMs(); left > 0) {
            takeInput(left);
        } else {
            reader_.timeOut();
        }
    }
}

TimeOfDay TerminalPlatform::timeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<double>(now.tv_nsec) / 1e9};
}

LaunchError TerminalPlatform::replaceProgram(std::string_view file) {
    flush();
    handOverTerminal(TerminalOwner::nobody);
    const LaunchError error = execProgramFile(file, selfDir_);
    takeTerminalBack();
    return error;
}

// The child owns screen and keyboard while it runs. Afterwards the terminal shows what the child
// left, and nothing of it is painted over: a program of the suite recorded its picture in the
// segment; a foreign one leaves the model's cells as they were and the picture unknown, which is
// kept as it is. Only where the cursor stands and which colours are set is no longer known.
LaunchError TerminalPlatform::runCommand(std::string_view command) {
    flush();
    const std::uint32_t startsBefore = segment_.data().programStarts;
    handOverTerminal(TerminalOwner::child);
    const LaunchError error = runShellCommand(command, selfDir_);
    guard_->takeSignals();  // stops and resizes meanwhile were the child's to handle
    takeTerminalBack();
    readSize();
    ShownScreen& picture = shown();
    picture.cursorRow = 0;
    picture.sgrKnown = false;
    picture.cursorVisible = true;
    // Keys typed since the child handed the terminal back have been echoed; after a program of
    // the suite the model is the picture, so painting it again only wipes the echo.
    const bool suiteChild = segment_.data().programStarts != startsBefore;
    if (suiteChild && (guard_->savedModes().c_lflag & ECHO) && inputWaits()) picture.valid = false;
    if (!suiteChild) beforeForeignOutput_ = screen();
    if (reader_.awaitingMore()) startEscapeWait();
    return error;
}

void TerminalPlatform::exitProgram(int status) {
    flush();
    handOverTerminal(TerminalOwner::nobody);
    tones_.reset();
    std::exit(status);
}

// End of input or a read error: the terminal is gone. Nothing can be shown any more; waiting
// tones are not waited for.
void TerminalPlatform::endOnLostTerminal() {
    guard_->handOver(TerminalOwner::nobody);
    _exit(kTerminalLostStatus);
}

std::string programName(const char* argv0) {
    const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
    return slash != nullptr ? slash + 1 : argv0 != nullptr ? argv0 : "schulprog";
}

}  // namespace

std::unique_ptr<Platform> openTerminal(const char* argv0) {
    if (!isatty(kKeyboard) || !isatty(kDisplay)) {
        std::fprintf(stderr, "%s: Standardeingabe und -ausgabe müssen ein Terminal sein\n",
                     programName(argv0).c_str());
        std::exit(1);
    }
    try {
        // Raw mode first, so that as few keys as possible meet the terminal's own line editing.
        auto guard = std::make_unique<TerminalGuard>(kKeyboard, kDisplay);
        guard->enterRaw();
        return std::make_unique<TerminalPlatform>(std::move(guard), argv0);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", programName(argv0).c_str(), failure.what());
        std::exit(1);
    }
}

}  // namespace schul
