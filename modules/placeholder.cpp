// The placeholder's screen: which training program was chosen, that it is not set up here, and
// where the real module file goes.
#include "placeholder.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "frames.h"

namespace schul {
namespace {

// Tells from the file name in a path which training program was asked for, shows a screen saying
// that its module is absent, and goes to the menu after a key. The result of trainingProgramOf is
// what drawScreen puts on the screen; backToTheMenu draws nothing itself, so it belongs after
// drawScreen.
constexpr std::array kTrainingPrograms = {
    TrainingProgram{"tippfix.tbc", "1. Fingerrennen"},
    TrainingProgram{"blinkhol.tbc", "2. Lichterlesen"},
    TrainingProgram{"funkhatz.tbc", "3. Funkenhatz"},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // With both ends given, equal compares the lengths too, so a mere beginning of a name does not
    // match. The casts are needed because tolower is undefined for a negative char.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

TrainingProgram trainingProgramOf(std::string_view programPath) {
    // Either slash ends a folder, so "x/y\BLINKHOL.TBC" gives "BLINKHOL.TBC"; a path without one
    // is taken whole.
    const std::size_t slash = programPath.find_last_of("/\\");
    const std::string_view file =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    for (const TrainingProgram& program : kTrainingPrograms)
        if (sameIgnoringCase(file, program.file)) return program;
    // Here file is a view into programPath, so the caller's text must outlive the result.
    return {file, "Übungsprogramm"};
}

void Placeholder::drawScreen() {
    Console& c = console;
    Frames frames{c, 2};
    c.setColours(7, 0);
    c.clearScreen();

    frames.titleBar("***** M I R T E L G A U E R   S C H U L P R O G R A M M E  *****"_cp);
    frames.row = 6;
    frames.labelBox(20, 38, cp437FromUtf8(program.label));
    frames.row = 10;
    frames.top(4, 72);
    frames.text("Dieses Übungsprogramm ist auf diesem Rechner nicht eingerichtet."_cp);
    frames.text("");
    frames.text("Es fehlt die Moduldatei "_cp.str() + cp437FromUtf8(program.file) + ".");
    const std::string site = c.siteFolder();
    if (site.empty()) {  // the page: its programs are built into it
        frames.text("Diese Ausgabe der Schulprogramme bringt es noch nicht mit.");
    } else {
        frames.text("Die Lehrkraft legt sie als ausführbare Datei in den Ordner"_cp);
        frames.text("    " + cp437FromUtf8(site));
        frames.text("oder in den Ordner, in dem das Menü gestartet wird."_cp);
    }
    frames.bottom();
    frames.row = 20;
    frames.centred("zurück zum Menü mit einer beliebigen Taste"_cp);
}

void Placeholder::backToTheMenu() {
    console.waitForKey();
    console.replaceProgram("wahl.exe");
}

}  // namespace schul
