// Lichterlesen's screens and the way through them: the title screen, the round with its lights
// in the keyboard picture, and the result screen.
#include "lichterlesen.h"

#include <algorithm>
#include <optional>

#include "frames.h"
#include "light_hints.h"
#include "light_keys.h"
#include "training.h"

namespace schul {

using namespace lights;

namespace {

// Runs a game in which a key lights up in the keyboard picture and the player has to press it. run
// gives training::playLevels two steps: choosing a level on the title screen, and playing a round
// with its result. A Round holds the state of play: playRound feeds it random numbers, clock times
// and keys, and the drawing methods read it back. drawRound has to put the picture on the screen
// before showLight and putOut change lights in it. showResult stores the round's figures, from
// which the title screen takes the best values and the level to offer.
constexpr std::string_view kName = "Lichterlesen";
// The title screen and the result screen must use the same name, or the bests saved by one would
// not be found by the other.
constexpr std::string_view kResultsName = "lichterlesen";

// The round's screen: the title bar on rows 1..3, the level and the light's number on row 4,
// the line naming the light on row 6, the keyboard picture below, the keys on row 24.
constexpr int kWrongKeysCol = 45;
constexpr int kLightLineRow = 6;
constexpr int kLightLineColour = 15;  // bright white, the hint after it in yellow
constexpr int kHintColour = 14;

constexpr int kFigureColumn = 24;  // of the result panel's values

// What the title screen says, in two paragraphs (code page 437).
constexpr auto kHowItGoes =
    "Finde die Tasten! Auf dem Bild der Tastatur leuchtet eine Taste auf, und eine Zeile sagt, "
    "wie sie heißt. Drück diese Taste auf deiner Tastatur: Dann geht das Licht aus, und das "
    "nächste geht an, immer woanders. Eine Runde hat 20 Lichter."_cp;
constexpr auto kWhenStuck =
    "Findest du eine Taste nicht, blinkt sie nach 5 Sekunden, und die Zeile sagt, wo sie liegt. "
    "Eine falsche Taste piept. Bei Buchstaben zählt klein und groß gleich: Mit der Umschalttaste "
    "drückst du dieselbe Taste."_cp;

std::string levelTitle(int level) {
    return training::levelTitle(level, levelOf(level).title);
}

// "1,45 s" (code page 437 has no thin space; hundredths of a second, rounded).
std::string secondsText(std::int64_t ms) {
    // Rounds before splitting, so a carry reaches the seconds: 1996 ms gives 2001 / 10 = 200,
    // shown as "2,00 s". A rest below 10 needs its zero: 1045 ms gives 105, shown as "1,05 s".
    const std::int64_t hundredths = (ms + 5) / 10;
    const std::int64_t rest = hundredths % 100;
    return std::to_string(hundredths / 100) + (rest < 10 ? ",0" : ",") + std::to_string(rest) +
           " s";
}

std::string bestText(const Best& best) {
    // Singular for exactly 1; 0 takes the plural as well.
    return secondsText(best.meanMs) + " je Licht, " + std::to_string(best.wrongKeys) +
           (best.wrongKeys == 1 ? " falsche Taste" : " falsche Tasten");
}

}  // namespace

void Lichterlesen::run() {
    training::seedFromClock(console);
    // drawTitleScreen is the argument of chooseLevel, so the screen stands before a key is
    // awaited, and the level it offers is the one passed on.
    training::playLevels(
        console, kLevels, [this] { return chooseLevel(drawTitleScreen()); },
        [this](int level) { showResult(playRound(level)); });
}

int Lichterlesen::drawTitleScreen() {
    Console& c = console;
    // Asked for anew each time the title screen is drawn, so that a round just saved can count for
    // the bests and the offer.
    const ResultsFile results = c.results(kResultsName);
    const int offered = offeredLevel(results.entries());
    Frames frames = training::drawPanelScreen(c, kName);
    for (const std::string_view paragraph :
         {std::string_view(kHowItGoes), std::string_view(kWhenStuck)}) {
        for (const std::string& line : training::wrapped(paragraph, training::kPanelInner - 2))
            frames.text(line);
        frames.separator();
    }
    // Remembered before the loop, because the offered level's label is painted over later: level 3
    // stands two rows below this one.
    const int firstLevelRow = frames.row;
    for (int level = 1; level <= kLevels; ++level) {
        const std::optional<Best> best = bestOf(results.entries(), level);
        std::string line = training::levelLabel(level) + "   " + std::string(levelOf(level).title);
        // Pads to 36 characters so that the remarks after the titles start in one column.
        line.resize(36, ' ');
        // Three cases: a best shows its time, a level done but without a best shows nothing, and
        // any other is called not yet practised.
        line += best ? "Bestwert " + secondsText(best->meanMs) + " je Licht"
                     : (isDone(results.entries(), level) ? "" : "noch nicht geübt"_cp.str());
        frames.text(line);
    }
    frames.bottom();
    // The offered level stands out.
    c.moveCursor(firstLevelRow + offered - 1, training::kPanelColumn + 1);
    c.setColours(0, 7);
    c.printText(" " + training::levelLabel(offered) + " ");
    // Back to the normal colours, or the prompt below would come out reversed too.
    c.setColours(7, 0);
    // Takes the frames' row out of the panel, down to where the prompt belongs.
    frames.row = training::kPromptRow;
    frames.centred(
        "Welche Stufe? Drücke 1, 2, 3 oder 4, oder die Eingabetaste für Stufe "_cp.str() +
        std::to_string(offered) + ".");
    training::drawKeyLine(c, "1 bis 4: Stufe wählen und los   Eingabetaste: Stufe "_cp.str() +
                                 std::to_string(offered) + "   F10: zurück zum Menü"_cp.str());
    return offered;
}

int Lichterlesen::chooseLevel(int offered) {
    return training::chooseLevel(console, kLevels, offered);
}

// The outer loop runs once for each light, the inner one until its key is pressed. The clock is
// read afresh at each step, since waiting for a key takes time.
Round Lichterlesen::playRound(int level) {
    Round round(level);
    drawRound(round);
    while (!round.over()) {
        round.lightUp(console.randomNumber(1), console.milliseconds());
        // After lightUp, so that the number shown is that of the new light.
        drawCounts(round);
        showLight(round, console.milliseconds());
        for (;;) {
            // Waits no longer than until the round's next deadline. An empty result means that
            // time passed without a key: the light is drawn as it looks now, and the next wait
            // gets a new deadline.
            const std::optional<std::string> key =
                training::nextKey(console, round.deadline(console.milliseconds()));
            if (!key) {
                showLight(round, console.milliseconds());
                continue;
            }
            if (*key == kKeyF10) training::backToTheMenu(console);
            // True ends this light. Otherwise the key was wrong: it beeps, the count is redrawn
            // and the same light stays on.
            if (round.press(*key, console.milliseconds())) break;
            console.beep();
            drawCounts(round);
        }
        // Also done after the last light, so the round ends with a dark picture.
        putOut();
    }
    return round;
}

void Lichterlesen::drawRound(const Round& round) {
    Console& c = console;
    training::drawTitleBar(c, kName);
    training::drawStatusRow(c, levelTitle(round.level()), "Licht");
    // Besides painting, draw empties the picture's list of lit keys. light repaints just the
    // differences from that list, so it has to match the fresh screen.
    picture.draw();
    training::drawKeyLine(c, "Drück die Taste, die leuchtet.   F10: zurück zum Menü"_cp);
}

void Lichterlesen::drawCounts(const Round& round) {
    Console& c = console;
    c.setColours(7, 0);
    c.moveCursor(training::kStatusRow, kWrongKeysCol);
    const int wrong = round.wrongKeys();
    // The text is 17 characters long for one digit or two, so 18 blanks wipe it when a new round
    // starts at zero. Above 99 the display stays at 99, while the round's own count is not
    // changed.
    c.printText(wrong == 0 ? std::string(18, ' ')
                           : "falsche Tasten " + std::string(wrong < 10 ? " " : "") +
                                 std::to_string(std::min(wrong, 99)));
    training::drawCount(c, round.number(), kLightsPerRound);
}

void Lichterlesen::showLight(const Round& round, std::int64_t now) {
    Console& c = console;
    // One look for one moment: the light in the picture and the hint in the line come from the
    // same reading and agree.
    const LightLook look = round.look(now);
    const keyboard::Key* key = picture.layout().keyGiving(round.light());
    if (look.lit)
        picture.light({key});
    else
        picture.light({});
    // The line that names the light, and once it blinks where its key is.
    const std::string name = nameOf(round.light());
    // Carries its own comma, so the line holds the bare name as long as nothing blinks.
    const std::string hint =
        look.blinking ? ", " + hintOf(round.light(), picture.layout()) : std::string();
    c.moveCursor(kLightLineRow, 1);
    c.setColours(7, 0);
    // Wiped first, because name and hint change in length and the text moves with them.
    c.printText(std::string(kScreenCols - 1, ' '));
    // Centres name and hint together, so the name shifts left when the hint appears. On a screen
    // of 80 columns, 20 characters would start at 1 + 60 / 2 = 31.
    const int start = 1 + (kScreenCols - static_cast<int>(name.size() + hint.size())) / 2;
    c.moveCursor(kLightLineRow, start);
    c.setColours(kLightLineColour, 0);
    c.printText(name);
    c.setColours(kHintColour, 0);
    c.printText(hint);
    c.setColours(7, 0);
    // The terminal's cursor, hidden, stands at the name: where a screen reader looks.
    c.moveCursor(kLightLineRow, start);
}

void Lichterlesen::putOut() {
    picture.light({});
}

void Lichterlesen::showResult(const Round& round) {
    Console& c = console;
    const int level = round.level();
    const Figures figures = figuresOf(round.found());
    ResultsFile results = c.results(kResultsName);
    // Read before keepRound, which works on the same entries; afterwards this round itself could
    // be the best found.
    const std::optional<Best> before = bestOf(results.entries(), level);
    const bool newBest = keepRound(results.entries(), level, figures, c.today());
    // Saved before the panel is drawn, and the results' notice is asked for after that, at the
    // end.
    results.save();

    const std::string stufe = training::levelLabel(level);
    // Fixes the column of the values, so the four figures line up.
    const auto figure = [](std::string_view label, const std::string& value) {
        return training::figureLine(label, value, kFigureColumn);
    };
    Frames frames = training::drawPanelScreen(c, kName);
    frames.text(levelTitle(level));
    frames.separator();
    frames.text(figure("Zeit je Licht", secondsText(figures.meanMs) + " im Mittel"));
    frames.text(figure("am längsten gesucht"_cp,
                       nameOf(figures.slowestKey) + " (" + secondsText(figures.slowestMs) + ")"));
    frames.text(figure("falsche Tasten", std::to_string(figures.wrongKeys)));
    frames.text(figure("Lichter, die blinkten", std::to_string(figures.blinked) + " von " +
                                                    std::to_string(kLightsPerRound)));
    frames.separator();
    // With no best kept before it, this round became the best.
    frames.text(before ? training::bestBefore(stufe, newBest, bestText(*before), before->date)
                       : "Deine erste Runde in " + stufe + ": ab jetzt dein Bestwert.");
    training::closeLevelResult(c, frames, results.notice(), level, kLevels);
}

}  // namespace schul
