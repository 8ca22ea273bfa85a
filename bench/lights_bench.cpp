// Lichterlesen's costs: the bytes a light moving sends to the terminal (the old key put out, the
// new key lit, the line naming it, the light's number), and what a blinking light's changes
// send, at each colour depth over scripted rounds in process; and in a pseudo-terminal the CPU
// and wake-ups of blinkhol.tbc waiting on its title, waiting with a light on that does not yet
// blink, and blinking. Exits non-zero when a budget is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "lichterlesen.h"
#include "light_screen.h"
#include "processes.h"
#include "render.h"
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
        const TerminalTraits traits{depth, true};
        ShownScreen shown;
        std::string out;
        renderTakeOver(shown, out);
        int lastNumber = 0;
        bool lastBlinked = false;
        platform.pupil = [&](test::WatchedPlatform& p) {
            out.clear();
            render(p.model, shown, traits, RenderRequest{25, 80, false}, out);
            const std::optional<test::ShownLight> light = test::lightOn(p.model);
            if (!light) throw KeysExhausted{};
            if (light->number != lastNumber) {
                if (lastNumber > 0)
                    (lastBlinked ? costs.movesAfterHint : costs.moves).push_back(out.size());
                lastNumber = light->number;
                lastBlinked = light->number == kBlinkingLight;
                if (!lastBlinked) p.typeKeys({pauseKey(700), test::keyStringOf(light->key)});
                return;
            }
            costs.blinks.push_back(out.size());
            if (costs.blinks.size() % 3 == 0)
                p.typeKeys({pauseKey(200), test::keyStringOf(light->key)});
        };
        platform.typeKeys({"4"});
        try {
            Lichterlesen{console}.run();
        } catch (const KeysExhausted&) {
        }
    }
    return costs;
}

std::string bytesFigures(const std::vector<std::size_t>& bytes) {
    if (bytes.empty()) return "none";
    double total = 0;
    for (const std::size_t b : bytes) total += static_cast<double>(b);
    return format("mean %.1f, most %zu bytes (%zu)", total / static_cast<double>(bytes.size()),
                  *std::max_element(bytes.begin(), bytes.end()), bytes.size());
}

void reportInProcess(Report& report) {
    for (const Depth& depth : kDepths) {
        report.heading("A light moving, in process: " + depth.name);
        const Costs costs = playInProcess(depth.depth);
        const std::size_t most =
            costs.moves.empty() ? 0 : *std::max_element(costs.moves.begin(), costs.moves.end());
        if (depth.depth == ColourDepth::ansi16)
            report.budget("the next light", bytesFigures(costs.moves),
                          format("at most %zu bytes", kMoveBudget), most <= kMoveBudget);
        else
            report.figure("the next light", bytesFigures(costs.moves));
        report.figure("the next light after one with its hint", bytesFigures(costs.movesAfterHint));
        report.figure("a blinking light's change", bytesFigures(costs.blinks));
    }
}

// ---- In a pseudo-terminal ----------------------------------------------------------------------

struct Window {
    std::string label;
    e2e::Usage before, after;
    int seconds = 0;
    bool complete = false;
};

Window measure(e2e::Terminal& terminal, std::string label, int seconds) {
    Window w{std::move(label), e2e::usageOf(terminal.pid()), {}, seconds, true};
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    w.after = e2e::usageOf(terminal.pid());
    w.complete = terminal.running();
    return w;
}

bool hasHint(const e2e::Screen& s) {
    const auto light = test::lightOn(s.toModel());
    return light && light->hint;
}

std::vector<Window> measureInTerminal(int titleSeconds) {
    e2e::Terminal terminal(optionsFor(kDepths[0], "bell"));
    terminal.start({SCHUL_BLINKHOL_PATH});
    std::vector<Window> windows;
    if (!timeSeen(
            terminal, [](const e2e::Screen& s) { return s.contains("Welche Stufe?"); },
            "the title"))
        return windows;
    waitUntilQuiet(terminal);
    windows.push_back(measure(terminal, "the title", titleSeconds));

    terminal.send("3");
    const auto lit = timeSeen(
        terminal, [](const e2e::Screen& s) { return test::lightOn(s.toModel()).has_value(); },
        "the first light");
    if (!lit) return windows;
    waitUntilQuiet(terminal);
    // What is left of the 5 s before it blinks, less a margin.
    const auto left = std::chrono::milliseconds(4000) - (Clock::now() - *lit);
    windows.push_back(
        measure(terminal, "a light that does not blink yet",
                static_cast<int>(std::max<long long>(
                    1, std::chrono::duration_cast<std::chrono::seconds>(left).count()))));

    if (!timeSeen(terminal, hasHint, "the light blinking with its hint")) return windows;
    windows.push_back(measure(terminal, "a blinking light", 10));
    return windows;
}

void reportWindow(Report& report, const Window& w, double mostWakeUpsPerSecond) {
    report.heading("In a pseudo-terminal, " + std::to_string(w.seconds) + " s: " + w.label);
    if (!w.complete) {
        report.budget("still running", "no", "yes", false);
        return;
    }
    const long long ticks = w.after.processTicks - w.before.processTicks;
    const long long switches = w.after.switches - w.before.switches;
    const long long waits = w.after.voluntarySwitches - w.before.voluntarySwitches;
    const double perSecond = static_cast<double>(waits) / w.seconds;
    report.figure("on CPU", format("%lld us", (w.after.onCpuNs - w.before.onCpuNs) / 1000));
    if (mostWakeUpsPerSecond == 0) {
        report.budget("CPU time (utime + stime)", format("%lld ticks", ticks), "0", ticks == 0);
        report.budget("wake-ups", format("%lld context switches", switches), "0", switches == 0);
    } else {
        report.figure("CPU time (utime + stime)", format("%lld ticks", ticks));
        report.figure("context switches", format("%lld", switches));
        report.budget("wake-ups (waits that gave up the CPU)",
                      format("%lld, %.1f a second", waits, perSecond),
                      format("at most %.0f a second", mostWakeUpsPerSecond),
                      perSecond <= mostWakeUpsPerSecond);
    }
}

}  // namespace
}  // namespace schul::bench

int main(int argc, char** argv) {
    using namespace schul::bench;
    const Settings settings = parseArguments(argc, argv, {.waitSeconds = 5, .runs = 1});
    Report report;
    reportInProcess(report);
    const std::vector<Window> windows = measureInTerminal(settings.waitSeconds);
    if (windows.size() != 3)
        report.budget("the title, a light and its blinking seen", "no", "yes", false);
    for (std::size_t i = 0; i < windows.size(); ++i)
        reportWindow(report, windows[i], i == 2 ? 2 : 0);
    return report.finish();
}
