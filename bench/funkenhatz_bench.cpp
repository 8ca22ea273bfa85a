// Funkenhatz's bytes and waits. In process, over scripted rounds at each colour depth: the bytes
// of a cursor step and of a spark's event (caught and the next one lit, gone out and the next one
// lit, hopped). In a pseudo-terminal, funkhatz.tbc in 16 colours: the bytes of each step and each
// catch of a round, and its CPU time and wake-ups while it waits with a spark that waits (budget 0
// each) and with sparks that go out (their wake-ups beside the sparks gone out meanwhile). Prints
// each figure beside its budget and exits non-zero when one is missed.
//
//   funkenhatz_bench [--wait SECONDS]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "funkenhatz.h"
#include "headless.h"
#include "rendered_terminal.h"
#include "spark_screen.h"
#include "terminal_runs.h"

namespace schul::bench {
namespace {

using funkenhatz::Level;
using funkenhatz::Outcome;
using funkenhatz::Place;
using funkenhatz::Round;

// In 16 colours: a cursor step, and a new spark beyond that.
constexpr std::size_t kStepBudget = 40;
constexpr std::size_t kNewSparkBudget = 40;
constexpr TimeOfDay kMorning{9, 41, 21, 0.5};

// The bytes of each event, by its kind.
struct EventBytes {
    std::vector<std::size_t> steps, catches, goneOut, hops;
};

// ---- In process -------------------------------------------------------------------------------

// Funkenhatz's field on the headless console, a renderer beside it as the terminal platform
// flushes before each wait: the round, its field drawn and on the terminal.
class InProcessRound {
public:
    InProcessRound(ColourDepth depth, Level level) : terminal_(depth) {
        platform_.clock = kMorning;
        console_.randomNumber(-console_.secondsSinceMidnight());
        const funkenhatz::Chance chance = [this](int n) {
            return std::clamp(static_cast<int>(std::floor(n * console_.randomNumber(1))), 0, n - 1);
        };
        round_.emplace(level, chance, 0);
        game_.drawField(*round_);
        terminal_.bytesFor(platform_.model);
    }

    Round& round() { return *round_; }

    // The round changed by `event`, drawn, and the bytes that bring the terminal along.
    template <typename Event>
    std::size_t bytesOf(Event event) {
        const Place cursor = round_->cursor();
        const std::optional<Place> spark = round_->spark();
        const int number = round_->sparkNumber();
        event(*round_);
        game_.drawChanges(*round_, cursor, spark, number);
        return terminal_.bytesFor(platform_.model);
    }

private:
    HeadlessPlatform platform_;
    Console console_{platform_};
    Funkenhatz game_{console_};
    RenderedTerminal terminal_;
    std::optional<Round> round_;
};

// A round of each level, each spark by the shortest way a key at a time; in the second level
// every third spark is left to go out, in the third each spark first waits for a hop.
EventBytes playInProcess(ColourDepth depth) {
    EventBytes bytes;
    for (const Level level : funkenhatz::kLevels) {
        InProcessRound game(depth, level);
        Round& round = game.round();
        std::int64_t now = 0;
        while (!round.over()) {
            if (level == Level::goingOut && round.sparkNumber() % 3 == 0) {
                now = *round.deadline();
                bytes.goneOut.push_back(game.bytesOf([&](Round& r) { r.timeReaches(now); }));
                continue;
            }
            if (level == Level::hopping) {
                now = *round.deadline();
                bytes.hops.push_back(game.bytesOf([&](Round& r) { r.timeReaches(now); }));
            }
            for (const auto move : test::shortestSparkWay(round.cursor(), *round.spark()))
                bytes.steps.push_back(
                    game.bytesOf([&](Round& r) { r.press(test::keyOfMove(move), now); }));
            bytes.catches.push_back(game.bytesOf([&](Round& r) { r.press("\r", now); }));
        }
    }
    return bytes;
}

// ---- In a pseudo-terminal ---------------------------------------------------------------------

// Waits until the field shows the cursor at `cursor` and spark number `number` lit at `spark`
// (or, where that is not known yet, anywhere else), and the program has fallen quiet: the whole
// redraw read.
bool fieldShows(e2e::Terminal& terminal, Place cursor, int number,
                std::optional<Place> spark = std::nullopt) {
    const auto shown = terminal.waitFor(
        [&](const e2e::Screen& s) {
            const ScreenModel m = s.toModel();
            if (!test::showsSparkField(m) || test::sparkNumberOn(m) != number) return false;
            const test::SparkFieldView view = test::sparkFieldOf(m);
            return view.cursor == cursor && view.sparks == 1 && view.cursors == 1 &&
                   (spark ? view.spark == spark : view.spark != cursor);
        },
        e2e::kDefaultTimeout, "the field");
    if (!shown) std::fprintf(stderr, "%s\n", shown.message());
    waitUntilQuiet(terminal);
    return shown;
}

// A round of waiting sparks in funkhatz.tbc, each by the shortest way a key at a time, in xterm's
// cursor keys; nothing when it did not come through.
std::optional<EventBytes> playInTerminal() {
    const std::map<funkenhatz::Move, std::string> keys = {
        {funkenhatz::Move::up, "\x1b[A"},       {funkenhatz::Move::down, "\x1b[B"},
        {funkenhatz::Move::right, "\x1b[C"},    {funkenhatz::Move::left, "\x1b[D"},
        {funkenhatz::Move::rowStart, "\x1b[H"}, {funkenhatz::Move::rowEnd, "\x1b[F"},
        {funkenhatz::Move::topRow, "\x1b[5~"},  {funkenhatz::Move::bottomRow, "\x1b[6~"},
    };
    // The terminal's folder is the program's home: the results file goes there.
    e2e::Terminal terminal(optionsFor(kDepths[0], "bell"));
    terminal.start({SCHUL_FUNKHATZ_PATH});
    if (!terminal.waitForText("Welche Stufe?")) return std::nullopt;
    terminal.send("1");
    EventBytes bytes;
    Place cursor{8, 38};
    for (int number = 1; number <= funkenhatz::kSparksPerRound; ++number) {
        if (!fieldShows(terminal, cursor, number)) return std::nullopt;
        const Place spark = *test::sparkFieldOf(terminal.screen().toModel()).spark;
        for (const auto move : test::shortestSparkWay(cursor, spark)) {
            cursor = *funkenhatz::moved(funkenhatz::kField, cursor, move);
            const std::size_t before = terminal.output().size();
            terminal.send(keys.at(move));
            if (!fieldShows(terminal, cursor, number, spark)) return std::nullopt;
            bytes.steps.push_back(terminal.output().size() - before);
        }
        const std::size_t before = terminal.output().size();
        terminal.send("\r");
        if (number == funkenhatz::kSparksPerRound) break;
        if (!fieldShows(terminal, cursor, number + 1)) return std::nullopt;
        bytes.catches.push_back(terminal.output().size() - before);
    }
    return bytes;
}

// funkhatz.tbc waiting in the field of `level` with its first spark lit.
std::unique_ptr<e2e::Terminal> waitingInTheField(const std::string& level) {
    auto terminal = std::make_unique<e2e::Terminal>(optionsFor(kDepths[0], "bell"));
    terminal->start({SCHUL_FUNKHATZ_PATH});
    if (!terminal->waitForText("Welche Stufe?")) return terminal;
    terminal->send(level);
    (void)terminal->waitFor(
        [](const e2e::Screen& s) { return test::showsSparkField(s.toModel()); });
    return terminal;
}

int sparkNumberShown(e2e::Terminal& terminal) {
    const ScreenModel m = terminal.screen().toModel();
    return test::showsSparkField(m) ? test::sparkNumberOn(m) : 0;
}

// ---- The report -------------------------------------------------------------------------------

void reportBytes(Report& report, const std::string& where, const EventBytes& bytes, bool budgeted) {
    report.heading(where);
    const auto line = [&](const std::string& label, const std::vector<std::size_t>& b,
                          std::size_t budget) {
        if (b.empty()) return;
        if (budgeted)
            report.budget(label, bytesFigures(b), format("at most %zu", budget), most(b) <= budget);
        else
            report.figure(label, bytesFigures(b));
    };
    line("a cursor step", bytes.steps, kStepBudget);
    line("caught, and the next spark lit", bytes.catches, kStepBudget + kNewSparkBudget);
    line("gone out, and the next spark lit", bytes.goneOut, kStepBudget + kNewSparkBudget);
    line("a hop", bytes.hops, kStepBudget + kNewSparkBudget);
}

}  // namespace
}  // namespace schul::bench

int main(int argc, char** argv) {
    using namespace schul::bench;
    const Settings settings = parseArguments(argc, argv, {10, 1});
    Report report;
    for (std::size_t depth = 0; depth < 3; ++depth)
        reportBytes(report, "Bytes in process, " + kDepths[depth].name,
                    playInProcess(kDepths[depth].depth), depth == 0);
    if (const auto inTerminal = playInTerminal())
        reportBytes(report, "Bytes in a pseudo-terminal, funkhatz.tbc, " + kDepths[0].name,
                    *inTerminal, true);
    else
        report.budget("a round in a pseudo-terminal", "did not come through", "played", false);

    std::vector<std::unique_ptr<schul::e2e::Terminal>> terminals;
    terminals.push_back(waitingInTheField("1"));
    terminals.push_back(waitingInTheField("2"));
    std::vector<Waiting> figures(2);
    figures[0].label = "funkhatz.tbc, a spark that waits";
    figures[1].label = "funkhatz.tbc, sparks that go out";
    figures[1].budgeted = false;
    for (std::size_t i = 0; i < 2; ++i) figures[i].complete = sparkNumberShown(*terminals[i]) > 0;
    const int numberBefore = sparkNumberShown(*terminals[1]);
    measureWaiting(figures, terminals, settings.waitSeconds);
    const int goneOut = sparkNumberShown(*terminals[1]) - numberBefore;
    for (const Waiting& w : figures) reportWaiting(report, w);
    report.figure("sparks gone out, from the first one lit", std::to_string(goneOut));
    return report.finish();
}
