// The menu's usage, in English and German.
#include "usage.h"

#include "module_report.h"

namespace schul {

// Supplies the texts that main hands to answerCommandLine before it opens the platform, and ties
// --modules to moduleReport. The keys are described by hand in both languages, so a change to
// kMenuChoices has to be carried over here.
const ProgramUsage kMenuUsage{
    "wahl",
    "The menu of the training suite for PC beginners, on an 80 x 25 text screen in this\n"
    "terminal. Keys: 1, 2, 3 a training program, 4 the sliding puzzle, h help, F10 quit.\n"
    "--modules lists, for each key, the file it starts and each file passed over, and why.\n"
    "Other arguments are ignored.\n",
    "Das Menü der Trainingsprogramme für PC-Anfänger, 80 x 25 Zeichen in diesem Terminal.\n"
    "Tasten: 1, 2, 3 ein Übungsprogramm, 4 das Zahlenruckel, h Hilfe, F10 Ende.\n"
    "--modules zeigt für jede Taste, welche Datei sie startet, welche übergangen werden und\n"
    "warum. Andere Argumente werden nicht beachtet.\n",
    "--modules",
    moduleReport,
};

}  // namespace schul
