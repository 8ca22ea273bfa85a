// The puzzle's usage, in English and German.
#include "usage.h"

namespace schul {

// Supplies the puzzle's name, English text and German text, in that order, for the reply that main
// asks for before it opens the platform. Both texts end with a newline, so whatever follows starts
// on its own line.
const ProgramUsage kPuzzleUsage{
    "ruckel",
    "The sliding puzzle of the training suite for PC beginners. Type the two digits of a tile\n"
    "next to the gap to slide it there; the goal is 11 at the top left and the gap at the\n"
    "bottom right. F10 goes back to the menu. Other arguments are ignored.\n",
    "Das Zahlenruckel der Trainingsprogramme für PC-Anfänger. Die Nummer eines Steins neben\n"
    "der Lücke zweistellig eintippen, dann rutscht er hinein; Ziel: 11 links oben, die Lücke\n"
    "rechts unten. F10 führt zurück ins Menü. Andere Argumente werden nicht beachtet.\n",
};

}  // namespace schul
