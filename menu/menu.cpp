// The menu program: draws the framed start screen and starts the chosen training program.
#include "menu.h"

namespace schul {

// Paints the start screen and then waits for keys that start programs; Menu::run calls the two
// methods in that order, and keyString carries the key last read. The screen is built from rows of
// exactly 80 characters with no endLine between them, so each row relies on the one before it
// filling the line. A list row is 25 + 1 + 3 + label + gap + 1 + 27, so label and gap must add up
// to 23. The programs named in the selection loop are repeated in kMenuChoices, which the module
// report walks, so a change has to be made in both.
void Menu::drawStartScreen() {
    Console& c = console;
    const auto blanks = [&](int n) { return c.repeatChar(n, ' '); };
    // A row of a frame: leading blanks, left end, a run of the edge character, right end,
    // trailing blanks.
    const auto frameRow = [&](int lead, std::string_view left, int edge, int runLength,
                              std::string_view right, int trail) {
        // The five parts must add up to 80: the wide frames take 19 + 1 + 38 + 1 + 21, the list 25
        // + 1 + 26 + 1 + 27.
        c.printText(blanks(lead));
        c.printText(left);
        c.printText(c.repeatChar(runLength, edge));
        c.printText(right);
        c.printText(blanks(trail));
    };
    const auto wideLine = [&](std::string_view text) {
        // The text must be 40 characters with its two edges, as 19 and 21 blanks go around it.
        c.printText(blanks(19));
        c.printText(text);
        c.printText(blanks(21));
    };
    const auto listEntry = [&](std::string_view label, int gap) {
        c.printText(blanks(25));
        c.printText("║"_cp);
        c.printText(blanks(3));
        c.printText(label);
        c.printText(blanks(gap));
        c.printText("║"_cp);
        c.printText(blanks(27));
    };
    const auto listSeparator = [&] { frameRow(25, "╠"_cp, 205, 26, "╣"_cp, 27); };

    c.clearScreen();
    c.setColours(7, 0);
    c.endLine();

    c.printText("        ┌"_cp);
    c.printText(c.repeatChar(67, 196));
    c.printText("┐   "_cp);
    c.printText(
        "        │  ***** M I R T E L G A U E R   S C H U L P R O G R A M M E  ***** │   "_cp);
    c.printText("        └"_cp);
    c.printText(c.repeatChar(67, 196));
    c.printText("┘   "_cp);

    frameRow(19, "╔"_cp, 205, 38, "╗"_cp, 21);
    c.printText(blanks(19));
    // Printed in pieces because the colours change inside the row: 2 + 36 + 2 characters stand
    // where wideLine would print its 40.
    c.printText("║ "_cp);
    c.setColours(0, 7);
    c.printText(" TRAININGSPROGRAMME FÜR PC-ANFÄNGER "_cp);
    c.setColours(7, 0);
    c.printText(" ║"_cp);
    c.printText(blanks(21));
    frameRow(19, "╚"_cp, 205, 38, "╝"_cp, 21);

    frameRow(19, "┌"_cp, 196, 38, "┐"_cp, 21);
    wideLine("│  folgende Programme sind vorhanden:  │"_cp);
    frameRow(19, "└"_cp, 196, 38, "┘"_cp, 21);

    frameRow(25, "╔"_cp, 205, 26, "╗"_cp, 27);
    listEntry("1. Fingerrennen"_cp, 8);
    listSeparator();
    listEntry("2. Lichterlesen"_cp, 8);
    listSeparator();
    listEntry("3. Funkenhatz"_cp, 10);
    listSeparator();
    listEntry("4. Felder ruckeln"_cp, 6);
    frameRow(25, "╚"_cp, 205, 26, "╝"_cp, 27);

    frameRow(19, "┌"_cp, 196, 38, "┐"_cp, 21);
    wideLine("│    drücken Sie 1, 2, 3, oder 4!      │"_cp);
    frameRow(19, "└"_cp, 196, 38, "┘"_cp, 21);

    c.printText("                             Hilfe mit Taste 'h'"_cp);
    c.endLine();
    c.printText("                         Abbruch mir der F10 - Taste"_cp);
}

void Menu::selectionLoop() {
    Console& c = console;
    for (;;) {
        keyString = c.waitForKey();
        if (keyString == "1") c.replaceProgram("tippfix.tbc");
        if (keyString == "2") c.replaceProgram("blinkhol.tbc");
        if (keyString == "3") c.replaceProgram("funkhatz.tbc");
        if (keyString == "4") c.runCommand("ruckel");
        if (keyString == "h") c.replaceProgram("hilfen.tbc");
        if (keyString == kKeyF10) {
            c.clearScreen();
            c.endProgram();
        }
        // An unknown key gets here because none of the tests above matched; the loop then waits
        // for the next one.
        c.beep();
    }
}

}  // namespace schul
