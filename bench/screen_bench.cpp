// The menu's start screen on a real terminal beside an ncurses program drawing the same picture and
// beside cat of the very bytes the menu wrote: bytes and time to the complete screen in three
// colour depths, CPU time and wake-ups while waiting for a key, resident memory and shared
// libraries. Prints each figure beside its budget and exits non-zero when one is missed.
//
//   screen_bench [--wait SECONDS] [--runs N]
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "golden.h"
#include "sgr_bytes.h"
#include "terminal_runs.h"

namespace schul::bench {
namespace {

constexpr std::size_t kFirstScreenBudgetBytes = 2290;  // in 16 colours
constexpr long long kResidentBudgetKiB = 8 * 1024;     // before the audio device is opened
// The menu may take this many times what cat of its bytes takes to the complete picture.
constexpr double kCatRatioBudget = 1.5;

// A program that draws the start screen: the command that starts it in the terminal of a depth.
struct Program {
    std::string name;
    std::function<std::vector<std::string>(std::size_t depth)> command;
};

// ---------------------------------------------------------------------------------------------
// The first screen

struct FirstScreen {
    bool complete = false;
    double milliseconds = 0;         // from fork/exec to the complete picture
    std::size_t bytesAtPicture = 0;  // read from the terminal by then (whole reads)
    std::string output;              // everything written until the program fell quiet
};

FirstScreen drawFirstScreen(const Program& program, std::size_t depth, const std::string& golden) {
    e2e::Terminal terminal(optionsFor(kDepths[depth], "bell"));
    FirstScreen result;
    const auto started = Clock::now();
    terminal.start(program.command(depth));
    const auto seen = timeSeen(terminal, golden, program.name + ": the start screen");
    if (!seen) return result;
    result.complete = true;
    result.milliseconds = millisecondsBetween(started, *seen);
    result.bytesAtPicture = terminal.output().size();
    waitUntilQuiet(terminal);
    result.output = terminal.output();
    return result;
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

using Figures = std::vector<std::vector<DepthFigures>>;  // [program][depth]

Figures measureFirstScreens(const std::vector<Program>& programs, int runs,
                            const std::string& golden) {
    Figures figures(programs.size(), std::vector<DepthFigures>(std::size(kDepths)));
    for (int run = 0; run < runs; ++run) {
        for (std::size_t d = 0; d < std::size(kDepths); ++d) {
            for (std::size_t k = 0; k < programs.size(); ++k) {
                const std::size_t p = run % 2 == 0 ? k : programs.size() - 1 - k;
                const FirstScreen screen = drawFirstScreen(programs[p], d, golden);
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

// What the menu writes for its start screen in each depth, kept in files for cat to write.
struct CapturedBytes {
    test::TempDir folder;
    bool complete = true;

    std::string fileOf(std::size_t depth) const {
        return folder / ("wahl-" + std::to_string(depth));
    }
};

void capture(CapturedBytes& captured, const Program& menu, const std::string& golden) {
    for (std::size_t d = 0; d < std::size(kDepths); ++d) {
        const FirstScreen screen = drawFirstScreen(menu, d, golden);
        if (!screen.complete) captured.complete = false;
        test::writeFile(captured.fileOf(d), screen.output);
    }
}

// ---------------------------------------------------------------------------------------------
// The report

enum ProgramIndex : std::size_t { kWahl, kNcurses, kCat };

void reportBytes(Report& report, const std::vector<Program>& programs, const Figures& figures,
                 std::size_t d) {
    const DepthFigures& wahl16 = figures[kWahl][0];
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const DepthFigures& f = figures[p][d];
        const std::string& name = programs[p].name;
        if (!f.complete) {
            report.budget(name + ": the picture", "incomplete", "the golden picture", false);
            continue;
        }
        if (p == kCat) {
            report.figure(name + ": bytes written", "wahl's of this depth, from a run before");
            continue;
        }
        const std::string bytes = format("%zu (%zu read at the picture%s)", f.bytes,
                                         f.bytesAtPicture, f.outputVaried ? ", varies" : "");
        if (p == kWahl && d == 0) {
            report.budget(name + ": bytes written", bytes,
                          format("at most %zu", kFirstScreenBudgetBytes),
                          f.bytes <= kFirstScreenBudgetBytes);
        } else if (p == kWahl) {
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
}

void reportTimes(Report& report, const std::vector<Program>& programs, const Figures& figures,
                 std::size_t d) {
    const DepthFigures& w = figures[kWahl][d];
    const DepthFigures& n = figures[kNcurses][d];
    const DepthFigures& c = figures[kCat][d];
    if (!w.complete || !n.complete || !c.complete) return;
    const double wahlMs = median(w.milliseconds), ncursesMs = median(n.milliseconds);
    const double catMs = median(c.milliseconds);
    report.figure(programs[kNcurses].name + ": time to the picture", timeFigures(n.milliseconds));
    report.figure(programs[kCat].name + ": time to the picture", timeFigures(c.milliseconds));
    report.budget(programs[kWahl].name + ": time to the picture", timeFigures(w.milliseconds),
                  format("median at most %.2f ms", ncursesMs), wahlMs <= ncursesMs);
    report.budget(programs[kWahl].name + " / " + programs[kCat].name + ": median time",
                  format("%.2f", wahlMs / catMs), format("at most %.2f", kCatRatioBudget),
                  wahlMs <= kCatRatioBudget * catMs);
}

void reportFirstScreens(Report& report, const std::vector<Program>& programs,
                        const Figures& figures, int runs) {
    for (std::size_t d = 0; d < std::size(kDepths); ++d) {
        report.heading("First screen from a cleared 80x25 terminal, " + kDepths[d].name +
                       format(", median of %d runs", runs));
        reportBytes(report, programs, figures, d);
        reportTimes(report, programs, figures, d);
    }
}

// ---------------------------------------------------------------------------------------------
// Waiting for a key

struct WaitingRun {
    Program program;
    std::string sound;  // SCHULPROG_SOUND, empty: not set
    bool budgeted = true;
};

// Starts every program, waits until each shows its picture, then lets them all wait for a key
// through the same window.
std::vector<Waiting> measureWaitingForKey(const std::vector<WaitingRun>& runs, int waitSeconds,
                                          const std::string& golden) {
    std::vector<std::unique_ptr<e2e::Terminal>> terminals;
    std::vector<Waiting> figures;
    for (const WaitingRun& run : runs) {
        auto& terminal = terminals.emplace_back(
            std::make_unique<e2e::Terminal>(optionsFor(kDepths[0], run.sound)));
        terminal->start(run.program.command(0));
        Waiting& w = figures.emplace_back();
        w.label = run.program.name + (run.sound.empty() ? "" : ", SCHULPROG_SOUND=" + run.sound);
        w.budgeted = run.budgeted;
        w.complete = timeSeen(*terminal, golden, w.label + ": the start screen").has_value();
    }
    measureWaiting(figures, terminals, waitSeconds);
    return figures;
}

}  // namespace
}  // namespace schul::bench

#ifndef SCHUL_NCURSES_MENU_PATH
int main() {
    std::fprintf(stderr,
                 "screen_bench: ncurses_menu was not built (no ncursesw), nothing to "
                 "compare with\n");
    return 2;
}
#else
int main(int argc, char** argv) {
    using namespace schul::bench;
    const Settings settings = parseArguments(argc, argv, {.waitSeconds = 10, .runs = 25});
    const std::string golden = schul::test::fixtureText("menu_start.txt");
    const auto fixed = [](std::string path) {
        return [path](std::size_t) { return std::vector<std::string>{path}; };
    };
    const Program wahl{"wahl", fixed(SCHUL_WAHL_PATH)};
    const Program ncurses{"ncurses_menu", fixed(SCHUL_NCURSES_MENU_PATH)};
    CapturedBytes captured;
    capture(captured, wahl, golden);
    const Program cat{"cat", [&](std::size_t depth) {
                          return std::vector<std::string>{"/bin/cat", captured.fileOf(depth)};
                      }};
    const std::vector<Program> programs = {wahl, ncurses, cat};

    Report report;
    if (!captured.complete)
        report.budget("wahl: the picture for cat", "incomplete", "the golden picture", false);
    reportFirstScreens(report, programs, measureFirstScreens(programs, settings.runs, golden),
                       settings.runs);
    const auto waiting =
        measureWaitingForKey({{wahl, "bell", true}, {wahl, "off", true}, {ncurses, "", false}},
                             settings.waitSeconds, golden);
    for (const Waiting& w : waiting) reportWaiting(report, w, kResidentBudgetKiB);
    return report.finish();
}
#endif
