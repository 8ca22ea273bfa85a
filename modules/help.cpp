// The help module: what the suite is, the menu's keys, how the puzzle is played and what the
// training programs are, on one screen in the menu's look.
#include "help.h"

#include "frames.h"

namespace schul {
namespace {

constexpr std::size_t kLineWidth = 74;  // of a text row of the help's frame

// `label` and `place`; a place too long for the row keeps its end, behind "...".
std::string fitted(std::string_view label, std::string_view place) {
    const std::size_t room = kLineWidth - label.size();
    if (place.size() <= room) return std::string(label) + std::string(place);
    return std::string(label) + "..." + std::string(place.substr(place.size() - (room - 3)));
}

}  // namespace

void Help::drawScreen() {
    Console& c = console;
    Frames frames{c, 2};
    c.setColours(7, 0);
    c.clearScreen();

    frames.titleBar("***** H I L F E   Z U   D E N   P R O G R A M M E N *****"_cp);
    frames.top(2, 76);
    frames.paragraphs({
        {"Die Schulprogramme sind Übungen für PC-Anfänger. Alles geht mit der"_cp,
         "Tastatur; das Menü (wahl) startet die einzelnen Programme."_cp},
        {"Tasten im Menü:  1, 2, 3  ein Übungsprogramm      h    diese Hilfe"_cp,
         "                 4        das Zahlenruckel        F10  Ende"_cp,
         "Jede andere Taste piept. Nach jedem Besuch im Zahlenruckel wartet ein"_cp,
         "Menü mehr: je Besuch einmal mehr F10 drücken, um aufzuhören."_cp},
        {"Zahlenruckel: 15 Steine (11 bis 25) und eine Lücke auf 4 x 4 Feldern."_cp,
         "Die Nummer eines Steins neben der Lücke mit zwei Ziffern eintippen,"_cp,
         "z.B. 1 und dann 5 für den Stein 15: er rutscht in die Lücke."_cp,
         "Ziel: 11 links oben, alle der Reihe nach, die Lücke rechts unten."_cp,
         "Ist es geschafft, kommt keine Meldung. F10 führt zurück ins Menü."_cp},
        {"1. Fingerrennen: Zehn-Finger-Schreiben in Lektionen. 2. Lichterlesen: die"_cp,
         "Tasten finden. 3. Funkenhatz: Pfeile, Pos1, Ende, Bild auf/ab üben."_cp,
         fitted("Ergebnisse: ", cp437FromUtf8(c.resultsPlace()))},
    });
    frames.bottom();
    frames.centred("weiter mit einer beliebigen Taste"_cp);
}

void Help::backToTheMenu() {
    console.waitForKey();
    console.replaceProgram("wahl.exe");
}

}  // namespace schul
