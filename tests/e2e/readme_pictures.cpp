// Draws the README's pictures from the real programs: the menu's start screen and the puzzle's
// board, each read off a terminal and written as SVG into the folder given. The board is dealt
// at a fixed time of day (frozen by faketime, where it is installed), so that it stays the same.
#include <cstdio>
#include <filesystem>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    if (!drawMenu(folder) || !drawBoard(folder)) {
        std::fprintf(stderr, "%s: a program did not show its screen\n", argv[0]);
        return 1;
    }
}
