// The README's screens, each from the real program in a terminal of the exact PC palette.
#include "readme_screens.h"

#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "products.h"

namespace schul::e2e {
namespace {

constexpr const char* kFaketime = "/usr/bin/faketime";
constexpr const char* kDealingTime = "2026-01-01 08:00:00";

Options pictureTerminal() {
    Options options;
    options.colorterm = "truecolor";
    options.env = {"FAKETIME_DONT_FAKE_MONOTONIC=1"};
    return options;
}

// Whether the terminal shows `text` in time; if not, what it showed goes to standard error, as
// the callers only learn that no screen came.
bool shows(Terminal& term, std::string_view text) {
    const ::testing::AssertionResult shown = term.waitForText(text);
    if (!shown) std::fprintf(stderr, "%s\n", shown.message());
    return static_cast<bool>(shown);
}

std::optional<Screen> settledScreen(Terminal& term, const std::string& text) {
    if (!shows(term, text)) return std::nullopt;
    while (!term.staysQuiet(std::chrono::milliseconds(300))) {
    }
    return term.screen();
}

// The program's command line, at the frozen time where faketime can run before it.
std::vector<std::string> atTheFrozenTime(std::string_view program) {
    std::vector<std::string> argv = {std::string(program)};
    // libfaketime would come before the sanitizers' runtime, which they refuse: a sanitizers'
    // build runs at the present time.
    bool frozen = std::filesystem::exists(kFaketime);
#if defined(__SANITIZE_ADDRESS__)
    frozen = false;
#endif
    if (frozen)
        argv.insert(argv.begin(), {kFaketime, "-f", kDealingTime});
    else
        std::fprintf(stderr, "no faketime here: %s runs at the present time\n", argv[0].c_str());
    return argv;
}

// Fingerrennen in the first lesson's drill.
bool startTheFirstDrill(Terminal& term) {
    term.start(atTheFrozenTime(kTippfix));
    if (!shows(term, "Eingabetaste: Lektion wählen")) return false;
    term.send("\r");
    if (!shows(term, "Grundreihe links: a s d f")) return false;
    term.send("\r");
    return shows(term, "Tippe die Zeile im Rahmen ab.");
}

// Types `keys` one at a time, a fifth of a second apart (300 keystrokes a minute).
void typeAtPace(Terminal& term, std::string_view keys) {
    for (const char key : keys) {
        term.send(std::string(1, key));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace

std::optional<Screen> fingerrennenDrillScreen() {
    Terminal term(pictureTerminal());
    if (!startTheFirstDrill(term)) return std::nullopt;
    typeAtPace(term, "fff ddd sss aa");
    term.send("s");  // a wrong key where an a is due
    return settledScreen(term, "linker kleiner Finger");
}

std::optional<Screen> fingerrennenResultScreen() {
    Terminal term(pictureTerminal());
    if (!startTheFirstDrill(term)) return std::nullopt;
    typeAtPace(term,
               "fff ddd sss aaa fff ddd sss aaa\rfdf dsd sas fdf dsd sas fdsa asdf\r"
               "ff dd ss aa fd ds sa af sd df\rasdf fdsa asdf fdsa das fad ds");
    typeAtPace(term, "a");  // a wrong key
    typeAtPace(term, "s\r");
    return settledScreen(term, "Leertaste: noch einmal");
}

std::optional<Screen> menuStartScreen() {
    Terminal term(pictureTerminal());
    term.start({std::string(kWahl)});
    return settledScreen(term, "Abbruch mir der F10 - Taste");
}

std::optional<Screen> puzzleBoardScreen() {
    Terminal term(pictureTerminal());
    term.start(atTheFrozenTime(kRuckel));
    if (!shows(term, "auf Tastendruck kann's losgehen!")) return std::nullopt;
    term.send(" ");
    return settledScreen(term, "welche Nummer in die Lücke ?");
}

}  // namespace schul::e2e
