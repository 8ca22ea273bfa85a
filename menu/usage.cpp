// The menu's usage, in English and German.
#include "usage.h"

namespace schul {

const ProgramUsage kMenuUsage{
    "wahl",
    "The menu of the training suite for PC beginners, on an 80 x 25 text screen in this\n"
    "terminal. Keys: 1, 2, 3 a training program, 4 the sliding puzzle, h help, F10 quit.\n"
    "Other arguments are ignored.\n",
    "Das Menü der Trainingsprogramme für PC-Anfänger, 80 x 25 Zeichen in diesem Terminal.\n"
    "Tasten: 1, 2, 3 ein Übungsprogramm, 4 das Zahlenruckel, h Hilfe, F10 Ende.\n"
    "Andere Argumente werden nicht beachtet.\n",
};

}  // namespace schul
