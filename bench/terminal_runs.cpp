// The terminal benchmarks' shared runs: depths, arguments, timing a picture, the waiting windows.
#include "terminal_runs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace schul::bench {

namespace {

// A picture that hasn't come after ten seconds makes timeSeen return nothing, so one stuck program
// costs a bounded wait and the benchmark goes on.
constexpr std::chrono::milliseconds kPictureTimeout{10000};
// The program counts as waiting once it has written nothing for this long.
constexpr std::chrono::milliseconds kQuietPeriod{100};
// Together with kQuietPeriod this makes the two seconds the header names: 20 tries of 100 ms.
// Changing either constant moves that limit.
constexpr int kQuietTries = 20;
// Before the CPU window opens: time for whatever a program still does after its picture.
constexpr std::chrono::milliseconds kSettleBeforeWindow{500};

// "main 0, thread 2: 1": the switches of each thread between the readings, the main thread first.
std::string switchesByThread(const e2e::Usage& before, const e2e::Usage& after, pid_t pid) {
    std::string text;
    // The main thread counts as number 1, so the increment before use names the first other thread
    // "thread 2". The numbers follow the order of the map and are not thread ids.
    int number = 1;
    for (const auto& [thread, switches] : after.switchesByThread) {
        // A thread missing from the first reading started inside the window, so its whole count
        // belongs to the window. One that ended inside it has no entry in `after` and is not
        // listed.
        const auto earlier = before.switchesByThread.find(thread);
        const long long since =
            switches - (earlier == before.switchesByThread.end() ? 0 : earlier->second);
        const std::string entry =
            thread == pid ? format("main %lld", since) : format("thread %d: %lld", ++number, since);
        // The main thread's entry goes in front whatever its place in the map: "thread 2: 1"
        // followed by "main 0" still gives "main 0, thread 2: 1".
        text = thread == pid ? entry + (text.empty() ? "" : ", " + text)
                             : text + (text.empty() ? "" : ", ") + entry;
    }
    return text;
}

// Clock ticks to seconds by the system's tick rate: at 100 ticks a second, 3 ticks are 0.03 s.
double seconds(long long ticks) {
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The readings as the window opens, and as it closes.
void openWindow(Waiting& w, const e2e::Terminal& terminal, int seconds) {
    w.pid = terminal.pid();
    w.seconds = seconds;
    w.before = e2e::usageOf(w.pid);
}

void closeWindow(Waiting& w, e2e::Terminal& terminal) {
    // The counters are read first, so the slower look at memory and libraries falls outside the
    // window.
    w.after = e2e::usageOf(w.pid);
    w.peakKiB = e2e::statusValue(e2e::procPath(w.pid, "status"), "VmHWM:");
    w.residentKiB = e2e::statusValue(e2e::procPath(w.pid, "status"), "VmRSS:");
    w.libraries = e2e::librariesOf(w.pid);
    // Asked after the readings, so a program that ended before or during them is caught too.
    // `complete` is only cleared here, never set: a picture that was missed earlier stays missed.
    if (!terminal.running()) w.complete = false;  // it ended meanwhile
}

}  // namespace

// The order matters: screen_bench takes entry 0 as the 16-colour baseline and runs its waiting
// programs there. The last two entries share their TERM and differ only in COLORTERM.
const Depth kDepths[3] = {
    {"16 colours (TERM=xterm)", "xterm", "", ColourDepth::ansi16},
    {"256 colours (TERM=xterm-256color)", "xterm-256color", "", ColourDepth::palette256},
    {"24-bit colour (COLORTERM=truecolor)", "xterm-256color", "truecolor", ColourDepth::direct},
};

Settings parseArguments(int argc, char** argv, Settings defaults) {
    Settings settings = defaults;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given last, without its value, fails this test and ends in the usage message.
        if (argument == "--wait" && i + 1 < argc) {
            // atoi gives 0 for text that is no number, so "--wait abc" and "--wait -5" both become
            // 1. The window therefore never has zero length, which reportWaiting divides by.
            settings.waitSeconds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--runs" && i + 1 < argc) {
            settings.runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--wait SECONDS] [--runs N]\n", argv[0]);
            std::exit(2);
        }
    }
    return settings;
}

e2e::Options optionsFor(const Depth& depth, const std::string& sound) {
    e2e::Options options;
    options.term = depth.term;
    options.colorterm = depth.colorterm;
    options.env = {sound.empty() ? "SCHULPROG_SOUND" : "SCHULPROG_SOUND=" + sound};
    // As the programs set it for themselves, so that cat writes their bytes as they did.
    options.outputProcessing = false;
    return options;
}

std::optional<Clock::time_point> timeSeen(e2e::Terminal& terminal,
                                          const std::function<bool(const e2e::Screen&)>& condition,
                                          const std::string& what) {
    Clock::time_point seen;
    const auto result = terminal.waitFor(
        [&](const e2e::Screen& screen) {
            if (!condition(screen)) return false;
            // Taken inside the condition, at the moment the screen matches, so that the way back
            // out of waitFor is not part of the measured time.
            seen = Clock::now();
            return true;
        },
        kPictureTimeout, what);
    if (!result) {
        std::fprintf(stderr, "%s\n", result.message());
        return std::nullopt;
    }
    return seen;
}

std::optional<Clock::time_point> timeSeen(e2e::Terminal& terminal, const std::string& dump,
                                          const std::string& what) {
    // The whole dump has to be equal, so a partly drawn screen keeps the wait going.
    return timeSeen(
        terminal, [&](const e2e::Screen& screen) { return screen.dump() == dump; }, what);
}

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    // A duration in double keeps the fraction: 1,234,567 ns become 1.234567 ms.
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void waitUntilQuiet(e2e::Terminal& terminal) {
    // The body is empty because staysQuiet does the waiting. Running out of tries is not reported
    // to the caller.
    for (int tries = 1; tries <= kQuietTries && !terminal.staysQuiet(kQuietPeriod); ++tries) {
    }
}

void measureWaiting(std::vector<Waiting>& figures,
                    const std::vector<std::unique_ptr<e2e::Terminal>>& terminals, int seconds) {
    // All programs must be quiet before the first window opens, or one still drawing would disturb
    // the readings of the others.
    for (auto& terminal : terminals) waitUntilQuiet(*terminal);
    std::this_thread::sleep_for(kSettleBeforeWindow);
    // Opened and closed in the same order around one shared sleep, so each window has about the
    // same length, and three programs at 10 s take about 10 s, not 30.
    for (std::size_t i = 0; i < terminals.size(); ++i)
        openWindow(figures[i], *terminals[i], seconds);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (std::size_t i = 0; i < terminals.size(); ++i) closeWindow(figures[i], *terminals[i]);
}

Waiting measureWindow(e2e::Terminal& terminal, std::string label, int seconds,
                      double mostWakeUpsPerSecond) {
    Waiting w;
    w.label = std::move(label);
    w.mostWakeUpsPerSecond = mostWakeUpsPerSecond;
    // The caller vouches that the picture is up and the program settled; there is no quiet wait
    // here.
    w.complete = true;
    openWindow(w, terminal, seconds);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    closeWindow(w, terminal);
    return w;
}

void reportWaiting(Report& report, const Waiting& w, long long peakBudgetKiB) {
    // Counts as one missed budget, even for a program that is only there for comparison, and none
    // of its readings are printed.
    if (!w.complete) {
        report.heading("Waiting for a key: " + w.label);
        report.budget("the picture, and still running", "no", "yes", false);
        return;
    }
    report.heading("Waiting " + std::to_string(w.seconds) + " s for a key: " + w.label);
    const long long ticks = w.after.processTicks - w.before.processTicks;
    const long long threadTicks = w.after.threadTicks - w.before.threadTicks;
    const long long switches = w.after.switches - w.before.switches;
    // Ticks are coarse, so the on-CPU time in microseconds shows work too short to fill one. It is
    // printed only; the budget below goes by ticks.
    const std::string cpu =
        format("%.2f s (threads %.2f s, on CPU %lld us)", seconds(ticks), seconds(threadTicks),
               (w.after.onCpuNs - w.before.onCpuNs) / 1000);
    const std::string wakeUps = format("%lld context switches", switches);
    const std::string peak = format("%.2f MiB", static_cast<double>(w.peakKiB) / 1024.0);
    // The counter runs from the program's start, so the opening reading alone is the cost of
    // starting and drawing.
    report.figure("on CPU from start to waiting",
                  format("%.2f ms", static_cast<double>(w.before.onCpuNs) / 1e6));
    if (w.budgeted && w.mostWakeUpsPerSecond > 0) {
        // Each wake-up is a wait that gave up the CPU.
        const long long waits = w.after.voluntarySwitches - w.before.voluntarySwitches;
        // 25 waits in a 10 s window are 2.5 a second. `seconds` must not be 0.
        const double perSecond = static_cast<double>(waits) / w.seconds;
        report.figure("CPU time (utime + stime)", cpu);
        report.figure("context switches", format("%lld", switches));
        report.budget("wake-ups (waits that gave up the CPU)",
                      format("%lld, %.1f a second", waits, perSecond),
                      format("at most %.0f a second", w.mostWakeUpsPerSecond),
                      perSecond <= w.mostWakeUpsPerSecond);
    } else if (w.budgeted) {
        // A single tick in either count misses the budget.
        report.budget("CPU time (utime + stime)", cpu, "0", ticks == 0 && threadTicks == 0);
        report.budget("wake-ups", wakeUps, "0", switches == 0);
    } else {
        report.figure("CPU time (utime + stime)", cpu);
        report.figure("wake-ups", wakeUps);
    }
    // The peak covers the program's whole life, not just the window. It must stay strictly below
    // the budget, and a negative value, such as the initial -1, misses it.
    if (w.budgeted && peakBudgetKiB > 0) {
        report.budget("peak resident memory (VmHWM)", peak,
                      format("under %.0f MiB", static_cast<double>(peakBudgetKiB) / 1024.0),
                      w.peakKiB >= 0 && w.peakKiB < peakBudgetKiB);
    } else {
        report.figure("peak resident memory (VmHWM)", peak);
    }
    report.figure("resident memory now (VmRSS)",
                  format("%.2f MiB", static_cast<double>(w.residentKiB) / 1024.0));
    // format cuts its text at 255 characters, so a very long list of threads loses its end.
    report.figure(
        "threads, and the wake-ups of each",
        format("%d (%s)", w.after.threads, switchesByThread(w.before, w.after, w.pid).c_str()));
    std::string names;
    for (const std::string& name : w.libraries) names += (names.empty() ? "" : " ") + name;
    // Joined without format, so a long list of libraries is printed whole.
    report.figure("shared libraries mapped", std::to_string(w.libraries.size()) + ": " + names);
}

}  // namespace schul::bench
