// Funkenhatz's screens and the way through them: the title screen, the field with the cursor
// and the spark drawn cell by cell as they change, and the result screen.
#include "funkenhatz.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "frames.h"
#include "spark_best.h"
#include "training.h"

namespace schul {

using namespace funkenhatz;

namespace {

constexpr std::string_view kName = "Funkenhatz";

// The screen: the title bar on rows 1..3, the level and the spark's number on row 4, the framed
// field below it, the keys on row 24.
constexpr int kStatusRow = 4;
constexpr int kFrameTop = 5;         // the field's rows are the screen's rows 6..21
constexpr int kFrameLeft = 2;        // its columns the screen's columns 3..78
constexpr int kSparkNumberCol = 70;  // "Funke 12 von 15" ends in column 78

constexpr int kPanelColumn = 2;  // the title and result screens' panel: columns 2..79
constexpr int kPanelInner = 76;
constexpr int kHintRow = 22;

// How a place of the field looks: a blank, the spark, the cursor, the spark under the cursor.
struct Look {
    char ch;
    int foreground, background;
};
constexpr Look kBlank{' ', 7, 0};
constexpr Look kSparkLook{'*', 14, 0};
constexpr Look kCursorLook{'\xDB', 7, 0};  // █
constexpr Look kSparkInCursor{'*', 0, 7};

std::string_view levelName(Level level) {
    static constexpr auto waiting = "Funken, die warten"_cp;
    static constexpr auto goingOut = "Funken, die nach ein paar Sekunden verlöschen"_cp;
    static constexpr auto hopping = "Funken, die ab und zu einen Schritt hüpfen"_cp;
    switch (level) {
        case Level::goingOut:
            return goingOut;
        case Level::hopping:
            return hopping;
        case Level::waiting:
            break;
    }
    return waiting;
}

int numberOf(Level level) {
    return static_cast<int>(level);
}

std::string levelTitle(Level level) {
    return "Stufe " + std::to_string(numberOf(level)) + ": " + std::string(levelName(level));
}

int screenRow(Place p) {
    return kFrameTop + p.row;
}
int screenCol(Place p) {
    return kFrameLeft + p.col;
}

// "1:03 min"
std::string minutesText(int seconds) {
    const int rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest) + " min";
}

std::string bestText(const Best& best) {
    return std::to_string(best.caught) + " gefangen, " + std::to_string(best.wayPercent) + " %, " +
           minutesText(best.seconds);
}

// A figure of the result screen: its label, then its value, the values of all in one column.
std::string figureLine(std::string_view label, const std::string& value) {
    std::string line(label);
    line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
    return line + value;
}

}  // namespace

void Funkenhatz::run() {
    seedFromClock();
    drawTitleScreen();
    Level level = chooseLevel();
    for (;;) {
        showResult(level, playRound(level));
        if (training::waitForChoice(console) == training::Choice::again) continue;
        if (level != Level::hopping) {
            level = static_cast<Level>(numberOf(level) + 1);
            continue;
        }
        drawTitleScreen();
        level = chooseLevel();
    }
}

void Funkenhatz::seedFromClock() {
    console.randomNumber(-console.secondsSinceMidnight());
}

void Funkenhatz::drawTitleScreen() {
    Console& c = console;
    training::drawTitleBar(c, kName);
    Frames frames{c, 5};
    frames.top(kPanelColumn, kPanelInner);
    frames.text("Fang die Funken! Irgendwo im Feld leuchtet ein Funke, ein gelber Stern *."_cp);
    frames.text("Steuere den Cursor, das helle Kästchen █, auf den Funken und fang ihn."_cp);
    frames.separator();
    frames.text("Pfeiltasten              ein Schritt nach oben, unten, links oder rechts"_cp);
    frames.text("Pos1, Ende               an den Anfang oder ans Ende der Zeile"_cp);
    frames.text("Bild auf, Bild ab        in die oberste oder die unterste Zeile"_cp);
    frames.text("Eingabetaste, Leertaste  den Funken fangen"_cp);
    frames.separator();
    frames.text("Wer mit Pos1, Ende, Bild auf und Bild ab springt, braucht weniger Tasten."_cp);
    frames.text("Nach 15 Funken zeigt das Ergebnis, wie nah du dem kürzesten Weg kamst."_cp);
    frames.separator();
    for (const Level level : kLevels)
        frames.text("Stufe " + std::to_string(numberOf(level)) + "   " +
                    std::string(levelName(level)));
    frames.bottom();
    frames.row = kHintRow;
    frames.centred("Welche Stufe? Drücke 1, 2 oder 3."_cp);
    training::drawKeyLine(c, "1, 2, 3: Stufe wählen und los   F10: zurück zum Menü"_cp);
}

Level Funkenhatz::chooseLevel() {
    for (;;) {
        const std::string key = console.waitForKey();
        if (key == kKeyF10) training::backToTheMenu(console);
        for (const Level level : kLevels)
            if (key == std::to_string(numberOf(level))) return level;
        console.beep();
    }
}

Figures Funkenhatz::playRound(Level level) {
    const Chance chance = [this](int n) {
        const int pick = static_cast<int>(std::floor(n * console.randomNumber(1)));
        return std::clamp(pick, 0, n - 1);
    };
    Round round(level, chance, console.milliseconds());
    drawField(round);
    while (!round.over()) {
        const Place cursorBefore = round.cursor();
        const std::optional<Place> sparkBefore = round.spark();
        const int sparkNumberBefore = round.sparkNumber();
        const Outcome outcome = nextEvent(round);
        if (beeps(outcome)) console.beep();
        drawChanges(round, cursorBefore, sparkBefore, sparkNumberBefore);
    }
    return round.figures();
}

// The next key, or the deadline of a spark that goes out or hops: a spark that waits has none,
// and the program then waits for a key alone.
Outcome Funkenhatz::nextEvent(Round& round) {
    const std::optional<std::int64_t> deadline = round.deadline();
    const std::optional<std::string> key =
        deadline ? console.waitForKeyUntil(*deadline) : console.waitForKey();
    if (!key) return round.timeReaches(console.milliseconds());
    if (*key == kKeyF10) training::backToTheMenu(console);
    return round.press(*key, console.milliseconds());
}

void Funkenhatz::drawField(const Round& round) {
    Console& c = console;
    training::drawTitleBar(c, kName);
    c.moveCursor(kStatusRow, kFrameLeft + 1);
    c.printText(levelTitle(round.level()));
    c.moveCursor(kStatusRow, kSparkNumberCol - 6);
    c.printText("Funke ");
    drawSparkNumber(round);
    Frames frames{c, kFrameTop};
    frames.top(kFrameLeft, round.field().cols);
    for (int row = 1; row <= round.field().rows; ++row) frames.text("");
    frames.bottom();
    training::drawKeyLine(
        c, "Pfeile, Pos1, Ende, Bild auf/ab   fangen: Eingabe, Leertaste   F10: Menü"_cp);
    drawPlace(round, round.cursor());
    if (const auto spark = round.spark()) drawPlace(round, *spark);
    parkCursor(round);
}

void Funkenhatz::drawChanges(const Round& round, Place cursorBefore,
                             std::optional<Place> sparkBefore, int sparkNumberBefore) {
    drawPlace(round, cursorBefore);
    if (sparkBefore) drawPlace(round, *sparkBefore);
    drawPlace(round, round.cursor());
    if (const auto spark = round.spark()) drawPlace(round, *spark);
    if (round.sparkNumber() != sparkNumberBefore && !round.over()) drawSparkNumber(round);
    parkCursor(round);
}

void Funkenhatz::drawPlace(const Round& round, Place place) {
    const bool cursor = place == round.cursor();
    const bool spark = place == round.spark();
    const Look look =
        cursor ? (spark ? kSparkInCursor : kCursorLook) : (spark ? kSparkLook : kBlank);
    console.moveCursor(screenRow(place), screenCol(place));
    console.setColours(look.foreground, look.background);
    console.printText(std::string(1, look.ch));
    console.setColours(7, 0);
}

void Funkenhatz::drawSparkNumber(const Round& round) {
    const int number = round.sparkNumber();
    console.moveCursor(kStatusRow, kSparkNumberCol);
    console.printText((number < 10 ? " " : "") + std::to_string(number) + " von " +
                      std::to_string(kSparksPerRound));
}

// The terminal's cursor, hidden, stands on the pupil's: where a screen reader looks.
void Funkenhatz::parkCursor(const Round& round) {
    console.moveCursor(screenRow(round.cursor()), screenCol(round.cursor()));
}

void Funkenhatz::showResult(Level level, const Figures& figures) {
    Console& c = console;
    ResultsFile results = c.results(kResultsName);
    const std::optional<Best> before = bestOf(results.entries(), level);
    const bool newBest = keepRound(results.entries(), level, figures, c.today());
    results.save();

    const std::string stufe = "Stufe " + std::to_string(numberOf(level));
    const std::optional<int> percent = figures.wayPercent();
    training::drawTitleBar(c, kName);
    Frames frames{c, 5};
    frames.top(kPanelColumn, kPanelInner);
    frames.text(levelTitle(level));
    frames.separator();
    frames.text(figureLine("Zeit der Runde", minutesText(figures.seconds())));
    frames.text(figureLine("Funken gefangen", std::to_string(figures.caught) + " von " +
                                                  std::to_string(kSparksPerRound)));
    frames.text(figureLine("Funken verpasst", std::to_string(figures.missed)));
    frames.text(figureLine("Tasten gedrückt"_cp,
                           std::to_string(figures.keys) + " für die gefangenen Funken"_cp.str()));
    frames.text(figureLine("kürzester Weg"_cp, std::to_string(figures.fewest) + " Tasten"));
    frames.text(
        figureLine("Weg", percent ? std::to_string(*percent) +
                                        " %   (100 % heißt: jedes Mal der kürzeste Weg)"_cp.str()
                                  : "-   (kein Funke gefangen)"));
    frames.separator();
    if (newBest && before)
        frames.text("Neuer Bestwert in " + stufe + "! Vorher: " + bestText(*before));
    else if (newBest)
        frames.text("Dein erster Bestwert in " + stufe + ".");
    else if (!before)
        frames.text("Noch kein Bestwert in " + stufe + ": fang wenigstens einen Funken.");
    else if (const auto date = training::dateText(before->date))
        frames.text("Dein Bestwert in " + stufe + " (" + *date + "): " + bestText(*before));
    else
        frames.text("Dein Bestwert in " + stufe + ": " + bestText(*before));
    frames.text("Runden in " + stufe +
                " bisher: " + std::to_string(roundsOf(results.entries(), level)));
    frames.bottom();
    frames.row += 1;
    for (const std::string& line :
         training::wrapped(cp437FromUtf8(results.notice()), kScreenCols - 2))
        if (frames.row < kHintRow) frames.centred(line);
    frames.row = kHintRow;
    frames.centred(level == Level::hopping
                       ? "Eingabetaste: zurück zur Wahl der Stufe"_cp.str()
                       : "Eingabetaste: weiter mit Stufe " + std::to_string(numberOf(level) + 1));
    training::drawChoices(c);
}

}  // namespace schul
