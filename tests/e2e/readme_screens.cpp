// The README's screens, each from the real program in a terminal of the exact PC palette.
#include "readme_screens.h"

#include <cstdio>
#include <filesystem>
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

std::optional<Screen> settledScreen(Terminal& term, const std::string& text) {
    if (!term.waitForText(text)) return std::nullopt;
    while (!term.staysQuiet(std::chrono::milliseconds(300))) {
    }
    return term.screen();
}

}  // namespace

std::optional<Screen> menuStartScreen() {
    Terminal term(pictureTerminal());
    term.start({std::string(kWahl)});
    return settledScreen(term, "Abbruch mir der F10 - Taste");
}

std::optional<Screen> puzzleBoardScreen() {
    Terminal term(pictureTerminal());
    std::vector<std::string> argv = {std::string(kRuckel)};
    // libfaketime would come before the sanitizers' runtime, which they refuse: a sanitizers'
    // build deals at the present time.
    bool frozen = std::filesystem::exists(kFaketime);
#if defined(__SANITIZE_ADDRESS__)
    frozen = false;
#endif
    if (frozen)
        argv.insert(argv.begin(), {kFaketime, "-f", kDealingTime});
    else
        std::fprintf(stderr, "no faketime here: the board is dealt at the present time\n");
    term.start(argv);
    if (!term.waitForText("auf Tastendruck kann's losgehen!")) return std::nullopt;
    term.send(" ");
    return settledScreen(term, "welche Nummer in die Lücke ?");
}

}  // namespace schul::e2e
