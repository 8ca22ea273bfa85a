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

constexpr std::string_view kName = "Lichterlesen";
constexpr std::string_view kResultsName = "lichterlesen";

// The round's screen: the title bar on rows 1..3, the level and the light's number on row 4,
// the line naming the light on row 6, the keyboard picture below, the keys on row 24.
constexpr int kStatusRow = 4;
constexpr int kLightNumberCol = 70;  // "Licht 12 von 20" ends in column 78
constexpr int kWrongKeysCol = 45;
constexpr int kLightLineRow = 6;
constexpr int kLightLineColour = 15;  // bright white, the hint after it in yellow
constexpr int kHintColour = 14;

constexpr int kPanelColumn = 2;  // the title and result screens' panel: columns 2..79
constexpr int kPanelInner = 76;
constexpr int kHintRow = 22;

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
    return "Stufe " + std::to_string(level) + ": " + std::string(levelOf(level).title);
}

// "1,45 s" (code page 437 has no thin space; hundredths of a second, rounded).
std::string secondsText(std::int64_t ms) {
    const std::int64_t hundredths = (ms + 5) / 10;
    const std::int64_t rest = hundredths % 100;
    return std::to_string(hundredths / 100) + (rest < 10 ? ",0" : ",") + std::to_string(rest) +
           " s";
}

std::string bestText(const Best& best) {
    return secondsText(best.meanMs) + " je Licht, " + std::to_string(best.wrongKeys) +
           (best.wrongKeys == 1 ? " falsche Taste" : " falsche Tasten");
}

// The line that names the light, and once it blinks where its key is (code page 437).
std::string lightLine(const std::string& key, bool withHint) {
    std::string line = nameOf(key);
    if (withHint) line += ", " + hintOf(key, keyboard::fullLayout());
    return line;
}

// A figure of the result screen: its label, then the value from column 26 of the panel.
std::string figureLine(std::string_view label, const std::string& value) {
    std::string line(label);
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    return line + value;
}

}  // namespace

void Lichterlesen::run() {
    seedFromClock();
    int level = offeredLevel(console.results(kResultsName).entries());
    drawTitleScreen(level);
    level = chooseLevel(level);
    for (;;) {
        showResult(playRound(level));
        if (training::waitForChoice(console) == training::Choice::again) continue;
        if (level < kLevels) {
            ++level;
            continue;
        }
        const int offered = offeredLevel(console.results(kResultsName).entries());
        drawTitleScreen(offered);
        level = chooseLevel(offered);
    }
}

void Lichterlesen::seedFromClock() {
    console.randomNumber(-console.secondsSinceMidnight());
}

void Lichterlesen::drawTitleScreen(int offered) {
    Console& c = console;
    const ResultsFile results = c.results(kResultsName);
    training::drawTitleBar(c, kName);
    Frames frames{c, 5};
    frames.top(kPanelColumn, kPanelInner);
    for (const std::string_view paragraph :
         {std::string_view(kHowItGoes), std::string_view(kWhenStuck)}) {
        for (const std::string& line : training::wrapped(paragraph, kPanelInner - 2))
            frames.text(line);
        frames.separator();
    }
    const int firstLevelRow = frames.row;
    for (int level = 1; level <= kLevels; ++level) {
        const std::optional<Best> best = bestOf(results.entries(), level);
        std::string line =
            "Stufe " + std::to_string(level) + "   " + std::string(levelOf(level).title);
        line.resize(36, ' ');
        line += best ? "Bestwert " + secondsText(best->meanMs) + " je Licht"
                     : (isDone(results.entries(), level) ? "" : "noch nicht geübt"_cp.str());
        frames.text(line);
    }
    frames.bottom();
    // The offered level stands out.
    c.moveCursor(firstLevelRow + offered - 1, kPanelColumn + 1);
    c.setColours(0, 7);
    c.printText(" Stufe " + std::to_string(offered) + " ");
    c.setColours(7, 0);
    frames.row = kHintRow;
    frames.centred(
        "Welche Stufe? Drücke 1, 2, 3 oder 4, oder die Eingabetaste für Stufe "_cp.str() +
        std::to_string(offered) + ".");
    training::drawKeyLine(c, "1 bis 4: Stufe wählen und los   Eingabetaste: Stufe "_cp.str() +
                                 std::to_string(offered) + "   F10: zurück zum Menü"_cp.str());
}

int Lichterlesen::chooseLevel(int offered) {
    for (;;) {
        const std::string key = console.waitForKey();
        if (key == kKeyF10) training::backToTheMenu(console);
        if (key == "\r") return offered;
        for (int level = 1; level <= kLevels; ++level)
            if (key == std::to_string(level)) return level;
        console.beep();
    }
}

Round Lichterlesen::playRound(int level) {
    Round round(level);
    drawRound(round);
    while (!round.over()) {
        round.lightUp(console.randomNumber(1), console.milliseconds());
        drawCounts(round);
        showLight(round, console.milliseconds());
        for (;;) {
            const std::optional<std::int64_t> deadline = round.deadline(console.milliseconds());
            const std::optional<std::string> key =
                deadline ? console.waitForKeyUntil(*deadline) : console.waitForKey();
            if (!key) {
                showLight(round, console.milliseconds());
                continue;
            }
            if (*key == kKeyF10) training::backToTheMenu(console);
            if (round.press(*key, console.milliseconds())) break;
            console.beep();
            drawCounts(round);
        }
        putOut();
    }
    return round;
}

void Lichterlesen::drawRound(const Round& round) {
    Console& c = console;
    training::drawTitleBar(c, kName);
    c.moveCursor(kStatusRow, 3);
    c.printText(levelTitle(round.level()));
    c.moveCursor(kStatusRow, kLightNumberCol - 6);
    c.printText("Licht ");
    picture.draw();
    training::drawKeyLine(c, "Drück die Taste, die leuchtet.   F10: zurück zum Menü"_cp);
}

void Lichterlesen::drawCounts(const Round& round) {
    Console& c = console;
    c.setColours(7, 0);
    c.moveCursor(kStatusRow, kWrongKeysCol);
    const int wrong = round.wrongKeys();
    c.printText(wrong == 0 ? std::string(18, ' ')
                           : "falsche Tasten " + std::string(wrong < 10 ? " " : "") +
                                 std::to_string(std::min(wrong, 99)));
    c.moveCursor(kStatusRow, kLightNumberCol);
    const int number = round.number();
    c.printText((number < 10 ? " " : "") + std::to_string(number) + " von " +
                std::to_string(kLightsPerRound));
}

void Lichterlesen::showLight(const Round& round, std::int64_t now) {
    Console& c = console;
    const LightLook look = round.look(now);
    const keyboard::Key* key = picture.layout().keyGiving(round.light());
    if (look.lit)
        picture.light({key});
    else
        picture.light({});
    const std::string name = nameOf(round.light());
    const std::string line = lightLine(round.light(), look.blinking);
    c.moveCursor(kLightLineRow, 1);
    c.setColours(7, 0);
    c.printText(std::string(kScreenCols - 1, ' '));
    const int start = 1 + (kScreenCols - static_cast<int>(line.size())) / 2;
    c.moveCursor(kLightLineRow, start);
    c.setColours(kLightLineColour, 0);
    c.printText(name);
    c.setColours(kHintColour, 0);
    c.printText(line.substr(name.size()));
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
    const std::optional<Best> before = bestOf(results.entries(), level);
    const bool newBest = keepRound(results.entries(), level, figures, c.today());
    results.save();

    const std::string stufe = "Stufe " + std::to_string(level);
    training::drawTitleBar(c, kName);
    Frames frames{c, 5};
    frames.top(kPanelColumn, kPanelInner);
    frames.text(levelTitle(level));
    frames.separator();
    frames.text(figureLine("Zeit je Licht", secondsText(figures.meanMs) + " im Mittel"));
    frames.text(figureLine("am längsten gesucht"_cp, nameOf(figures.slowestKey) + " (" +
                                                         secondsText(figures.slowestMs) + ")"));
    frames.text(figureLine("falsche Tasten", std::to_string(figures.wrongKeys)));
    frames.text(figureLine("Lichter, die blinkten", std::to_string(figures.blinked) + " von " +
                                                        std::to_string(kLightsPerRound)));
    frames.separator();
    if (newBest && before)
        frames.text("Neuer Bestwert in " + stufe + "! Vorher: " + bestText(*before));
    else if (newBest)
        frames.text("Deine erste Runde in " + stufe + ": ab jetzt dein Bestwert.");
    else if (const auto date = training::dateText(before->date))
        frames.text("Dein Bestwert in " + stufe + " (" + *date + "): " + bestText(*before));
    else
        frames.text("Dein Bestwert in " + stufe + ": " + bestText(*before));
    frames.bottom();
    frames.row += 1;
    for (const std::string& line :
         training::wrapped(cp437FromUtf8(results.notice()), kScreenCols - 2))
        if (frames.row < kHintRow) frames.centred(line);
    frames.row = kHintRow;
    frames.centred(level == kLevels
                       ? "Eingabetaste: zurück zur Wahl der Stufe"_cp.str()
                       : "Eingabetaste: weiter mit Stufe " + std::to_string(level + 1));
    training::drawChoices(c);
}

}  // namespace schul
