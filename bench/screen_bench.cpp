// The menu's start screen on a real terminal beside an ncurses program drawing the same picture:
// bytes and time to the complete screen in three colour depths, CPU time and wake-ups while
// waiting for a key, resident memory and shared libraries. Prints each figure beside its budget
// and exits non-zero when one is missed.
//
//   screen_bench [--wait SECONDS] [--runs N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace schul {
namespace {

using e2e::Clock;
using std::chrono::milliseconds;

constexpr std::size_t kFirstScreenBudgetBytes = 2290;  // in 16 colours
constexpr long long kResidentBudgetKiB = 8 * 1024;     // before the audio device is opened
constexpr milliseconds kPictureTimeout{10000};
// The program counts as waiting once it has written nothing for this long.
constexpr milliseconds kQuietPeriod{100};
// Before the CPU window opens: time for whatever a program still does after its first screen.
constexpr milliseconds kSettleBeforeWindow{500};

struct Program {
    std::string name;
    std::string path;
};

struct Depth {
    std::string name;
    std::string term;
    std::string colorterm;  // empty: not set
};

const Depth kDepths[] = {
    {"16 colours (TERM=xterm)", "xterm", ""},
    {"256 colours (TERM=xterm-256color)", "xterm-256color", ""},
    {"24-bit colour (COLORTERM=truecolor)", "xterm-256color", "truecolor"},
};

struct Settings {
    int waitSeconds = 10;
    int runs = 25;
};

Settings parseArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--wait" && i + 1 < argc) {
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

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

e2e::Options optionsFor(const Depth& depth, const std::string& sound) {
    e2e::Options options;
    options.term = depth.term;
    options.colorterm = depth.colorterm;
    options.env = {sound.empty() ? "SCHULPROG_SOUND" : "SCHULPROG_SOUND=" + sound};
    return options;
}

// Waits until the picture is complete; returns when that was seen, or nothing on timeout.
std::optional<Clock::time_point> waitForPicture(e2e::Terminal& terminal,
                                                const std::string& golden) {
    Clock::time_point seen;
    const bool complete = terminal.waitFor(
        [&](const e2e::Screen& screen) {
            if (screen.dump() != golden) return false;
            seen = Clock::now();
            return true;
        },
        kPictureTimeout, "the start screen");
    if (!complete) return std::nullopt;
    return seen;
}

void waitUntilQuiet(e2e::Terminal& terminal) {
    int tries = 0;
    while (++tries <= 20 && !terminal.staysQuiet(kQuietPeriod)) continue;
}

// ---------------------------------------------------------------------------------------------
// The first screen

struct FirstScreen {
    bool complete = false;
    double milliseconds = 0;         // from fork/exec to the complete picture
    std::size_t bytesAtPicture = 0;  // read from the terminal by then (whole reads)
    std::string output;              // everything written until the program fell quiet
};

FirstScreen drawFirstScreen(const Program& program, const Depth& depth, const std::string& golden) {
    e2e::Terminal terminal(optionsFor(depth, "bell"));
    FirstScreen result;
    const auto started = Clock::now();
    terminal.start({program.path});
    const auto seen = waitForPicture(terminal, golden);
    if (!seen) return result;
    result.complete = true;
    result.milliseconds = std::chrono::duration<double, std::milli>(*seen - started).count();
    result.bytesAtPicture = terminal.output().size();
    waitUntilQuiet(terminal);
    result.output = terminal.output();
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The output with every SGR sequence replaced by one mark: what is left when colours are ignored.
std::string withColoursMarked(const std::string& out) {
    std::string marked;
    for (std::size_t i = 0; i < out.size();) {
        if (out.compare(i, 2, "\x1b[") == 0) {
            const std::size_t end = out.find_first_not_of("0123456789;:", i + 2);
            if (end != std::string::npos && out[end] == 'm') {
                marked += "\x1b[m";
                i = end + 1;
                continue;
            }
        }
        marked += out[i++];
    }
    return marked;
}

// Figures of every program in every depth, the runs interleaved so that all share the machine's
// conditions; the order of the programs alternates from run to run.
struct DepthFigures {
    std::vector<double> milliseconds;
    std::size_t bytes = 0;           // the most of any run
    std::size_t bytesAtPicture = 0;  // in that run
    std::string output;              // of the first run
    bool outputVaried = false;
    bool complete = true;
};

std::vector<std::vector<DepthFigures>> measureFirstScreens(const std::vector<Program>& programs,
                                                           int runs, const std::string& golden) {
    std::vector<std::vector<DepthFigures>> figures(programs.size(),
                                                   std::vector<DepthFigures>(std::size(kDepths)));
    for (int run = 0; run < runs; ++run) {
        for (std::size_t d = 0; d < std::size(kDepths); ++d) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                const std::size_t p = run % 2 == 0 ? k : programs.size() - 1 - k;
                const FirstScreen screen = drawFirstScreen(programs[p], kDepths[d], golden);
                DepthFigures& f = figures[p][d];
                if (!screen.complete) {
                    f.complete = false;
                    continue;
                }
                f.milliseconds.push_back(screen.milliseconds);
                if (f.milliseconds.size() == 1) f.output = screen.output;
                if (screen.output != f.output) f.outputVaried = true;
                if (screen.output.size() >= f.bytes) {
                    f.bytes = screen.output.size();
                    f.bytesAtPicture = screen.bytesAtPicture;
                }
            }
        }
    }
    return figures;
}

// ---------------------------------------------------------------------------------------------
// Readings from /proc

std::string procPath(pid_t pid, const std::string& rest) {
    return "/proc/" + std::to_string(pid) + "/" + rest;
}

// utime + stime in clock ticks from a stat file (the fields after the command's closing paren).
long long cpuTicksIn(const std::string& statPath) {
    const std::string text = readFile(statPath);
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number == 14 || number == 15) ticks += std::stoll(field);
    return ticks;
}

long long statusValue(const std::string& statusPath, const std::string& key) {
    std::ifstream status(statusPath);
    std::string word;
    long long value = 0;
    while (status >> word)
        if (word == key && status >> value) return value;
    return -1;
}

struct Usage {
    long long processTicks = 0;  // the process's stat: all threads, ended ones included
    long long threadTicks = 0;   // the threads' stat files summed
    long long onCpuNs = 0;       // the threads' scheduler statistics summed (finer than ticks)
    long long switches = 0;      // voluntary and involuntary context switches of all threads
    int threads = 0;
};

Usage usageOf(pid_t pid) {
    Usage usage;
    usage.processTicks = cpuTicksIn(procPath(pid, "stat"));
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(procPath(pid, "task"), error)) {
        ++usage.threads;
        usage.threadTicks += cpuTicksIn(task.path() / "stat");
        const std::string status = task.path() / "status";
        usage.switches += std::max(0LL, statusValue(status, "voluntary_ctxt_switches:")) +
                          std::max(0LL, statusValue(status, "nonvoluntary_ctxt_switches:"));
        std::istringstream schedstat(readFile(task.path() / "schedstat"));
        long long ns = 0;
        if (schedstat >> ns) usage.onCpuNs += ns;
    }
    return usage;
}

// The shared libraries mapped into the process, by file name.
std::set<std::string> librariesOf(pid_t pid) {
    std::istringstream maps(readFile(procPath(pid, "maps")));
    std::set<std::string> names;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string name = std::filesystem::path(line.substr(slash)).filename();
        if (name.find(".so") != std::string::npos) names.insert(name);
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Waiting for a key

// A program left waiting for a key; `budgeted` for the suite's, the others are for comparison.
struct WaitingRun {
    Program program;
    std::string sound;  // SCHULPROG_SOUND, empty: not set
    bool budgeted = true;
};

struct Waiting {
    std::string label;
    bool budgeted = true;
    bool complete = false;
    Usage before, after;
    long long peakKiB = -1, residentKiB = -1;
    std::set<std::string> libraries;
};

// Starts every program, waits until each shows its picture and has fallen quiet, then lets them
// all wait for a key through the same window.
std::vector<Waiting> measureWaiting(const std::vector<WaitingRun>& runs, int waitSeconds,
                                    const std::string& golden) {
    std::vector<std::unique_ptr<e2e::Terminal>> terminals;
    std::vector<Waiting> figures;
    for (const WaitingRun& run : runs) {
        auto& terminal = terminals.emplace_back(
            std::make_unique<e2e::Terminal>(optionsFor(kDepths[0], run.sound)));
        terminal->start({run.program.path});
        Waiting& w = figures.emplace_back();
        w.label = run.program.name + (run.sound.empty() ? "" : ", SCHULPROG_SOUND=" + run.sound);
        w.budgeted = run.budgeted;
        w.complete = waitForPicture(*terminal, golden).has_value();
    }
    for (auto& terminal : terminals) waitUntilQuiet(*terminal);
    std::this_thread::sleep_for(kSettleBeforeWindow);
    for (std::size_t i = 0; i < terminals.size(); ++i)
        figures[i].before = usageOf(terminals[i]->pid());
    std::this_thread::sleep_for(std::chrono::seconds(waitSeconds));
    for (std::size_t i = 0; i < terminals.size(); ++i) {
        const pid_t pid = terminals[i]->pid();
        Waiting& w = figures[i];
        w.after = usageOf(pid);
        w.peakKiB = statusValue(procPath(pid, "status"), "VmHWM:");
        w.residentKiB = statusValue(procPath(pid, "status"), "VmRSS:");
        w.libraries = librariesOf(pid);
        if (!terminals[i]->running()) w.complete = false;  // it ended meanwhile
    }
    return figures;
}

// ---------------------------------------------------------------------------------------------
// The report

class Report {
public:
    void heading(const std::string& text) { std::printf("\n%s\n", text.c_str()); }
    void figure(const std::string& label, const std::string& value) {
        std::printf("  %-36s %s\n", label.c_str(), value.c_str());
    }
    void budget(const std::string& label, const std::string& value, const std::string& limit,
                bool met) {
        std::printf("  %-36s %-38s budget: %-32s %s\n", label.c_str(), value.c_str(), limit.c_str(),
                    met ? "ok" : "MISSED");
        if (!met) ++missed_;
    }
    int missed() const { return missed_; }

private:
    int missed_ = 0;
};

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string timeFigures(const DepthFigures& f) {
    return format("median %.2f ms, fastest %.2f ms", median(f.milliseconds),
                  *std::min_element(f.milliseconds.begin(), f.milliseconds.end()));
}

void reportFirstScreens(Report& report, const std::vector<Program>& programs,
                        const std::vector<std::vector<DepthFigures>>& figures, int runs) {
    constexpr std::size_t wahl = 0, ncurses = 1;
    const DepthFigures& wahl16 = figures[wahl][0];
    for (std::size_t d = 0; d < std::size(kDepths); ++d) {
        report.heading("First screen from a cleared 80x25 terminal, " + kDepths[d].name +
                       format(", median of %d runs", runs));
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const DepthFigures& f = figures[p][d];
            const std::string& name = programs[p].name;
            if (!f.complete) {
                report.budget(name + ": the picture", "incomplete", "the golden picture", false);
                continue;
            }
            const std::string bytes = format("%zu (%zu read at the picture%s)", f.bytes,
                                             f.bytesAtPicture, f.outputVaried ? ", varies" : "");
            if (p == wahl && d == 0) {
                report.budget(name + ": bytes written", bytes,
                              format("at most %zu", kFirstScreenBudgetBytes),
                              f.bytes <= kFirstScreenBudgetBytes);
            } else if (p == wahl) {
                // The first runs stand for all only where every run wrote the same.
                const bool onlyColours =
                    wahl16.complete && !wahl16.outputVaried && !f.outputVaried &&
                    withColoursMarked(f.output) == withColoursMarked(wahl16.output);
                report.budget(name + ": bytes written",
                              format("%zu (%+ld on 16 colours)", f.bytes,
                                     static_cast<long>(f.bytes) - static_cast<long>(wahl16.bytes)),
                              "only colour sequences longer", onlyColours);
            } else {
                report.figure(name + ": bytes written", bytes);
            }
        }
        const DepthFigures& w = figures[wahl][d];
        const DepthFigures& n = figures[ncurses][d];
        if (!w.complete || !n.complete) continue;
        const double ncursesMs = median(n.milliseconds);
        report.figure(programs[ncurses].name + ": time to the picture", timeFigures(n));
        report.budget(programs[wahl].name + ": time to the picture", timeFigures(w),
                      format("median at most %.2f ms", ncursesMs),
                      median(w.milliseconds) <= ncursesMs);
    }
}

void reportWaiting(Report& report, const std::vector<Waiting>& figures, int waitSeconds) {
    for (const Waiting& w : figures) {
        report.heading("Waiting " + std::to_string(waitSeconds) + " s for a key: " + w.label);
        if (!w.complete) {
            report.budget("the picture, and still running", "no", "yes", false);
            continue;
        }
        const long long ticks = w.after.processTicks - w.before.processTicks;
        const long long threadTicks = w.after.threadTicks - w.before.threadTicks;
        const long long switches = w.after.switches - w.before.switches;
        const std::string cpu =
            format("%.2f s (threads %.2f s, on CPU %lld us)",
                   static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)),
                   static_cast<double>(threadTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)),
                   (w.after.onCpuNs - w.before.onCpuNs) / 1000);
        const std::string wakeUps = format("%lld context switches", switches);
        const std::string peak = format("%.2f MiB", static_cast<double>(w.peakKiB) / 1024.0);
        report.figure("on CPU from start to waiting",
                      format("%.2f ms", static_cast<double>(w.before.onCpuNs) / 1e6));
        if (w.budgeted) {
            report.budget("CPU time (utime + stime)", cpu, "0", ticks == 0 && threadTicks == 0);
            report.budget("wake-ups", wakeUps, "0", switches == 0);
            report.budget("peak resident memory (VmHWM)", peak,
                          format("under %.0f MiB", kResidentBudgetKiB / 1024.0),
                          w.peakKiB >= 0 && w.peakKiB < kResidentBudgetKiB);
        } else {
            report.figure("CPU time (utime + stime)", cpu);
            report.figure("wake-ups", wakeUps);
            report.figure("peak resident memory (VmHWM)", peak);
        }
        report.figure("resident memory now (VmRSS)",
                      format("%.2f MiB", static_cast<double>(w.residentKiB) / 1024.0));
        report.figure("threads", std::to_string(w.after.threads));
        std::string names;
        for (const std::string& name : w.libraries) names += (names.empty() ? "" : " ") + name;
        report.figure("shared libraries mapped", std::to_string(w.libraries.size()) + ": " + names);
    }
}

}  // namespace
}  // namespace schul

#ifndef SCHUL_NCURSES_MENU_PATH
int main() {
    std::fprintf(stderr,
                 "screen_bench: ncurses_menu was not built (no ncursesw), nothing to "
                 "compare with\n");
    return 2;
}
#else
int main(int argc, char** argv) {
    using namespace schul;
    const Settings settings = parseArguments(argc, argv);
    const std::string golden = readFile(std::string(SCHUL_FIXTURE_DIR) + "/menu_start.txt");
    const Program wahl{"wahl", SCHUL_WAHL_PATH};
    const Program ncurses{"ncurses_menu", SCHUL_NCURSES_MENU_PATH};
    const std::vector<Program> programs = {wahl, ncurses};

    Report report;
    reportFirstScreens(report, programs, measureFirstScreens(programs, settings.runs, golden),
                       settings.runs);
    const auto waiting =
        measureWaiting({{wahl, "bell", true}, {wahl, "off", true}, {ncurses, "", false}},
                       settings.waitSeconds, golden);
    reportWaiting(report, waiting, settings.waitSeconds);

    std::printf("\n%s\n", report.missed() == 0
                              ? "all budgets met"
                              : (std::to_string(report.missed()) + " budget(s) missed").c_str());
    return report.missed() == 0 ? 0 : 1;
}
#endif
