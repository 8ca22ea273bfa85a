// Funkenhatz's screens and the way through them: the title screen, the field with the cursor
// and the spark drawn cell by cell as they change, and the result screen.
#include "funkenhatz.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "frames.h"
#include "spark_best.h"
#include "training.h"

namespace schul {

using namespace funkenhatz;

namespace {

// Leads the pupil from the title screen through a round to its result, and draws all three. The
// Round object holds the state of play; the code here feeds it keys and clock times and draws what
// it reports. playRound notes where cursor and spark stand before each event and passes these
// places to drawChanges, so just the affected cells are drawn again. The finished round's figures
// go to showResult, which stores them before it draws.
constexpr std::string_view kName = "Funkenhatz";

// The screen: the title bar on rows 1..3, the level and the spark's number on row 4, the framed
// field below it, the keys on row 24.
constexpr int kFrameTop = 5;   // the field's rows are the screen's rows 6..21
constexpr int kFrameLeft = 2;  // its columns the screen's columns 3..78
constexpr int kLevelCount = static_cast<int>(std::size(kLevels));
constexpr int kFigureColumn = 18;  // of the result panel's values

// How a place of the field looks: a blank, the spark, the cursor, the spark under the cursor.
struct Look {
    char ch;
    int foreground, background;
};
constexpr Look kBlank{' ', 7, 0};
constexpr Look kSparkLook{'*', 14, 0};
constexpr Look kCursorLook{'\xDB', 7, 0};  // █
// The colours are swapped, so the cell keeps the look of the light block and the star shows dark
// in it.
constexpr Look kSparkInCursor{'*', 0, 7};

std::string_view levelName(Level level) {
    // Static, so that the view handed back stays valid after the call.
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

// The enumerator's value is the number the pupil sees and the one the training functions work
// with. run and chooseLevel cast it back, so the values of Level must stay in step with the keys
// offered.
int numberOf(Level level) {
    return static_cast<int>(level);
}

std::string levelTitle(Level level) {
    return training::levelTitle(numberOf(level), levelName(level));
}

// Places count from 1, so adding the frame's own row steps past its border: field row 1 falls on
// screen row 6.
int screenRow(Place p) {
    return kFrameTop + p.row;
}
int screenCol(Place p) {
    return kFrameLeft + p.col;
}

// "1:03 min"
std::string minutesText(int seconds) {
    const int rest = seconds % 60;
    // 63 seconds give 1 and a rest of 3, which needs the extra 0 to read 1:03. Minutes do not roll
    // over into hours: 3661 seconds read 61:01.
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest) + " min";
}

std::string bestText(const Best& best) {
    return std::to_string(best.caught) + " gefangen, " + std::to_string(best.wayPercent) + " %, " +
           minutesText(best.seconds);
}

}  // namespace

void Funkenhatz::run() {
    // Seeded once, before the first round draws its random numbers.
    training::seedFromClock(console);
    training::playLevels(
        console, kLevelCount,
        [this] {
            drawTitleScreen();
            return numberOf(chooseLevel());
        },
        [this](int number) {
            const auto level = static_cast<Level>(number);
            // playRound is the argument, so the round is played to its end before showResult opens
            // the results file.
            showResult(level, playRound(level));
        });
}

void Funkenhatz::drawTitleScreen() {
    Console& c = console;
    Frames frames = training::drawPanelScreen(c, kName);
    frames.paragraphs({
        {"Fang die Funken! Irgendwo im Feld leuchtet ein Funke, ein gelber Stern *."_cp,
         "Steuere den Cursor, das helle Kästchen █, auf den Funken und fang ihn."_cp},
        {"Pfeiltasten              ein Schritt nach oben, unten, links oder rechts"_cp,
         "Pos1, Ende               an den Anfang oder ans Ende der Zeile"_cp,
         "Bild auf, Bild ab        in die oberste oder die unterste Zeile"_cp,
         "Eingabetaste, Leertaste  den Funken fangen"_cp},
        {"Wer mit Pos1, Ende, Bild auf und Bild ab springt, braucht weniger Tasten."_cp,
         "Nach 15 Funken zeigt das Ergebnis, wie nah du dem kürzesten Weg kamst."_cp},
    });
    // paragraphs draws separators just between its own paragraphs, so the list of levels needs
    // this one.
    frames.separator();
    for (const Level level : kLevels)
        frames.text(training::levelLabel(numberOf(level)) + "   " + std::string(levelName(level)));
    frames.bottom();
    // Jumps from below the panel to the fixed row of the prompt, however long the panel is.
    frames.row = training::kPromptRow;
    frames.centred("Welche Stufe? Drücke 1, 2 oder 3."_cp);
    training::drawKeyLine(c, "1, 2, 3: Stufe wählen und los   F10: zurück zum Menü"_cp);
}

Level Funkenhatz::chooseLevel() {
    return static_cast<Level>(training::chooseLevel(console, kLevelCount));
}

Figures Funkenhatz::playRound(Level level) {
    const Chance chance = [this](int n) {
        // Scales the random number to 0..n-1: with n = 4, 0.75 gives 3. The clamp catches a result
        // at or beyond the end, as 1.0 would give 4. n must be at least 1, or the clamp's bounds
        // would be the wrong way round.
        const int pick = static_cast<int>(std::floor(n * console.randomNumber(1)));
        return std::clamp(pick, 0, n - 1);
    };
    Round round(level, chance, console.milliseconds());
    drawField(round);
    while (!round.over()) {
        // Copies taken before the event, because nextEvent changes the round and drawChanges must
        // still know which cells to draw over.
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
    const std::optional<std::string> key = training::nextKey(console, round.deadline());
    // No key means the deadline came first. The clock is read after the wait, here and for a key,
    // so that the round gets the time of the event and not that of the start of waiting.
    if (!key) return round.timeReaches(console.milliseconds());
    // Checked before the round is handed the key. A round left this way has not reached
    // showResult, where results are stored.
    if (*key == kKeyF10) training::backToTheMenu(console);
    return round.press(*key, console.milliseconds());
}

void Funkenhatz::drawField(const Round& round) {
    Console& c = console;
    training::drawTitleBar(c, kName);
    training::drawStatusRow(c, levelTitle(round.level()), "Funke");
    drawSparkNumber(round);
    Frames frames{c, kFrameTop};
    frames.top(kFrameLeft, round.field().cols);
    // The empty rows blank the whole inside of the frame, so the cursor and the spark can be drawn
    // only after them.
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
    // drawPlace looks at the round as it is now, so a place that was left comes out blank and one
    // still in use is drawn as before. The order of these calls therefore does not matter, nor
    // does it when two places are the same cell.
    drawPlace(round, cursorBefore);
    if (sparkBefore) drawPlace(round, *sparkBefore);
    drawPlace(round, round.cursor());
    if (const auto spark = round.spark()) drawPlace(round, *spark);
    // Once the round is over the number on the screen stays as it was.
    if (round.sparkNumber() != sparkNumberBefore && !round.over()) drawSparkNumber(round);
    parkCursor(round);
}

void Funkenhatz::drawPlace(const Round& round, Place place) {
    const bool cursor = place == round.cursor();
    // With no spark in the field the optional is empty and equals no place, so this is false.
    const bool spark = place == round.spark();
    const Look look =
        cursor ? (spark ? kSparkInCursor : kCursorLook) : (spark ? kSparkLook : kBlank);
    console.moveCursor(screenRow(place), screenCol(place));
    console.setColours(look.foreground, look.background);
    console.printText(std::string(1, look.ch));
    // Other drawing here, such as the spark's number, sets no colours of its own and relies on 7
    // on 0.
    console.setColours(7, 0);
}

void Funkenhatz::drawSparkNumber(const Round& round) {
    training::drawCount(console, round.sparkNumber(), kSparksPerRound);
}

// The terminal's cursor, hidden, stands on the pupil's: where a screen reader looks.
void Funkenhatz::parkCursor(const Round& round) {
    console.moveCursor(screenRow(round.cursor()), screenCol(round.cursor()));
}

void Funkenhatz::showResult(Level level, const Figures& figures) {
    Console& c = console;
    ResultsFile results = c.results(kResultsName);
    // Read before keepRound changes the entries; afterwards the earlier best could no longer be
    // told from a new one.
    const std::optional<Best> before = bestOf(results.entries(), level);
    const bool newBest = keepRound(results.entries(), level, figures, c.today());
    results.save();

    const std::string stufe = training::levelLabel(numberOf(level));
    // Empty when no spark was caught, as there is then no way to compare; the row below shows a
    // dash.
    const std::optional<int> percent = figures.wayPercent();
    const auto figure = [](std::string_view label, const std::string& value) {
        return training::figureLine(label, value, kFigureColumn);
    };
    Frames frames = training::drawPanelScreen(c, kName);
    frames.text(levelTitle(level));
    frames.separator();
    frames.text(figure("Zeit der Runde", minutesText(figures.seconds())));
    frames.text(figure("Funken gefangen",
                       std::to_string(figures.caught) + " von " + std::to_string(kSparksPerRound)));
    frames.text(figure("Funken verpasst", std::to_string(figures.missed)));
    frames.text(figure("Tasten gedrückt"_cp,
                       std::to_string(figures.keys) + " für die gefangenen Funken"_cp.str()));
    frames.text(figure("kürzester Weg"_cp, std::to_string(figures.fewest) + " Tasten"));
    frames.text(figure("Weg", percent
                                  ? std::to_string(*percent) +
                                        " %   (100 % heißt: jedes Mal der kürzeste Weg)"_cp.str()
                                  : "-   (kein Funke gefangen)"));
    frames.separator();
    // Three cases: an earlier best is set against this round, a first best is announced, and
    // without either the pupil is told that one caught spark is needed.
    if (before)
        frames.text(training::bestBefore(stufe, newBest, bestText(*before), before->date));
    else if (newBest)
        frames.text("Dein erster Bestwert in " + stufe + ".");
    else
        frames.text("Noch kein Bestwert in " + stufe + ": fang wenigstens einen Funken.");
    // Counted after keepRound, so the round just played is included.
    frames.text("Runden in " + stufe +
                " bisher: " + std::to_string(roundsOf(results.entries(), level)));
    // The panel is still open here: frames is handed on at its current row, without a call of
    // bottom().
    training::closeLevelResult(c, frames, results.notice(), numberOf(level), kLevelCount);
}

}  // namespace schul
