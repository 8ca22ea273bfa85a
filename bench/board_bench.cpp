// The puzzle's first board on a real terminal beside an ncurses program drawing a board over the
// same title screen: time from the key that ends the title wait to the complete board, in paired
// runs, and the bytes of the redraw; then the title screen at rest, the CPU time and wake-ups of
// all its threads with each kind of sound. Prints each figure beside its budget and exits non-zero
// when one is missed.
//
//   board_bench [--wait SECONDS] [--runs N]
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless.h"
#include "puzzle_pictures.h"
#include "puzzle_screen.h"
#include "render.h"
#include "sgr_bytes.h"
#include "terminal_runs.h"

namespace schul::bench {
namespace {

// The puzzle may take this many times what ncurses takes to the board, in 16 colours.
constexpr double kNcursesRatioBudget = 1.0;
constexpr std::size_t kBudgetedDepth = 0;
constexpr int kInProcessRuns = 200;

// ncurses knows colours 8..15 only from a terminfo entry with 16 colours or more, and "xterm" has
// 8: the reference program runs as xterm-256color, where it says colours 0..15 with the same SGR
// sequences as the puzzle in 16 colours.
const Depth& ncursesTerminal() {
    return kDepths[1];
}

struct Subject {
    std::string name;
    std::string path;
};

// One run: from the key that ends the title wait to the complete board.
struct Redraw {
    bool complete = false;
    double milliseconds = 0;  // to the complete board seen on the screen
    double toLastByte = 0;    // to the last byte of the redraw read from the terminal
    double readingBack = 0;   // what one look at the screen costs the harness
    std::size_t bytes = 0, colourBytes = 0;  // written from the key until the program fell quiet
};

// The board complete as the puzzle's own drawing gives it for the board read off the screen: the
// tiles, the status lines, the prompt and the hidden cursor below it.
class CompleteBoard {
public:
    bool operator()(const e2e::Screen& screen) {
        if (!e2e::waitsForAnEntry(screen)) return false;
        const std::optional<e2e::Board> board = e2e::boardOnScreen(screen);
        if (!board) return false;
        if (board != board_) {
            board_ = board;
            picture_ = dumpScreen(puzzleBoardPicture(*board, 0));
        }
        return screen.dump() == picture_;
    }

private:
    std::optional<e2e::Board> board_;
    std::string picture_;
};

// The harness reads the screen back at every change it sees until the board is complete, and the
// times above include that: what one look (the snapshot and its PC picture) takes, in
// milliseconds, so that a difference between the programs or the depths in it shows.
double timeToReadBack(e2e::Terminal& terminal) {
    constexpr int kLooks = 10;
    const auto start = Clock::now();
    for (int look = 0; look < kLooks; ++look) (void)terminal.screen().dump();
    return millisecondsBetween(start, Clock::now()) / kLooks;
}

Redraw redrawBoard(const Subject& subject, const Depth& depth, const std::string& title) {
    e2e::Terminal terminal(optionsFor(depth, "bell"));
    Redraw result;
    terminal.start({subject.path});
    if (!timeSeen(terminal, title, subject.name + ": the title screen")) return result;
    waitUntilQuiet(terminal);
    const std::size_t before = terminal.output().size();
    const auto sent = Clock::now();
    terminal.send("x");
    const auto seen = timeSeen(terminal, CompleteBoard{}, subject.name + ": the board");
    if (!seen) return result;
    result.complete = true;
    result.milliseconds = millisecondsBetween(sent, *seen);
    waitUntilQuiet(terminal);
    result.toLastByte = millisecondsBetween(sent, terminal.lastOutputAt());
    result.readingBack = timeToReadBack(terminal);
    const std::string out = terminal.output().substr(before);
    result.bytes = out.size();
    result.colourBytes = bench::colourBytes(out);
    return result;
}

struct RedrawFigures {
    std::vector<double> milliseconds, toLastByte, readingBack;
    std::vector<double> bytes, colourBytes;
    bool complete = true;

    void add(const Redraw& redraw) {
        if (!redraw.complete) {
            complete = false;
            return;
        }
        milliseconds.push_back(redraw.milliseconds);
        toLastByte.push_back(redraw.toLastByte);
        readingBack.push_back(redraw.readingBack);
        bytes.push_back(static_cast<double>(redraw.bytes));
        colourBytes.push_back(static_cast<double>(redraw.colourBytes));
    }
};

// The renderer alone, in process: the bytes from the title screen to a board with its status
// lines, and the time they take.
struct InProcessRedraw {
    std::size_t bytes = 0;
    std::vector<double> microseconds;
};

double renderMicroseconds(const ScreenModel& title, const ScreenModel& board, ColourDepth depth,
                          std::string& out) {
    const TerminalTraits traits{depth, true};
    const RenderRequest request{kScreenRows, kScreenCols, false};
    ShownScreen shown;
    out.clear();
    renderTakeOver(shown, out);
    render(title, shown, traits, request, out);
    out.clear();
    const auto start = Clock::now();
    render(board, shown, traits, request, out);
    return 1000 * millisecondsBetween(start, Clock::now());
}

// Every depth in turn, `runs` times, so that all share the machine's conditions.
std::vector<InProcessRedraw> renderInProcess(int runs) {
    const ScreenModel title = puzzleTitlePicture(), board = puzzleBoardPicture(kSampleBoard, 0);
    std::vector<InProcessRedraw> results(std::size(kDepths));
    std::string out;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t d = 0; d < std::size(kDepths); ++d) {
            results[d].microseconds.push_back(
                renderMicroseconds(title, board, kDepths[d].depth, out));
            results[d].bytes = out.size();
        }
    }
    return results;
}

// Per depth of the puzzle: its runs, the ncurses runs paired with them, the ratio of each pair,
// and the renderer alone.
struct PairedFigures {
    RedrawFigures puzzle, ncurses;
    std::vector<double> ratios;
    InProcessRedraw alone;
};

std::vector<PairedFigures> measureRedraws(const Subject& puzzle, const Subject& ncurses, int runs,
                                          const std::string& title) {
    std::vector<PairedFigures> figures(std::size(kDepths));
    for (int run = 0; run < runs; ++run) {
        for (std::size_t d = 0; d < std::size(kDepths); ++d) {
            Redraw ofPuzzle, ofNcurses;
            if (run % 2 == 0) {
                ofPuzzle = redrawBoard(puzzle, kDepths[d], title);
                ofNcurses = redrawBoard(ncurses, ncursesTerminal(), title);
            } else {
                ofNcurses = redrawBoard(ncurses, ncursesTerminal(), title);
                ofPuzzle = redrawBoard(puzzle, kDepths[d], title);
            }
            PairedFigures& f = figures[d];
            f.puzzle.add(ofPuzzle);
            f.ncurses.add(ofNcurses);
            if (ofPuzzle.complete && ofNcurses.complete)
                f.ratios.push_back(ofPuzzle.milliseconds / ofNcurses.milliseconds);
        }
    }
    const std::vector<InProcessRedraw> alone = renderInProcess(kInProcessRuns);
    for (std::size_t d = 0; d < std::size(kDepths); ++d) figures[d].alone = alone[d];
    return figures;
}

std::string byteFigures(const RedrawFigures& f) {
    const auto [fewest, most] = std::minmax_element(f.bytes.begin(), f.bytes.end());
    return format("median %.0f (%.0f to %.0f), SGR %.0f", median(f.bytes), *fewest, *most,
                  median(f.colourBytes));
}

void reportRedraws(Report& report, const Subject& puzzle, const Subject& ncurses,
                   const std::vector<PairedFigures>& figures, int runs) {
    for (std::size_t d = 0; d < std::size(kDepths); ++d) {
        const PairedFigures& f = figures[d];
        report.heading("Key to the complete board, " + puzzle.name + " in " + kDepths[d].name +
                       format(", %d paired runs", runs));
        if (!f.puzzle.complete || !f.ncurses.complete) {
            report.budget("the board in every run", "no", "yes", false);
            continue;
        }
        const double puzzleMs = median(f.puzzle.milliseconds);
        const double ncursesMs = median(f.ncurses.milliseconds);
        report.figure(ncurses.name + ": time to the board", timeFigures(f.ncurses.milliseconds));
        report.figure(puzzle.name + ": time to the board", timeFigures(f.puzzle.milliseconds));
        const std::string ratio = format("%.2f (median of the pairs' ratios %.2f)",
                                         puzzleMs / ncursesMs, median(f.ratios));
        const std::string label = puzzle.name + " / " + ncurses.name + ": median time";
        if (d == kBudgetedDepth)
            report.budget(label, ratio, format("at most %.2f", kNcursesRatioBudget),
                          puzzleMs <= kNcursesRatioBudget * ncursesMs);
        else
            report.figure(label, ratio);
        const double ncursesLast = median(f.ncurses.toLastByte);
        const double puzzleLast = median(f.puzzle.toLastByte);
        report.figure(
            "time to the last byte read",
            format("%s %.2f ms, %s %.2f ms, ratio %.2f", ncurses.name.c_str(), ncursesLast,
                   puzzle.name.c_str(), puzzleLast, puzzleLast / ncursesLast));
        report.figure("one look at the screen (harness)",
                      format("%s %.0f us, %s %.0f us", ncurses.name.c_str(),
                             1000 * median(f.ncurses.readingBack), puzzle.name.c_str(),
                             1000 * median(f.puzzle.readingBack)));
        report.figure(ncurses.name + ": bytes of the redraw", byteFigures(f.ncurses));
        report.figure(puzzle.name + ": bytes of the redraw", byteFigures(f.puzzle));
        report.figure(
            "the renderer alone, in process",
            format("median %.0f us, fastest %.0f us, for %zu bytes", median(f.alone.microseconds),
                   *std::min_element(f.alone.microseconds.begin(), f.alone.microseconds.end()),
                   f.alone.bytes));
    }
}

// The title screen at rest with each kind of sound: unset falls back to the bell where there is
// no sound device.
std::vector<Waiting> measureTitleAtRest(const Subject& puzzle, int seconds,
                                        const std::string& title) {
    const std::vector<std::string> sounds = {"bell", "off", ""};
    std::vector<std::unique_ptr<e2e::Terminal>> terminals;
    std::vector<Waiting> figures;
    for (const std::string& sound : sounds) {
        auto& terminal =
            terminals.emplace_back(std::make_unique<e2e::Terminal>(optionsFor(kDepths[0], sound)));
        terminal->start({puzzle.path});
        Waiting& w = figures.emplace_back();
        w.label =
            puzzle.name + "'s title, SCHULPROG_SOUND" + (sound.empty() ? " unset" : "=" + sound);
        w.complete = timeSeen(*terminal, title, w.label).has_value();
        if (sound != "off" && !terminal->waitForBells(1)) {
            std::fprintf(stderr, "%s: no beep\n", w.label.c_str());
            w.complete = false;
        }
    }
    measureWaiting(figures, terminals, seconds);
    return figures;
}

}  // namespace
}  // namespace schul::bench

#ifndef SCHUL_NCURSES_BOARD_PATH
int main() {
    std::fprintf(stderr,
                 "board_bench: ncurses_board was not built (no ncursesw), nothing to compare "
                 "with\n");
    return 2;
}
#else
int main(int argc, char** argv) {
    using namespace schul::bench;
    const Settings settings = parseArguments(argc, argv, {.waitSeconds = 5, .runs = 25});
    const std::string title = schul::dumpScreen(schul::puzzleTitlePicture());
    const Subject ruckel{"ruckel", SCHUL_RUCKEL_PATH};
    const Subject ncurses{"ncurses_board", SCHUL_NCURSES_BOARD_PATH};

    Report report;
    reportRedraws(report, ruckel, ncurses, measureRedraws(ruckel, ncurses, settings.runs, title),
                  settings.runs);
    for (const Waiting& w : measureTitleAtRest(ruckel, settings.waitSeconds, title))
        reportWaiting(report, w);
    return report.finish();
}
#endif
