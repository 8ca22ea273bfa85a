// Fingerrennen's budgets: the bytes a correct keystroke of a drill sends to a terminal in 16
// colours (in process, through the renderer, over whole lessons typed at a varying pace: the
// typed character, the light moving, the finger's name and the live figures; the keystroke that
// ends a line, which draws the next, apart), and in
// a pseudo-terminal, laid out as installed beside the menu and the help: the time from a key of
// the drill to the last byte of its redraw against the menu's key to its beep, the time from the
// menu's 1 to Fingerrennen's title screen against its h to the help's screen, and CPU, wake-ups
// and peak memory while the drill waits for a key. Prints each figure beside its budget and exits
// non-zero when one is missed.
//
//   fingerrennen_bench [--wait SECONDS] [--runs N]
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "fingerrennen.h"
#include "golden.h"
#include "headless.h"
#include "lessons.h"
#include "program_session.h"
#include "rendered_terminal.h"
#include "terminal_runs.h"

namespace schul::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKeystrokeBudgetBytes = 80;  // in 16 colours
constexpr double kStartRatioBudget = 1.5;          // of the help's start from the menu
constexpr long long kPeakBudgetKiB = 8 * 1024;

const std::string kDown{"\0\x50", 2};

// ---------------------------------------------------------------------------------------------
// In process: the renderer's bytes at each flush, as the terminal would get them

// The headless console with the renderer in 16 colours behind it: the bytes it would write are
// taken each time the program waits for a key, as the terminal's edge flushes then.
class RenderingPlatform : public HeadlessPlatform {
public:
    std::string waitForKey() override {
        flushes.push_back(terminal_.bytesFor(model));
        return HeadlessPlatform::waitForKey();
    }

    std::vector<std::size_t> flushes;

private:
    RenderedTerminal terminal_{ColourDepth::ansi16};
};

struct LessonBytes {
    std::string title;
    std::vector<double> withinLines, lineEnds;
};

// Lesson `index` of the shipped lessons typed without a fault, a key every 120 to 420 ms.
LessonBytes bytesOfLesson(const std::vector<fingerrennen::Lesson>& lessons, int index) {
    RenderingPlatform platform;
    Console console(platform);
    std::vector<std::string> keys = {"\r"};
    for (int i = 0; i < index; ++i) keys.push_back(kDown);
    keys.push_back("\r");
    const std::size_t before = keys.size() + 1;  // the flushes before the drill's first key
    std::mt19937 pace(20260302u + static_cast<unsigned>(index));
    std::vector<bool> lineEnd;
    for (const std::string& line : lessons[static_cast<std::size_t>(index)].lines) {
        for (const char c : line + "\r") {
            keys.push_back(pauseKey(120 + static_cast<int>(pace() % 300)));
            keys.push_back(std::string(1, c));
            lineEnd.push_back(c == '\r');
        }
    }
    platform.typeKeys(keys);
    test::runUntilStopped([&] { fingerrennen::Fingerrennen(console).run(); });
    LessonBytes result{utf8FromCp437(lessons[static_cast<std::size_t>(index)].title), {}, {}};
    for (std::size_t k = 0; k < lineEnd.size() && before + k < platform.flushes.size(); ++k)
        (lineEnd[k] ? result.lineEnds : result.withinLines)
            .push_back(static_cast<double>(platform.flushes[before + k]));
    return result;
}

void reportBytes(Report& report) {
    const auto parsed =
        fingerrennen::parseLessons(fingerrennen::shippedLessonText(), keyboard::typingLayout());
    const auto& lessons = std::get<std::vector<fingerrennen::Lesson>>(parsed);
    report.heading(
        "A correct keystroke of a drill, bytes to the terminal in 16 colours "
        "(in process, the shipped lessons typed without a fault)");
    std::vector<double> all;
    for (int index = 0; index < static_cast<int>(lessons.size()); ++index) {
        const LessonBytes bytes = bytesOfLesson(lessons, index);
        all.insert(all.end(), bytes.withinLines.begin(), bytes.withinLines.end());
        const auto over = std::count_if(bytes.withinLines.begin(), bytes.withinLines.end(),
                                        [](double b) { return b > kKeystrokeBudgetBytes; });
        report.figure(format("%2d %s", index + 1, bytes.title.substr(0, 30).c_str()),
                      format("mean %5.1f, most %3.0f, %2ld over %zu; line end %3.0f..%3.0f",
                             mean(bytes.withinLines), most(bytes.withinLines),
                             static_cast<long>(over), kKeystrokeBudgetBytes,
                             *std::min_element(bytes.lineEnds.begin(), bytes.lineEnds.end()),
                             *std::max_element(bytes.lineEnds.begin(), bytes.lineEnds.end())));
    }
    std::sort(all.begin(), all.end());
    const double p95 = all[all.size() * 95 / 100];
    report.figure("all lessons: median, 95th percentile",
                  format("%.0f, %.0f bytes", median(all), p95));
    // The budget holds for every keystroke, not for a typical one.
    const auto over =
        std::count_if(all.begin(), all.end(), [](double b) { return b > kKeystrokeBudgetBytes; });
    report.budget("all lessons: every keystroke",
                  format("most %.0f bytes; %ld of %zu over", all.back(), static_cast<long>(over),
                         all.size()),
                  format("at most %zu", kKeystrokeBudgetBytes), over == 0);
}

// ---------------------------------------------------------------------------------------------
// In a pseudo-terminal

// The suite laid out as installed: the menu, the help, Fingerrennen and its lessons in bin/,
// started in work/ (also the pupil's HOME, where the results go).
struct Layout {
    test::TempDir root;
    Layout() {
        fs::create_directories(root.path() / "bin");
        fs::create_directories(root.path() / "work");
        fs::copy_file(SCHUL_WAHL_PATH, bin() / "wahl");
        fs::copy_file(SCHUL_HILFEN_PATH, bin() / "hilfen.tbc");
        fs::copy_file(SCHUL_TIPPFIX_PATH, bin() / "tippfix.tbc");
        fs::copy_file(SCHUL_LESSON_FILE_PATH, bin() / "fingerrennen-lektionen.txt");
    }
    fs::path bin() const { return root.path() / "bin"; }

    std::unique_ptr<e2e::Terminal> start(const std::string& program) const {
        e2e::Options options = optionsFor(kDepths[0], "bell");
        options.cwd = root.path() / "work";
        // The help names the results folder of its golden picture.
        options.env.push_back("XDG_DATA_HOME=/home/schueler/.local/share");
        auto terminal = std::make_unique<e2e::Terminal>(options);
        terminal->start({(bin() / program).string()});
        return terminal;
    }
};

// Until the program has written more than `size` bytes (reading the screen meanwhile would hold
// up the harness's reader).
bool outputGrows(e2e::Terminal& terminal, std::size_t size) {
    const auto deadline = Clock::now() + e2e::kDefaultTimeout;
    while (terminal.output().size() == size) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

// The menu's answer to a key it does not take: the time from the key to its bell.
std::vector<double> menuKeyToBeep(const Layout& layout, int runs) {
    std::vector<double> times;
    auto terminal = layout.start("wahl");
    if (!timeSeen(*terminal, test::fixtureText("menu_start.txt"), "the menu")) return times;
    waitUntilQuiet(*terminal);
    for (int run = 0; run < runs; ++run) {
        const std::size_t bells = terminal->bells().size();
        const auto sent = Clock::now();
        terminal->send("x");
        if (!terminal->waitForBells(static_cast<int>(bells) + 1)) return times;
        times.push_back(millisecondsBetween(sent, terminal->bells().back().at));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the tone played out
    }
    return times;
}

// Fingerrennen in the drill of lesson 1, waiting for its first key.
std::unique_ptr<e2e::Terminal> inTheDrill(const Layout& layout) {
    auto terminal = layout.start("tippfix.tbc");
    if (!timeSeen(*terminal, test::fixtureText("fingerrennen_title.txt"), "the title"))
        return nullptr;
    terminal->send("\r\r");
    const auto drill = [](const e2e::Screen& s) {
        return s.rowText(5).find("Lektion 1") != std::string::npos &&
               s.rowText(24).find("Tippe die Zeile") != std::string::npos;
    };
    if (!timeSeen(*terminal, drill, "the drill")) return nullptr;
    waitUntilQuiet(*terminal);
    return terminal;
}

struct Keystrokes {
    std::vector<double> toLastByte, bytes;
};

// Each key of the first lines of lesson 1 typed right: the time to the last byte of its redraw,
// and its bytes.
Keystrokes drillKeystrokes(const Layout& layout) {
    Keystrokes k;
    auto terminal = inTheDrill(layout);
    if (!terminal) return k;
    for (const char c : std::string("fff ddd sss aaa fff ddd sss aaa")) {
        const std::size_t size = terminal->output().size();
        const auto sent = Clock::now();
        terminal->send(std::string(1, c));
        if (!outputGrows(*terminal, size)) return k;
        waitUntilQuiet(*terminal);
        k.toLastByte.push_back(millisecondsBetween(sent, terminal->lastOutputAt()));
        k.bytes.push_back(static_cast<double>(terminal->output().size() - size));
    }
    return k;
}

// From the menu's key to the module's complete first screen.
std::optional<double> startFromTheMenu(const Layout& layout, const std::string& key,
                                       const std::string& picture) {
    auto terminal = layout.start("wahl");
    if (!timeSeen(*terminal, test::fixtureText("menu_start.txt"), "the menu")) return std::nullopt;
    waitUntilQuiet(*terminal);
    const auto sent = Clock::now();
    terminal->send(key);
    const auto seen = timeSeen(*terminal, picture, "the module's first screen after " + key);
    if (!seen) return std::nullopt;
    return millisecondsBetween(sent, *seen);
}

void reportTerminal(Report& report, const Settings& settings) {
    const Layout layout;

    report.heading("Key to the last byte, 16 colours (TERM=xterm), median of each");
    const std::vector<double> beeps = menuKeyToBeep(layout, settings.runs);
    const Keystrokes keys = drillKeystrokes(layout);
    if (beeps.empty() || keys.toLastByte.empty()) {
        report.budget("the menu's beep and the drill's keys", "incomplete", "all seen", false);
    } else {
        report.figure("wahl: a wrong key to its beep (BEL)", timeFigures(beeps));
        report.budget("tippfix.tbc: a key of the drill to its last byte",
                      timeFigures(keys.toLastByte), format("median at most %.2f ms", median(beeps)),
                      median(keys.toLastByte) <= median(beeps));
        report.figure("tippfix.tbc: bytes per key in the terminal",
                      format("median %.0f, most %.0f", median(keys.bytes),
                             *std::max_element(keys.bytes.begin(), keys.bytes.end())));
    }

    report.heading(format("From the menu's key to the module's first complete screen, %d runs",
                          settings.runs));
    const std::string title = test::fixtureText("fingerrennen_title.txt");
    const std::string help = test::fixtureText("help_screen.txt");
    std::vector<double> fingerrennen, helpTimes;
    for (int run = 0; run < settings.runs; ++run) {
        const bool helpFirst = run % 2 == 1;
        if (helpFirst)
            if (auto t = startFromTheMenu(layout, "h", help)) helpTimes.push_back(*t);
        if (auto t = startFromTheMenu(layout, "1", title)) fingerrennen.push_back(*t);
        if (!helpFirst)
            if (auto t = startFromTheMenu(layout, "h", help)) helpTimes.push_back(*t);
    }
    if (fingerrennen.empty() || helpTimes.empty()) {
        report.budget("both first screens", "incomplete", "both seen", false);
    } else {
        report.figure("h: the help", timeFigures(helpTimes));
        report.figure("1: Fingerrennen, lessons and results read", timeFigures(fingerrennen));
        const double ratio = median(fingerrennen) / median(helpTimes);
        report.budget("Fingerrennen / help: median time", format("%.2f", ratio),
                      format("at most %.2f", kStartRatioBudget), ratio <= kStartRatioBudget);
    }

    std::vector<std::unique_ptr<e2e::Terminal>> terminals;
    std::vector<Waiting> figures(1);
    figures[0].label = "tippfix.tbc in the drill, SCHULPROG_SOUND=bell";
    if (auto terminal = inTheDrill(layout)) {
        figures[0].complete = true;
        terminals.push_back(std::move(terminal));
        measureWaiting(figures, terminals, settings.waitSeconds);
    }
    reportWaiting(report, figures[0], kPeakBudgetKiB);
}

}  // namespace
}  // namespace schul::bench

int main(int argc, char** argv) {
    using namespace schul::bench;
    const Settings settings = parseArguments(argc, argv, {.waitSeconds = 10, .runs = 15});
    Report report;
    reportBytes(report);
    reportTerminal(report, settings);
    return report.finish();
}
