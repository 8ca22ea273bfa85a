// Lichterlesen's costs: the bytes a light moving sends to the terminal (the old key put out, the
// new key lit, the line naming it, the light's number), and what a blinking light's changes
// send, at each colour depth over scripted rounds in process; and in a pseudo-terminal the CPU
// and wake-ups of blinkhol.tbc waiting on its title, waiting with a light on that does not yet
// blink, and blinking. Exits non-zero when a budget is missed.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "lichterlesen.h"
#include "light_screen.h"
#include "program_session.h"
#include "rendered_terminal.h"
#include "report.h"
#include "terminal_runs.h"
#include "watched_platform.h"

namespace schul::bench {
namespace {

// At most this many bytes for a light moving in 16 colours.
constexpr std::size_t kMoveBudget = 120;
constexpr int kRounds = 10;        // of the mixed level, each with its own clock
constexpr int kBlinkingLight = 5;  // left to blink in each round, then found after 1.2 s

// ---- In process --------------------------------------------------------------------------------

struct Costs {
    std::vector<std::size_t> moves;           // a light found, the next one lit
    std::vector<std::size_t> movesAfterHint;  // the same after a light that blinked
    std::vector<std::size_t> blinks;          // a blinking light's change
};

// Lichterlesen on the headless console with a renderer in front of the terminal, rendering as
// the terminal platform flushes, before each wait; the pupil answers each light after 700 ms.
Costs playInProcess(ColourDepth depth) {
    Costs costs;
    for (int round = 0; round < kRounds; ++round) {
        test::WatchedPlatform platform;
        platform.clock = {8 + round, 7 * round, 11 * round, 0.5};
        Console console(platform);
        RenderedTerminal terminal(depth);
        int lastNumber = 0;
        bool lastBlinked = false;
        platform.pupil = [&](test::WatchedPlatform& p) {
            const std::size_t bytes = terminal.bytesFor(p.model);
            const std::optional<test::ShownLight> light = test::lightOn(p.model);
            if (!light) throw KeysExhausted{};
            if (light->number != lastNumber) {
                if (lastNumber > 0)
                    (lastBlinked ? costs.movesAfterHint : costs.moves).push_back(bytes);
                lastNumber = light->number;
                lastBlinked = light->number == kBlinkingLight;
                if (!lastBlinked) p.typeKeys({pauseKey(700), test::keyStringOf(light->key)});
                return;
            }
            costs.blinks.push_back(bytes);
            if (costs.blinks.size() % 3 == 0)
                p.typeKeys({pauseKey(200), test::keyStringOf(light->key)});
        };
        platform.typeKeys({"4"});
        test::runUntilStopped([&] { Lichterlesen{console}.run(); });
    }
    return costs;
}

void reportInProcess(Report& report) {
    for (const Depth& depth : kDepths) {
        report.heading("A light moving, in process: " + depth.name);
        const Costs costs = playInProcess(depth.depth);
        if (depth.depth == ColourDepth::ansi16)
            report.budget("the next light", bytesFigures(costs.moves),
                          format("at most %zu bytes", kMoveBudget),
                          most(costs.moves) <= kMoveBudget);
        else
            report.figure("the next light", bytesFigures(costs.moves));
        report.figure("the next light after one with its hint", bytesFigures(costs.movesAfterHint));
        report.figure("a blinking light's change", bytesFigures(costs.blinks));
    }
}

// ---- In a pseudo-terminal ----------------------------------------------------------------------

bool hasHint(const e2e::Screen& s) {
    const auto light = test::lightOn(s.toModel());
    return light && light->hint;
}

// Windows of blinkhol.tbc waiting: on its title and with a light on, none may wake it; while
// the light blinks, two changes a second may.
std::vector<Waiting> measureInTerminal(int titleSeconds) {
    e2e::Terminal terminal(optionsFor(kDepths[0], "bell"));
    terminal.start({SCHUL_BLINKHOL_PATH});
    std::vector<Waiting> windows;
    if (!timeSeen(
            terminal, [](const e2e::Screen& s) { return s.contains("Welche Stufe?"); },
            "the title"))
        return windows;
    waitUntilQuiet(terminal);
    windows.push_back(measureWindow(terminal, "blinkhol.tbc, the title", titleSeconds));

    terminal.send("3");
    const auto lit = timeSeen(
        terminal, [](const e2e::Screen& s) { return test::lightOn(s.toModel()).has_value(); },
        "the first light");
    if (!lit) return windows;
    waitUntilQuiet(terminal);
    // What is left of the 5 s before it blinks, less a margin.
    const auto left = std::chrono::milliseconds(4000) - (Clock::now() - *lit);
    windows.push_back(
        measureWindow(terminal, "blinkhol.tbc, a light that does not blink yet",
                      static_cast<int>(std::max<long long>(
                          1, std::chrono::duration_cast<std::chrono::seconds>(left).count()))));

    if (!timeSeen(terminal, hasHint, "the light blinking with its hint")) return windows;
    windows.push_back(measureWindow(terminal, "blinkhol.tbc, a blinking light", 10, 2));
    return windows;
}

}  // namespace
}  // namespace schul::bench

int main(int argc, char** argv) {
    using namespace schul::bench;
    const Settings settings = parseArguments(argc, argv, {.waitSeconds = 5, .runs = 1});
    Report report;
    reportInProcess(report);
    const std::vector<Waiting> windows = measureInTerminal(settings.waitSeconds);
    if (windows.size() != 3)
        report.budget("the title, a light and its blinking seen", "no", "yes", false);
    for (const Waiting& w : windows) reportWaiting(report, w);
    return report.finish();
}
