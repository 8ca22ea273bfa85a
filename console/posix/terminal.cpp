// The console on a POSIX terminal: the platform that composes the terminal guard, the console
// segment, the display, the keyboard, the tone player and the launcher.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "capabilities.h"
#include "command_line.h"
#include "descriptors.h"
#include "display.h"
#include "keyboard.h"
#include "keys.h"
#include "launch.h"
#include "native_platform.h"
#include "open_platform.h"
#include "refused_end.h"
#include "results_folder.h"
#include "segment.h"
#include "site_folder.h"
#include "small_files.h"
#include "sound.h"
#include "terminfo.h"
#include "tty.h"

namespace schul {
namespace {

constexpr int kKeyboard = STDIN_FILENO;
constexpr int kDisplay = STDOUT_FILENO;
// The exit status when the terminal goes away under the program (end of input, read error).
constexpr int kTerminalLostStatus = 1;

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

bool inputWaits(int fd) {
    pollfd keyboard{fd, POLLIN, 0};
    return poll(&keyboard, 1, 0) > 0 && (keyboard.revents & POLLIN) != 0;
}

// Keys that wait while the terminal is in its own modes with echo have been echoed by it.
bool echoedKeysMayWait(const TerminalGuard& guard) {
    return (guard.savedModes().c_lflag & ECHO) && inputWaits(kKeyboard);
}

// The guard's signals, as the wait for a child sees them.
class GuardWatch final : public ChildWatch {
public:
    explicit GuardWatch(TerminalGuard& guard) : guard_(guard) {}
    int descriptor() const override { return guard_.signalDescriptor(); }
    Events take() override {
        const bool continued = guard_.takeSignals().continued;
        return {guard_.takeSignalToPassOn(), continued};
    }
    int terminal() const override { return kKeyboard; }

private:
    TerminalGuard& guard_;
};

// The key wait's and the hand-over's order are the core's (NativePlatform); this edge gives their
// steps.
class TerminalPlatform final : public NativePlatform {
public:
    // Takes the terminal that `guard` has put into raw mode, whose terminfo entry is `entry`.
    TerminalPlatform(std::unique_ptr<TerminalGuard> guard, TerminfoEntry entry, const char* argv0);
    ~TerminalPlatform() override;

    void beep() override { tones().beep(); }
    void finishTones() override {
        if (tones_) tones_->finish();
    }
    TimeOfDay timeOfDay() override;
    CalendarDate today() override;
    std::int64_t steadyMilliseconds() override;
    ResultsFolder& resultsFolder() override { return results_; }
    std::optional<DataFile> readDataFile(std::string_view name) override;

private:
    TonePlayer& tones();

    // The key wait's steps.
    bool takeInChanges() override;
    bool tooSmall() const override { return display_.tooSmall(); }
    std::optional<std::string> takeKey() override { return keyboard_.take(); }
    bool inputLost() const override { return keyboard_.lost(); }
    [[noreturn]] void endOnLostInput() override;
    void sleep(bool forKeys, int limitMs) override {
        keyboard_.wait(guard_->signalDescriptor(), forKeys, limitMs);
    }

    // The picture's steps.
    void paint() override { display_.show(screen()); }
    void clearOnHandBack(bool clear) override { guard_->setClearOnRestore(clear); }

    // The hand-over's steps.
    SegmentData& segment() override { return segment_.data(); }
    void storeSegment() override { segment_.store(); }
    void reloadSegment() override { segment_.reload(); }
    void handTerminalTo(HandedTo next) override;
    void takeTerminalBack() override;
    void forgetColoursAndCursor() override { display_.forgetColoursAndCursor(); }
    void forgetPicture() override { display_.repaintAll(); }
    void pictureAfterChild(ChildLeft left) override { display_.afterChild(screen(), left); }
    void leaveLineToShell() override { display_.leaveLineToShell(); }
    void stopTones() override { tones_.reset(); }
    LaunchError replaceBy(std::string_view file) override {
        return execProgramFile(file, kSiteFolder, selfDir_);
    }
    ChildEnd runChild(std::string_view command) override;
    [[noreturn]] void endProcess(int status) override { std::exit(status); }
    [[noreturn]] void endBySignal(int signal) override;
    void keepOnlyTheSegmentForTheNext() override { closeOnExecAllBut(segment_.descriptor()); }
    void forgetSignalsOfTheChild() override { guard_->takeSignals(); }
    bool echoedKeysWait() override { return echoedKeysMayWait(*guard_); }
    bool endsLikeF10(int signal) const override { return schul::endsLikeF10(signal); }

    std::unique_ptr<TerminalGuard> guard_;
    const bool typedWhileCooked_;  // input waited when raw mode was set
    ConsoleSegment segment_;
    Display display_;
    Keyboard keyboard_;
    const std::string selfDir_;
    std::unique_ptr<TonePlayer> tones_;
    PosixResultsFolder results_{resultsFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                                envOr("HOME", "")};
};

TerminalPlatform::TerminalPlatform(std::unique_ptr<TerminalGuard> guard, TerminfoEntry entry,
                                   const char* argv0)
    : guard_(std::move(guard)),
      typedWhileCooked_(echoedKeysMayWait(*guard_)),
      segment_(ConsoleSegment::open(std::getenv(kSegmentVariable), terminalIdentity(kDisplay))),
      display_(kDisplay, segment_.data().shown,
               terminalTraits(envOr("TERM", ""), envOr("COLORTERM", ""), entry)),
      keyboard_(kKeyboard, std::move(entry.keys), segment_.data().input,
                escapeDelayMs(std::getenv("ESCDELAY"))),
      selfDir_(ownDirectory(argv0)) {
    setenv(kSegmentVariable, std::to_string(segment_.descriptor()).c_str(), 1);
    if (!endsToTheShell(segment_.data())) endWithParent();
    handOver().start(typedWhileCooked_);
}

TerminalPlatform::~TerminalPlatform() {
    if (guard_->owner() == TerminalOwner::program) handOver().leave();
}

// Resizing and resuming paint everything again; resuming also takes raw mode again.
bool TerminalPlatform::takeInChanges() {
    const SignalEvents events = guard_->takeSignals();
    if (events.resized) display_.readSize();
    if (events.continued && guard_->owner() == TerminalOwner::program) takeTerminalBack();
    return events.resized || events.continued;
}

// The tone player starts with the first tone: nothing of it is on the way to the first picture.
TonePlayer& TerminalPlatform::tones() {
    if (!tones_)
        tones_ = openTonePlayer(std::getenv("SCHULPROG_SOUND"), [this] { display_.bell(); });
    return *tones_;
}

TimeOfDay TerminalPlatform::timeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<double>(now.tv_nsec) / 1e9};
}

CalendarDate TerminalPlatform::today() {
    const std::time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::int64_t TerminalPlatform::steadyMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::optional<DataFile> TerminalPlatform::readDataFile(std::string_view name) {
    return firstDataFile({kSiteFolder, selfDir_}, name, '/', [](const std::string& path) {
        return readSmallFile(path, DataFile::kMostBytes);
    });
}

void TerminalPlatform::handTerminalTo(HandedTo next) {
    display_.handOver();
    guard_->handOver(next == HandedTo::child ? TerminalOwner::child : TerminalOwner::nobody);
}

void TerminalPlatform::takeTerminalBack() {
    guard_->enterRaw();
    display_.takeOver();
}

ChildEnd TerminalPlatform::runChild(std::string_view command) {
    GuardWatch watch(*guard_);
    const ChildOutcome outcome = runShellCommand(command, selfDir_, kShell, &watch);
    const int ending = outcome.passedOn != 0 ? outcome.passedOn : outcome.interruptedBy;
    return {outcome.error, ending, outcome.killed};
}

// The interrupt and the quit came from the terminal to the child's process group; had the child
// been in this program's group, they would have reached all of it (a script that started the
// menu, say), so they go to all of it now. Any other signal was this program's alone.
void TerminalPlatform::endBySignal(int sig) {
    signal(sig, SIG_DFL);
    if (sig == SIGINT || sig == SIGQUIT)
        kill(0, sig);
    else
        raise(sig);
    _exit(128 + sig);
}

// End of input or a read error: the terminal is gone. Nothing can be shown any more; waiting
// tones are not waited for.
void TerminalPlatform::endOnLostInput() {
    guard_->handOver(TerminalOwner::nobody);
    _exit(kTerminalLostStatus);
}

}  // namespace

Lookup lookUpProgramFile(std::string_view name, const char* argv0) {
    return lookUpProgramFile(
        name, kSiteFolder, ownDirectory(argv0),
        access("/proc/self/exe", R_OK) == 0 ? "/proc/self/exe" : (argv0 ? argv0 : ""));
}

std::string lookUpCommand(std::string_view name, const char* argv0) {
    return lookUpCommand(name, ownDirectory(argv0));
}

std::unique_ptr<Platform> openPlatform(const char* argv0) {
    openClosedStandardStreams();
    endUncaughtExceptionsWithAMessage(argv0);
    if (!isatty(kKeyboard) || !isatty(kDisplay)) endRefused(argv0, Shortage::terminal);
    try {
        // The entry is read before raw mode is set, with the guard's handlers in place: whatever
        // reading it does, the terminal stays as it was found.
        auto guard = std::make_unique<TerminalGuard>(kKeyboard, kDisplay);
        TerminfoEntry entry = readTerminfo(std::getenv("TERM"));
        guard->enterRaw();
        return std::make_unique<TerminalPlatform>(std::move(guard), std::move(entry), argv0);
    } catch (...) {
        endRefusedByCaughtException(argv0);  // the guard has restored the terminal
    }
}

}  // namespace schul
