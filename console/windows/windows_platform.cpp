// The console in Windows: the platform that composes the console guard, the console segment,
// the display, the keyboard, the tone player and the launcher.
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "command_line.h"
#include "console_guard.h"
#include "display.h"
#include "keyboard.h"
#include "launch.h"
#include "native_platform.h"
#include "open_platform.h"
#include "results_folder.h"
#include "segment.h"
#include "site_folder.h"
#include "small_files.h"
#include "sound.h"
#include "wide_text.h"

namespace schul {
namespace {

// The exit code when the console goes away under the program.
constexpr int kConsoleLostStatus = 1;
// A child that ends this soon after a Ctrl-C that reached this program too counts as ended by
// it, whatever its exit code: a command interpreter ended by Ctrl-C does not always pass on the
// code (wine's gives 0), and a child that catches Ctrl-C and goes on runs longer than that.
constexpr DWORD kInterruptedChildWindowMs = 1000;

HANDLE inputHandle() {
    return GetStdHandle(STD_INPUT_HANDLE);
}
HANDLE outputHandle() {
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

// The key wait's and the hand-over's order are the core's (NativePlatform); this edge gives their
// steps.
class WindowsPlatform final : public NativePlatform {
public:
    // Takes the console that `guard` has saved the modes of.
    WindowsPlatform(std::unique_ptr<ConsoleGuard> guard);
    ~WindowsPlatform() override;

    void beep() override { tones_->beep(); }
    void finishTones() override { tones_->finish(); }
    TimeOfDay timeOfDay() override;
    CalendarDate today() override;
    std::int64_t steadyMilliseconds() override { return static_cast<std::int64_t>(GetTickCount64()); }
    ResultsFolder& resultsFolder() override { return results_; }
    std::optional<DataFile> readDataFile(std::string_view name) override;

private:
    // The key wait's steps. The console has no signals: a resize is read off the console.
    bool takeInChanges() override { return display_.readSize(); }
    bool tooSmall() const override { return display_.tooSmall(); }
    std::optional<std::string> takeKey() override { return keyboard_.take(); }
    bool inputLost() const override { return keyboard_.lost(); }
    [[noreturn]] void endOnLostInput() override;
    void sleep(bool forKeys, int limitMs) override {
        keyboard_.wait(forKeys, limitMs < 0 ? INFINITE : static_cast<DWORD>(limitMs));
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
    LaunchError replaceBy(std::string_view file) override;
    ChildEnd runChild(std::string_view command) override;
    [[noreturn]] void endProcess(int status) override { std::exit(status); }
    [[noreturn]] void endBySignal(int) override { ExitProcess(kInterruptedExitCode); }
    // The console's only ending signal is Ctrl-C (or Ctrl-Break).
    bool endsLikeF10(int) const override { return true; }

    std::unique_ptr<ConsoleGuard> guard_;
    ConsoleSegment segment_;
    const DisplayRoute route_;
    Display display_;
    Keyboard keyboard_;
    const std::string selfDir_ = ownDirectory();
    const std::string siteDir_ = expandedFolder(kSiteFolder);
    Beeper beeper_;
    std::unique_ptr<TonePlayer> tones_;
    WindowsResultsFolder results_;
};

WindowsPlatform::WindowsPlatform(std::unique_ptr<ConsoleGuard> guard)
    : guard_(std::move(guard)),
      segment_(ConsoleSegment::open(std::getenv(kSegmentVariable), consoleIdentity())),
      route_(chooseRoute(outputHandle(), guard_->foundOutputMode())),
      display_(outputHandle(), segment_.data().shown, route_, guard_->outputLock()),
      keyboard_(inputHandle()),
      tones_(openTonePlayer(std::getenv("SCHULPROG_SOUND"), beeper_)) {
    const std::string handle = segment_.handleText();
    SetEnvironmentVariableA(kSegmentVariable, handle.c_str());
    handOver().start(false);
}

WindowsPlatform::~WindowsPlatform() {
    if (guard_->owner() == ConsoleOwner::program) handOver().leave();
}

TimeOfDay WindowsPlatform::timeOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 1000.0};
}

CalendarDate WindowsPlatform::today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

std::optional<DataFile> WindowsPlatform::readDataFile(std::string_view name) {
    return firstDataFile({siteDir_, selfDir_}, name, '\\', [](const std::string& path) {
        return readSmallFile(path, DataFile::kMostBytes);
    });
}

void WindowsPlatform::handTerminalTo(HandedTo next) {
    display_.handOver();
    guard_->handOver(next == HandedTo::child ? ConsoleOwner::child : ConsoleOwner::nobody);
}

void WindowsPlatform::takeTerminalBack() {
    guard_->take(outputModeFor(route_, guard_->foundOutputMode()));
    display_.takeOver();
}

// Windows has no exec: the successor runs as a child; this program waits for it without touching
// the console and ends with its exit code, as if it had become it.
LaunchError WindowsPlatform::replaceBy(std::string_view file) {
    ChildProcess successor;
    const LaunchError error = startProgramFile(file, siteDir_, selfDir_, successor);
    if (error == 0) ExitProcess(successor.wait());
    return error;
}

// A child that ends soon after a Ctrl-C that reached this program too counts as ended by it: a
// command interpreter ended by Ctrl-C does not always pass on the code (wine's gives 0).
ChildEnd WindowsPlatform::runChild(std::string_view command) {
    const ChildOutcome outcome = runInterpreterCommand(command, selfDir_);
    const bool interrupted =
        outcome.interrupted || guard_->interruptedWhileChildRan(kInterruptedChildWindowMs);
    return {outcome.error, interrupted ? SIGINT : 0};
}

// Reading the console failed: it is gone. Nothing can be shown any more; waiting tones are not
// waited for.
void WindowsPlatform::endOnLostInput() {
    guard_->handOver(ConsoleOwner::nobody);
    ExitProcess(kConsoleLostStatus);
}

std::string programName(const char* argv0) {
    std::string name = argv0 != nullptr ? argv0 : "schulprog";
    const auto separator = name.find_last_of("\\/");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    if (name.size() > 4 && name.ends_with(".exe")) name.resize(name.size() - 4);
    return name;
}

// A line on standard error: through the console where that is one (so that umlauts show in its
// code page), else as UTF-8.
void complain(const std::string& line) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(error, &mode)) {
        const std::wstring text = widened(line + "\r\n");
        WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

Lookup lookUpProgramFile(std::string_view name, const char*) {
    return lookUpProgramFile(name, expandedFolder(kSiteFolder), ownDirectory());
}

std::string lookUpCommand(std::string_view name, const char*) {
    return lookUpCommand(name, ownDirectory());
}

std::unique_ptr<Platform> openPlatform(const char* argv0) {
    // The console takes UTF-16: the message is in the user's language, in any character set.
    const bool german = prefersGerman(environmentLocale());
    if (!isConsole(inputHandle()) || !isConsole(outputHandle())) {
        complain(programName(argv0) + ": " +
                 (german ? "Standardeingabe und -ausgabe müssen eine Konsole sein"
                         : "standard input and output must be a console"));
        std::exit(1);
    }
    try {
        auto guard = std::make_unique<ConsoleGuard>(inputHandle(), outputHandle());
        return std::make_unique<WindowsPlatform>(std::move(guard));
    } catch (const std::exception& failure) {
        complain(programName(argv0) + ": " +
                 (german ? "die Konsole lässt sich nicht übernehmen"
                         : "the console cannot be taken over") +
                 " (" + failure.what() + ")");
        std::exit(1);
    }
}

}  // namespace schul
