// Bytes and time the renderer takes for the menu start screen on a terminal that was cleared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "headless.h"
#include "menu.h"
#include "puzzle.h"
#include "render.h"
#include "sgr_bytes.h"
#include "start_screen.h"

namespace schul {
namespace {

using bench::colourBytes;

// At most this many bytes paint the start screen in 16 colours from an unknown terminal.
constexpr std::size_t kAnsi16Budget = 2290;

std::string paintFromScratch(const ScreenModel& model, ColourDepth depth) {
    ShownScreen shown;
    std::string out;
    render(model, shown, TerminalTraits{depth, true}, RenderRequest{25, 80, false}, out);
    return out;
}

struct DepthCase {
    const char* name;
    ColourDepth depth;
};
constexpr DepthCase kDepths[] = {{"ansi16", ColourDepth::ansi16},
                                 {"palette256", ColourDepth::palette256},
                                 {"direct", ColourDepth::direct}};

// The byte counts beside the budget; the deeper colours may exceed it only by their longer SGR.
bool reportBytes() {
    const ScreenModel model = startScreenPicture();
    const std::string ansi = paintFromScratch(model, ColourDepth::ansi16);
    const std::size_t ansiOther = ansi.size() - colourBytes(ansi);
    std::printf("Menu start screen from a cleared terminal (UTF-8):\n");
    std::printf("  %-10s %6s %6s %6s %6s\n", "depth", "bytes", "sgr", "other", "budget");
    bool within = true;
    for (const auto& d : kDepths) {
        const std::string out = paintFromScratch(model, d.depth);
        const std::size_t sgr = colourBytes(out);
        const std::size_t budget = kAnsi16Budget + sgr - colourBytes(ansi);
        const bool ok = out.size() <= budget && out.size() - sgr == ansiOther;
        within = within && ok;
        std::printf("  %-10s %6zu %6zu %6zu %6zu %s\n", d.name, out.size(), sgr, out.size() - sgr,
                    budget, ok ? "ok" : "OVER BUDGET");
    }
    std::printf("\n");
    return within;
}

void BM_PaintStartScreen(benchmark::State& state) {
    const ScreenModel model = startScreenPicture();
    const auto depth = kDepths[state.range(0)].depth;
    std::string out;
    for (auto _ : state) {
        ShownScreen shown;
        out.clear();
        render(model, shown, TerminalTraits{depth, true}, RenderRequest{25, 80, false}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(kDepths[state.range(0)].name);
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PaintStartScreen)->DenseRange(0, 2);

// One cell changed on a known screen: the cost of finding the difference.
void BM_OneCellChanged(benchmark::State& state) {
    ScreenModel model = startScreenPicture();
    ShownScreen shown;
    std::string out;
    const TerminalTraits traits{ColourDepth::direct, true};
    render(model, shown, traits, RenderRequest{25, 80, false}, out);
    std::uint8_t ch = 'a';
    for (auto _ : state) {
        model.at(12, 40).ch = ch = ch == 'a' ? 'b' : 'a';
        out.clear();
        render(model, shown, traits, RenderRequest{25, 80, false}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_OneCellChanged);

// The puzzle's title screen as the terminal shows it, then the board and its status lines: the
// redraw after the key that ends the title wait.
void BM_TitleToBoard(benchmark::State& state) {
    HeadlessPlatform platform;
    Console console(platform);
    Puzzle puzzle(console);
    platform.keys.push_back("x");
    puzzle.startGame();  // the title, the shuffle, the key, the board
    puzzle.showStatus();
    const ScreenModel board = platform.model;
    HeadlessPlatform titlePlatform;
    Console titleConsole(titlePlatform);
    Puzzle title(titleConsole);
    try {
        title.startGame();  // ends at the key wait: no key is scripted
    } catch (const KeysExhausted&) {
    }
    const ScreenModel titleScreen = titlePlatform.model;
    const auto depth = kDepths[state.range(0)].depth;
    const TerminalTraits traits{depth, true};
    std::string out;
    ShownScreen shownTitle;
    render(titleScreen, shownTitle, traits, RenderRequest{25, 80, false}, out);
    for (auto _ : state) {
        ShownScreen shown = shownTitle;
        out.clear();
        render(board, shown, traits, RenderRequest{25, 80, false}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(kDepths[state.range(0)].name);
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TitleToBoard)->DenseRange(0, 2);

}  // namespace
}  // namespace schul

int main(int argc, char** argv) {
    const bool within = schul::reportBytes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return within ? 0 : 1;
}
