// Draws the README's pictures from the real programs: the menu's start screen, the puzzle's
// board, and a drill and a result screen of Fingerrennen, each read off a terminal and written as
// SVG into the folder given. The board is dealt at a fixed time of day (frozen by faketime, where
// it is installed), so that it stays the same; so does the day on Fingerrennen's result screen,
// and its keystrokes per minute, typed at a fixed pace.
#include <cstdio>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "products.h"
#include "screen_svg.h"

namespace {

namespace fs = std::filesystem;
using schul::e2e::Options;
using schul::e2e::Screen;
using schul::e2e::Terminal;

constexpr const char* kFaketime = "/usr/bin/faketime";
constexpr const char* kDealingTime = "2026-01-01 08:00:00";

Options pictureTerminal() {
    Options options;
    options.colorterm = "truecolor";
    options.env = {"FAKETIME_DONT_FAKE_MONOTONIC=1"};
    return options;
}

// The screen once `text` is shown and the program has gone quiet.
bool settledScreen(Terminal& term, const std::string& text, Screen& screen) {
    if (!term.waitForText(text)) return false;
    while (!term.staysQuiet(std::chrono::milliseconds(300))) {
    }
    screen = term.screen();
    return true;
}

bool write(const fs::path& file, const std::string& svg) {
    std::ofstream out(file);
    out << svg;
    std::printf("%s\n", file.c_str());
    return static_cast<bool>(out);
}

bool drawMenu(const fs::path& folder) {
    Terminal term(pictureTerminal());
    term.start({std::string(schul::e2e::kWahl)});
    Screen screen;
    return settledScreen(term, "Abbruch mir der F10 - Taste", screen) &&
           write(folder / "menu.svg",
                 schul::e2e::screenSvg(screen, "The menu wahl: its start screen"));
}

bool drawBoard(const fs::path& folder) {
    Terminal term(pictureTerminal());
    std::vector<std::string> argv = {std::string(schul::e2e::kRuckel)};
    if (fs::exists(kFaketime))
        argv.insert(argv.begin(), {kFaketime, "-f", kDealingTime});
    else
        std::fprintf(stderr, "faketime is missing: the board is dealt at the present time\n");
    term.start(argv);
    if (!term.waitForText("auf Tastendruck kann's losgehen!")) return false;
    term.send(" ");
    Screen screen;
    return settledScreen(term, "welche Nummer in die Lücke ?", screen) &&
           write(folder / "puzzle.svg",
                 schul::e2e::screenSvg(screen, "The sliding puzzle ruckel: a shuffled board"));
}

// Fingerrennen started at the frozen time, in the first lesson's drill.
bool startTheFirstDrill(Terminal& term) {
    std::vector<std::string> argv = {std::string(schul::e2e::kTippfix)};
    if (fs::exists(kFaketime)) argv.insert(argv.begin(), {kFaketime, "-f", kDealingTime});
    term.start(argv);
    if (!term.waitForText("Eingabetaste: Lektion wählen")) return false;
    term.send("\r");
    if (!term.waitForText("Grundreihe links: a s d f")) return false;
    term.send("\r");
    return term.waitForText("Tippe die Zeile im Rahmen ab.");
}

// Types `keys` one at a time, `pace` apart.
void typeAtPace(Terminal& term, const std::string& keys, std::chrono::milliseconds pace) {
    for (const char key : keys) {
        term.send(std::string(1, key));
        std::this_thread::sleep_for(pace);
    }
}

bool drawFingerrennen(const fs::path& folder) {
    constexpr auto kPace = std::chrono::milliseconds(200);
    {
        Terminal term(pictureTerminal());
        if (!startTheFirstDrill(term)) return false;
        typeAtPace(term, "fff ddd sss aa", kPace);  // and then a wrong key where an a is due
        term.send("s");
        Screen screen;
        if (!settledScreen(term, "linker kleiner Finger", screen) ||
            !write(folder / "fingerrennen-drill.svg",
                   schul::e2e::screenSvg(screen, "Fingerrennen: a drill, the key due lit")))
            return false;
    }
    Terminal term(pictureTerminal());
    if (!startTheFirstDrill(term)) return false;
    typeAtPace(term,
               "fff ddd sss aaa fff ddd sss aaa\rfdf dsd sas fdf dsd sas fdsa asdf\r"
               "ff dd ss aa fd ds sa af sd df\rasdf fdsa asdf fdsa das fad ds",
               kPace);
    typeAtPace(term, "a", kPace);  // a wrong key
    typeAtPace(term, "s\r", kPace);
    Screen screen;
    return settledScreen(term, "Leertaste: noch einmal", screen) &&
           write(folder / "fingerrennen-result.svg",
                 schul::e2e::screenSvg(screen, "Fingerrennen: the result screen of a lesson"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    if (!drawMenu(folder) || !drawBoard(folder) || !drawFingerrennen(folder)) {
        std::fprintf(stderr, "%s: a program did not show its screen\n", argv[0]);
        return 1;
    }
}
