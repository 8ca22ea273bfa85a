// Bytes and time per move of the puzzle, over scripted games of legal moves: ruckel in a
// pseudo-terminal from the second digit to the end of the redraw, at each colour depth, beside
// the terminal's own round trip; and in process (the entry's evaluation, the status lines and the
// render). Exits non-zero when the bytes are over the budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console.h"
#include "harness.h"
#include "headless.h"
#include "puzzle.h"
#include "puzzle_screen.h"
#include "render.h"
#include "sgr_bytes.h"

namespace schul {
namespace {

using bench::colourBytes;

using e2e::Board;
using e2e::gapPosition;

// At most this many bytes per move on average in 16 colours. The least a VT terminal needs is
// about 111 for a move along a row and 126 along a column; an ncurses program sends about 247.
constexpr double kAnsi16Budget = 136;
constexpr int kMovesPerGame = 200;

struct Depth {
    const char* name;
    const char* term;
    const char* colorterm;  // empty: not set
    ColourDepth depth;
};
constexpr Depth kDepths[] = {
    {"ansi16", "xterm", "", ColourDepth::ansi16},
    {"palette256", "xterm-256color", "", ColourDepth::palette256},
    {"direct", "xterm-256color", "truecolor", ColourDepth::direct},
};

// ---- Scripted games ---------------------------------------------------------------------------

struct Move {
    int value;  // the tile that slides, 1..15
    bool alongRow;
};

// Picks legal moves at random, never taking the last one back, and keeps the board in step.
class MovePicker {
public:
    explicit MovePicker(Board board) : board_(board) {}

    Move next() {
        const int gap = gapPosition(board_);
        std::vector<int> candidates;
        const int col = (gap - 1) % 4;
        if (col > 0) candidates.push_back(gap - 1);
        if (col < 3) candidates.push_back(gap + 1);
        if (gap > 4) candidates.push_back(gap - 4);
        if (gap <= 12) candidates.push_back(gap + 4);
        std::erase(candidates, lastGap_);
        const int tile = candidates[random_() % candidates.size()];
        const Move move{board_[tile - 1], tile == gap - 1 || tile == gap + 1};
        std::swap(board_[tile - 1], board_[gap - 1]);
        lastGap_ = gap;
        return move;
    }
    const Board& board() const { return board_; }

private:
    Board board_;
    int lastGap_ = 0;
    std::mt19937 random_{20240611};
};

// What one game cost, move by move.
struct MoveCost {
    bool alongRow;
    std::size_t bytes, colour;
    double micros;
};

struct Summary {
    double row = 0, column = 0, all = 0, colour = 0, meanMicros = 0, maxMicros = 0;
};

Summary summarise(const std::vector<MoveCost>& costs) {
    Summary s;
    int rows = 0;
    for (const MoveCost& c : costs) {
        (c.alongRow ? s.row : s.column) += static_cast<double>(c.bytes);
        rows += c.alongRow;
        s.all += static_cast<double>(c.bytes);
        s.colour += static_cast<double>(c.colour);
        s.meanMicros += c.micros;
        s.maxMicros = std::max(s.maxMicros, c.micros);
    }
    const auto n = static_cast<double>(costs.size());
    s.row /= std::max(rows, 1);
    s.column /= std::max(static_cast<int>(costs.size()) - rows, 1);
    s.all /= n;
    s.colour /= n;
    s.meanMicros /= n;
    return s;
}

// ---- In a pseudo-terminal ---------------------------------------------------------------------

using e2e::Screen;
using e2e::Terminal;

// Waits until the program has written more than `size` bytes. Reading the screen holds up the
// harness's reader, so what the program writes is awaited this way before the screen is read.
bool outputGrows(Terminal& term, std::size_t size) {
    constexpr std::chrono::microseconds kPoll{20};
    const auto deadline = e2e::Clock::now() + e2e::kDefaultTimeout;
    while (term.output().size() == size) {
        if (e2e::Clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

double microsSince(e2e::Clock::time_point start, e2e::Clock::time_point end) {
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// The move is done when the board shows it, the counter reads `count` and the cursor is back
// below the prompt, which the redraw puts there last.
bool showsMove(const Screen& s, const Board& board, int count) {
    const std::string counter = "    Zug Nr  " + std::to_string(count) + " ";
    return e2e::waitsForAnEntry(s) && s.rowText(2).starts_with(counter) &&
           e2e::boardOnScreen(s) == board;
}

bool fail(const char* depth, const char* what, const ::testing::AssertionResult& result) {
    std::fprintf(stderr, "%s: %s: %s\n", depth, what, result.message());
    return false;
}

// Plays a game of legal moves in ruckel, started directly in the terminal.
bool playInTerminal(const Depth& depth, std::vector<MoveCost>& costs) {
    e2e::Options options;
    options.term = depth.term;
    options.colorterm = depth.colorterm;
    Terminal term(options);
    term.start({SCHUL_RUCKEL_PATH});
    if (auto r = term.waitForText("auf Tastendruck kann's losgehen!"); !r)
        return fail(depth.name, "the title", r);
    term.send("x");
    if (auto r = term.waitFor(e2e::waitsForAnEntry); !r) return fail(depth.name, "the board", r);
    const auto board = e2e::boardOnScreen(term.screen());
    if (!board) return fail(depth.name, "reading the board", ::testing::AssertionFailure());

    MovePicker picker(*board);
    for (int count = 1; count <= kMovesPerGame; ++count) {
        const Move move = picker.next();
        const std::string entry = e2e::entryFor(move.value);
        term.send(entry.substr(0, 1));
        const std::size_t before = term.output().size();
        const auto sent = e2e::Clock::now();
        term.send(entry.substr(1));
        if (!outputGrows(term, before))
            return fail(depth.name, "a move", ::testing::AssertionFailure());
        const auto r =
            term.waitFor([&](const Screen& s) { return showsMove(s, picker.board(), count); });
        if (!r) return fail(depth.name, "a move", r);
        const std::string out = term.output().substr(before);
        costs.push_back(
            {move.alongRow, out.size(), colourBytes(out), microsSince(sent, term.lastOutputAt())});
    }
    return true;
}

// The terminal's own round trip, for comparison: one byte echoed by cat in raw mode.
bool echoInTerminal(std::vector<double>& micros) {
    Terminal term;
    term.start({"/bin/sh", "-c", "stty raw -echo && exec cat"});
    if (auto r = term.waitForRawMode(); !r) return fail("cat", "raw mode", r);
    for (int i = 0; i < kMovesPerGame; ++i) {
        const std::size_t before = term.output().size();
        const auto sent = e2e::Clock::now();
        term.send("x");
        if (!outputGrows(term, before))
            return fail("cat", "the echo", ::testing::AssertionFailure());
        micros.push_back(microsSince(sent, term.lastOutputAt()));
    }
    return true;
}

// ---- In process -------------------------------------------------------------------------------

constexpr TimeOfDay kMorning{9, 41, 27, 0.5};
constexpr RenderRequest kTerminal{25, 80, false};

// The puzzle on the headless console with a renderer beside it, as the terminal platform flushes
// it before the next key: after the shuffle the board and status lines stand on the terminal.
struct InProcessGame {
    HeadlessPlatform platform;
    Console console{platform};
    Puzzle puzzle{console};
    TerminalTraits traits;
    ShownScreen shown;
    std::string out;

    explicit InProcessGame(ColourDepth depth) : traits{depth, true} {
        platform.clock = kMorning;
        puzzle.seedFromClock();
        puzzle.shuffleBoard();
        puzzle.makeSolvable();
        console.clearScreen();
        puzzle.drawBoard();
        puzzle.showStatus();
        renderTakeOver(shown, out);
        render(platform.model, shown, traits, kTerminal, out);
    }

    Board board() const {
        Board b{};
        std::transform(puzzle.board.begin(), puzzle.board.end(), b.begin(),
                       [](double v) { return static_cast<int>(v); });
        return b;
    }

    // One entry evaluated, the status lines printed again, and the bytes for the terminal.
    const std::string& enter(int value) {
        puzzle.chosenValue = value;
        puzzle.evaluateEntry();
        puzzle.showStatus();
        out.clear();
        render(platform.model, shown, traits, kTerminal, out);
        return out;
    }
};

std::vector<Move> scriptedGame() {
    MovePicker picker(InProcessGame(ColourDepth::ansi16).board());
    std::vector<Move> moves;
    for (int i = 0; i < kMovesPerGame; ++i) moves.push_back(picker.next());
    return moves;
}

std::vector<MoveCost> playInProcess(ColourDepth depth, const std::vector<Move>& moves) {
    InProcessGame game(depth);
    std::vector<MoveCost> costs;
    for (const Move& move : moves) {
        const auto start = e2e::Clock::now();
        const std::string& out = game.enter(move.value);
        costs.push_back(
            {move.alongRow, out.size(), colourBytes(out), microsSince(start, e2e::Clock::now())});
    }
    return costs;
}

// ---- The report -------------------------------------------------------------------------------

// A deeper colour depth may exceed the 16-colour budget only by its longer SGR sequences.
double budgetFor(const Summary& s, const Summary& ansi16) {
    return kAnsi16Budget + s.colour - ansi16.colour;
}

void printHeader(const char* title) {
    std::printf("%s\n  %-10s %7s %7s %7s %7s %7s %9s %9s\n", title, "depth", "row", "column", "all",
                "sgr", "budget", "mean us", "max us");
}

bool printLine(const char* name, const Summary& s, double budget) {
    const bool ok = s.all <= budget;
    std::printf("  %-10s %7.1f %7.1f %7.1f %7.1f %7.1f %9.1f %9.1f %s\n", name, s.row, s.column,
                s.all, s.colour, budget, s.meanMicros, s.maxMicros, ok ? "ok" : "OVER BUDGET");
    return ok;
}

bool reportInTerminal() {
    printHeader(
        "Bytes per move in a pseudo-terminal (ruckel, UTF-8), and the time from sending the second "
        "digit to reading the redraw's last byte:");
    bool within = true;
    Summary ansi16;
    for (const Depth& d : kDepths) {
        std::vector<MoveCost> costs;
        if (!playInTerminal(d, costs)) return false;
        const Summary s = summarise(costs);
        if (d.depth == ColourDepth::ansi16) ansi16 = s;
        within = printLine(d.name, s, budgetFor(s, ansi16)) && within;
    }
    std::vector<double> echo;
    if (!echoInTerminal(echo)) return false;
    double sum = 0;
    for (double m : echo) sum += m;
    std::printf("  %-10s %39s %9.1f %9.1f\n", "cat", "(the terminal alone: one byte echoed)",
                sum / static_cast<double>(echo.size()),
                *std::max_element(echo.begin(), echo.end()));
    std::printf("  (%d moves per game on a shuffled board)\n\n", kMovesPerGame);
    return within;
}

// The same game at every depth: apart from the SGR sequences the bytes must be the same.
bool reportInProcess() {
    printHeader(
        "Bytes per move in process (evaluateEntry + showStatus + render), the same game at every "
        "depth:");
    const std::vector<Move> moves = scriptedGame();
    bool within = true;
    Summary ansi16;
    for (const Depth& d : kDepths) {
        const Summary s = summarise(playInProcess(d.depth, moves));
        if (d.depth == ColourDepth::ansi16) ansi16 = s;
        const bool sameOtherBytes =
            std::abs((s.all - s.colour) - (ansi16.all - ansi16.colour)) < 1e-6;
        if (!sameOtherBytes) std::printf("  %s: more than its colours differs\n", d.name);
        within = printLine(d.name, s, budgetFor(s, ansi16)) && sameOtherBytes && within;
    }
    std::printf("\n");
    return within;
}

// Time of one legal move in process, the scripted game played round and round.
void BM_MoveInProcess(benchmark::State& state) {
    const Depth& depth = kDepths[state.range(0)];
    std::vector<Move> moves = scriptedGame();
    // Back the same way, so that the game can be played again from its start.
    for (int i = kMovesPerGame - 1; i >= 0; --i) moves.push_back(moves[i]);
    InProcessGame game(depth.depth);
    std::size_t bytes = 0, next = 0;
    for (auto _ : state) {
        bytes += game.enter(moves[next].value).size();
        next = (next + 1) % moves.size();
    }
    state.SetLabel(depth.name);
    state.counters["bytes/move"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoveInProcess)->DenseRange(0, 2);

}  // namespace
}  // namespace schul

int main(int argc, char** argv) {
    const bool inProcess = schul::reportInProcess();
    const bool inTerminal = schul::reportInTerminal();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return inProcess && inTerminal ? 0 : 1;
}
