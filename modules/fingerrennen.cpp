// Fingerrennen's screens over the console: title, lesson choice, drill and result.
#include "fingerrennen.h"

#include <algorithm>

#include "frames.h"
#include "pc_keys.h"
#include "training.h"

namespace schul::fingerrennen {
namespace {

// Leads the pupil from the title through an endless round of choosing a lesson, typing it and
// seeing the result. A lesson travels between the steps as an index: those below weakKeysIndex()
// are entries of lessons_, and weakKeysIndex() itself is the practice of weak keys, kept in
// weakLesson_ and built when it is chosen. Drill judges the keys and DrillScreen shows its state,
// redrawing only what a key changed. Each finished drill is recorded in progress_ and saved before
// its result appears, and the result decides which lesson is offered next.
constexpr std::string_view kName = "Fingerrennen";

// The keys that move the lesson choice's entry.
const std::string kUp = keyString(pcKey("Up")), kDown = keyString(pcKey("Down")),
                  kPageUp = keyString(pcKey("PageUp")), kPageDown = keyString(pcKey("PageDown")),
                  kHome = keyString(pcKey("Home")), kEnd = keyString(pcKey("End"));

// The drill's screen: the lesson's heading, the frame of the line to type and the pupil's
// typing under it, the finger of the key due, the live figures, and the keyboard.
constexpr int kHeadingRow = 5;
constexpr int kFrameRow = 6;
constexpr int kLineRow = 7;
constexpr int kTypingRow = 8;
// Shared by the line to type and the typing under it, so that column n of both stands at
// kTextColumn + n.
constexpr int kTextColumn = 4;
constexpr int kTextWidth = kMostLineLength + 2;  // the line, its end mark and the place after
constexpr int kHintRow = 10;
constexpr int kFiguresRow = 11;
constexpr int kInfoColumn = 3;
constexpr int kInfoWidth = 76;

// The lesson choice: a frame of rows, one lesson a row.
constexpr int kListTop = 6;
// Also the step of PageUp and PageDown. The entries fill screen rows 7 to 22, with the frame's
// edges on 6 and 23.
constexpr int kListRows = 16;

constexpr int kFigureColumn = 23;  // of the result panel's values

constexpr int kKeyLineRowAbove = training::kKeyLineRow - 1;  // the last row free for notices

constexpr int kTextColours[2] = {7, 0};
constexpr int kLineColours[2] = {15, 0};
constexpr int kLineEndColours[2] = {8, 0};
constexpr int kWrongColours[2] = {15, 4};
constexpr int kChosenColours[2] = {0, 7};

constexpr char kLineEndMark = '\x14';  // ¶
constexpr char kTypingMark = '_';

// The reference to an array of two lets the compiler refuse a colour set of any other size.
void setColours(Console& console, const int (&colours)[2]) {
    console.setColours(colours[0], colours[1]);
}

// `text` padded with blanks to `width`, or cut there.
std::string padded(std::string text, int width) {
    // The width must not be negative, as the cast would turn it into a huge size.
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// The cursor stays behind the text, and showLine counts on that when it goes on with the end mark.
void printAt(Console& console, int row, int col, std::string_view text) {
    console.moveCursor(row, col);
    console.printText(text);
}

// `text` with blanks before it to fill `width`.
std::string rightAligned(std::string text, int width) {
    // A text longer than the width is returned whole, not cut, and pushes what follows it to the
    // right.
    const int lead = width - static_cast<int>(text.size());
    return lead > 0 ? std::string(static_cast<std::size_t>(lead), ' ') + text : text;
}
std::string rightAligned(int value, int width) {
    return rightAligned(std::to_string(value), width);
}

// Wraps a notice (code page 437) into the rows from `row` on, at most `rows` of them.
void printNotice(Console& console, int row, int rows, std::string_view notice) {
    setColours(console, kTextColours);
    for (const std::string& line : training::wrapped(notice, kInfoWidth)) {
        // Only reaching exactly zero stops the loop, so callers must pass zero or more rows. What
        // does not fit is dropped.
        if (rows-- == 0) break;
        printAt(console, row++, kInfoColumn, line);
    }
}

}  // namespace

Fingerrennen::Fingerrennen(Console& console)
    : console_(console),
      layout_(keyboard::typingLayout()),
      results_(console.results(kResultsName)),
      progress_(results_.entries()) {
    // Runs in the body because parsing the lessons needs layout_ to be ready.
    readLessons();
    // The argument has to be negative; adding 1 first keeps it so at midnight, when 0 seconds
    // become -1.
    console_.randomNumber(-(console_.secondsSinceMidnight() + 1));
}

// Takes the lessons from the data file if it is there and parses. With no file it falls back to
// the shipped lessons silently; with a faulty one it also leaves a notice for the title screen.
void Fingerrennen::readLessons() {
    if (const std::optional<DataFile> file = console_.readDataFile(kLessonFileName)) {
        auto parsed = parseLessons(file->text, layout_);
        if (auto* lessons = std::get_if<std::vector<Lesson>>(&parsed)) {
            lessons_ = std::move(*lessons);
            return;
        }
        // The parts are joined in code page 437, the screen's character set, so the UTF-8 path is
        // converted first.
        lessonNotice_ = "Die Lektionsdatei "_cp.str() + cp437FromUtf8(file->path) +
                        " hat einen Fehler. " + describe(std::get<LessonFault>(parsed)) +
                        ". Es gelten die mitgelieferten Lektionen."_cp.str();
    }
    // The shipped text has to parse: std::get throws if the result holds a fault instead of
    // lessons.
    lessons_ = std::get<std::vector<Lesson>>(parseLessons(shippedLessonText(), layout_));
}

void Fingerrennen::run() {
    showTitle();
    int lesson = firstNotPassed();
    // The index returned by one round is the entry offered in the next. The loop has no end of its
    // own; F10 is handled where keys are read.
    for (;;) lesson = drillAndShowResult(chooseLesson(lesson));
}

// ---- The title screen -------------------------------------------------------------------------

void Fingerrennen::showTitle() {
    Frames frames = training::drawPanelScreen(console_, kName);
    frames.paragraphs({
        {"Zehn-Finger-Schreiben: jede Taste mit ihrem Finger, ohne hinzusehen."_cp,
         "Die Finger liegen auf der Grundreihe: links A S D F, rechts J K L Ö,"_cp,
         "die Daumen über der Leertaste."_cp},
        {"Tippe die Zeile im Rahmen ab, Zeichen für Zeichen. Unten leuchtet die"_cp,
         "Taste, die als nächste kommt, darüber steht der Finger dafür. Bei großen"_cp,
         "Buchstaben leuchtet auch die Umschalttaste der anderen Hand."_cp,
         "Eine falsche Taste piept und zählt als Fehler; weiter geht es erst mit"_cp,
         "der richtigen. Am Ende jeder Zeile kommt die Eingabetaste."_cp},
        {"Gezählt werden die Anschläge pro Minute und die Fehler. Bestanden ist"_cp,
         "eine Lektion mit höchstens 3 % Fehlern. Die Ergebnisse bleiben für das"_cp,
         "nächste Mal gespeichert."_cp},
    });
    frames.bottom();
    // Counts the rows from frames.row to kKeyLineRowAbove, both included: from row 20 to row 23
    // that would be 4.
    printNotice(console_, frames.row, kKeyLineRowAbove - frames.row + 1, lessonNotice_);
    training::drawKeyLine(console_, "Eingabetaste: Lektion wählen   F10: zurück zum Menü"_cp);
    training::waitForChoice(console_);  // the space bar goes on too
}

// ---- The lesson choice ------------------------------------------------------------------------

std::vector<const keyboard::Key*> Fingerrennen::weakKeys() const {
    return progress_.weakestKeys(layout_, kWeakKeysInDrill);
}

// The name under which an attempt is recorded and looked up, as opposed to headingOf, which is for
// the screen.
std::string Fingerrennen::nameOf(int index) const {
    return index == weakKeysIndex() ? std::string(kWeakKeysLesson) : lessonName(index);
}

std::string Fingerrennen::headingOf(int index) const {
    // Holds the right title only once chooseLesson has built weakLesson_.
    if (index == weakKeysIndex()) return weakLesson_.title;
    return "Lektion " + std::to_string(index + 1) + ": " +
           lessons_[static_cast<std::size_t>(index)].title;
}

int Fingerrennen::firstNotPassed() const {
    for (int i = 0; i < weakKeysIndex(); ++i)
        if (!progress_.passed(nameOf(i))) return i;
    // With every lesson passed, the weak keys are offered if there are some, otherwise the first
    // lesson again.
    return weakKeys().empty() ? 0 : weakKeysIndex();
}

namespace {

// Where a key of the lesson choice moves the chosen entry of `count` (nothing for a key it does
// not take, or one that would not move it).
std::optional<int> movedBy(const std::string& key, int chosen, int count) {
    const struct {
        const std::string& key;
        int to;
    } moves[] = {
        {kUp, chosen - 1},
        {kDown, chosen + 1},
        {kPageUp, chosen - kListRows},
        {kPageDown, chosen + kListRows},
        {kHome, 0},
        {kEnd, count - 1},
    };
    for (const auto& move : moves) {
        if (key != move.key) continue;
        // Stops at the ends of the list: PageUp from entry 3 aims at -13 and lands on 0. count
        // must be at least 1 for the clamp to be valid.
        const int to = std::clamp(move.to, 0, count - 1);
        // Already at that end, so the caller gets nothing and beeps.
        if (to == chosen) return std::nullopt;
        return to;
    }
    return std::nullopt;
}

}  // namespace

// Builds one row of the list from columns of fixed width. The title of the weak keys comes in as
// an argument because weakLesson_ may not have been built yet.
std::string Fingerrennen::entryOf(int index, const std::string& weakTitle) const {
    const bool weak = index == weakKeysIndex();
    const std::string name = nameOf(index);
    // Both forms of the number are three wide, and nine blanks stand in for "bestanden", so the
    // speeds line up in every row.
    std::string entry = (weak ? std::string("  *") : rightAligned(index + 1, 3)) + "  " +
                        padded(weak ? weakTitle : lessons_[static_cast<std::size_t>(index)].title,
                               kMostTitleLength) +
                        " " + (progress_.passed(name) ? "bestanden" : "         ");
    if (const std::optional<Attempt> best = progress_.best(name))
        entry += rightAligned(best->strokesPerMinute, 5) + "/min";
    return entry;
}

int Fingerrennen::chooseLesson(int offered) {
    // Fetched once, so that the count, the title in the list and the lesson built at the end all
    // rest on the same keys.
    const std::vector<const keyboard::Key*> weak = weakKeys();
    const int count = weakKeysIndex() + (weak.empty() ? 0 : 1);
    const std::string weakTitle = weakKeysTitle(weak);

    training::drawTitleBar(console_, kName);
    printAt(console_, kHeadingRow - 1, kInfoColumn,
            "Wähle eine Lektion mit den Pfeiltasten. Die Eingabetaste beginnt sie."_cp);
    Frames frames{console_, kListTop};
    frames.top(2, 76);
    for (int i = 0; i < kListRows; ++i) frames.text("");
    frames.bottom();
    training::drawKeyLine(
        console_, "\x18 \x19: Lektion wählen   Eingabetaste: beginnen   F10: zurück zum Menü"_cp);

    // The entry offered may no longer exist: after a failed drill of the weak keys the same index
    // is offered again, but there may be no weak keys left.
    int chosen = std::clamp(offered, 0, count - 1);
    int first = 0;  // the entry on the list's first row
    for (;;) {
        // Scrolls just far enough to keep the chosen entry visible. With first = 0 and chosen = 20
        // the lower bound is 5, so entries 5 to 20 are shown; moving up past the top row pulls
        // first down to chosen.
        first = std::clamp(first, std::max(0, chosen - kListRows + 1), chosen);
        for (int row = 0; row < kListRows; ++row) {
            const int i = first + row;
            setColours(console_, i == chosen ? kChosenColours : kTextColours);
            // Rows past the last entry are printed as blanks, and the padding lets the chosen
            // colours fill the whole row.
            printAt(console_, kListTop + 1 + row, 3,
                    padded(i < count ? entryOf(i, weakTitle) : "", kInfoWidth));
        }
        // The frame's edges say when there is more above or below.
        setColours(console_, kTextColours);
        // Both texts are eight characters wide, so each fully replaces the other when the list
        // scrolls.
        printAt(console_, kListTop, 68, first > 0 ? " \x1e mehr "_cp.str() : "════════"_cp.str());
        printAt(console_, kListTop + kListRows + 1, 68,
                first + kListRows < count ? " \x1f mehr "_cp.str() : "════════"_cp.str());
        console_.moveCursor(kListTop + 1 + chosen - first, 3);

        const std::string key = console_.waitForKey();
        if (key == "\r") break;
        if (key == kKeyF10) training::backToTheMenu(console_);
        if (const std::optional<int> to = movedBy(key, chosen, count))
            chosen = *to;
        else
            console_.beep();
    }
    // Built only now, since the choice may fall on another lesson. It must be done before
    // returning, as headingOf and drillAndShowResult read weakLesson_ for this index.
    if (chosen == weakKeysIndex())
        weakLesson_ = weakKeysLesson(weak, lessons_, [this] { return console_.randomNumber(1); });
    return chosen;
}

// ---- The drill --------------------------------------------------------------------------------

namespace {

// The name of the finger that types the character due ("linker Mittelfinger"). The key held with
// a capital or an AltGr character is lit beside it in the picture.
std::string fingerFor(const keyboard::Layout& layout, char due) {
    const std::optional<keyboard::Stroke> stroke = layout.strokeFor(due);
    // The empty name still gets padded by showDue, which wipes the hint of the character before.
    if (!stroke) return {};
    return std::string(keyboard::fingerName(stroke->key->finger));
}

// Draws the state of a Drill without changing it. draw comes first, as it paints the frame and
// keyboard that the other methods write into; placeCursor comes last, since all printing moves the
// cursor.
class DrillScreen {
public:
    DrillScreen(Console& console, const keyboard::Layout& layout)
        : console_(console), picture_(console, layout) {}

    void draw(std::string_view heading) {
        training::drawTitleBar(console_, kName);
        printAt(console_, kHeadingRow, kInfoColumn, heading);
        Frames frames{console_, kFrameRow};
        frames.top(2, 76);
        frames.text("");
        frames.text("");
        frames.bottom();
        picture_.draw();
        training::drawKeyLine(console_, "Tippe die Zeile im Rahmen ab.   F10: zurück zum Menü"_cp);
    }

    // A new line: the line to type with its end mark, the typing under it cleared.
    void showLine(const Drill& drill) {
        setColours(console_, kLineColours);
        printAt(console_, kLineRow, kTextColumn, drill.line());
        setColours(console_, kLineEndColours);
        console_.printText(std::string(1, kLineEndMark));
        setColours(console_, kTextColours);
        // Line, mark and blanks make up kTextWidth together, so nothing of a longer previous line
        // remains. The line must leave room for the mark.
        console_.printText(padded("", kTextWidth - static_cast<int>(drill.line().size()) - 1));
        printAt(console_, kTypingRow, kTextColumn, padded("", kTextWidth));
    }

    // The place of the character due: the one typed before it, and the typing mark or the wrong
    // key pressed for it, in red.
    void showPlace(const Drill& drill) {
        const int column = drill.column();
        setColours(console_, kTextColours);
        // Printing the last right character again also covers the typing mark or the red wrong key
        // that stood there. In column 0 there is none, as showLine has just cleared the row.
        if (column > 0) {
            printAt(console_, kTypingRow, kTextColumn + column - 1,
                    std::string(1, drill.line()[static_cast<std::size_t>(column - 1)]));
        }
        console_.moveCursor(kTypingRow, kTextColumn + column);
        if (const std::optional<std::string>& wrong = drill.wrongKey()) {
            setColours(console_, kWrongColours);
            // Keys of several bytes and control characters appear as a red blank. The cast matters
            // where char is signed: ö is 0x94 in code page 437 and would otherwise be negative and
            // count as a control character.
            const bool shown =
                wrong->size() == 1 && static_cast<unsigned char>(wrong->front()) >= 0x20;
            console_.printText(shown ? *wrong : std::string(" "));
        } else {
            console_.printText(std::string(1, kTypingMark));
        }
        setColours(console_, kTextColours);
    }

    // The finger for the character due, and its key lit (with Shift or AltGr where it needs one).
    void showDue(const Drill& drill, const keyboard::Layout& layout) {
        setColours(console_, kTextColours);
        printAt(console_, kHintRow, kInfoColumn,
                padded(fingerFor(layout, drill.due()), kInfoWidth));
        const std::optional<keyboard::Stroke> stroke = layout.strokeFor(drill.due());
        // A character for which the layout has no stroke passes two null pointers, so there is no
        // key to light.
        picture_.light({stroke ? stroke->key : nullptr, stroke ? stroke->modifierKey : nullptr});
    }

    void showFigures(const Drill& drill) {
        setColours(console_, kTextColours);
        // The numbers are right-aligned to fixed widths so that the labels do not jump about as
        // the figures grow.
        const std::string figures =
            "Anschläge pro Minute:"_cp.str() + rightAligned(drill.strokesPerMinute(), 5) +
            "     Fehler:" + rightAligned(perCentText(drill.errorPerMille()), 6) + " %" +
            "     Zeile " + std::to_string(drill.lineIndex() + 1) + " von " +
            std::to_string(drill.lesson().lines.size());
        printAt(console_, kFiguresRow, kInfoColumn, padded(figures, kInfoWidth));
    }

    // Where the pupil types next: the program's cursor (hidden) stands there.
    void placeCursor(const Drill& drill) {
        console_.moveCursor(kTypingRow, kTextColumn + drill.column());
    }

private:
    Console& console_;
    keyboard::KeyboardPicture picture_;
};

}  // namespace

// Runs one drill from its first character to its last Enter. The lesson needs at least one line,
// because showLine reads the current line before a key is pressed.
void Fingerrennen::drill(Drill& drill, std::string_view heading) {
    DrillScreen screen(console_, layout_);
    screen.draw(heading);
    screen.showLine(drill);
    screen.showPlace(drill);
    screen.showDue(drill, layout_);
    screen.showFigures(drill);
    screen.placeCursor(drill);
    for (;;) {
        const std::string key = console_.waitForKey();
        if (key == kKeyF10) training::backToTheMenu(console_);
        const Drill::Outcome outcome = drill.press(key, console_.milliseconds());
        // Must come before any drawing: a finished drill has no current line, and showLine and
        // showPlace would index past the end of the lesson.
        if (outcome == Drill::Outcome::finished) return;
        if (outcome == Drill::Outcome::wrong) console_.beep();
        // Goes before showPlace, which puts the typing mark into the row that showLine clears.
        if (outcome == Drill::Outcome::lineDone) screen.showLine(drill);
        screen.showPlace(drill);
        // After a wrong key the same character is still due, so the finger and the lit key stay as
        // they are.
        if (outcome != Drill::Outcome::wrong) screen.showDue(drill, layout_);
        screen.showFigures(drill);
        screen.placeCursor(drill);
    }
}

// Repeats the lesson until the pupil chooses to go on, then returns the index to offer next.
int Fingerrennen::drillAndShowResult(int index) {
    // A reference, which Drill keeps as well, so lessons_ and weakLesson_ must stay unchanged
    // until this method returns.
    const Lesson& lesson =
        index == weakKeysIndex() ? weakLesson_ : lessons_[static_cast<std::size_t>(index)];
    for (;;) {
        // A fresh drill for each try, so that counts and times start from zero.
        Drill d(lesson);
        drill(d, headingOf(index));
        const std::string name = nameOf(index);
        const bool newBest = progress_.record(name, d, layout_, console_.today());
        // Saved before the result is shown, because showResult prints the notice that results_
        // holds by then.
        results_.save();
        // Worked out after the attempt is recorded, so that firstNotPassed takes it into account.
        // A failed lesson is offered again, a passed one leads to the following lesson, and after
        // the last lesson or the weak keys the search starts from the beginning.
        const int next = !d.passed()                   ? index
                         : index + 1 < weakKeysIndex() ? index + 1
                                                       : firstNotPassed();
        showResult(index, d, newBest, next);
        if (training::waitForChoice(console_) == training::Choice::next) return next;
    }
}

// ---- The result -------------------------------------------------------------------------------

void Fingerrennen::showResult(int index, const Drill& drill, bool newBest, int next) {
    Frames frames = training::drawPanelScreen(console_, kName);
    frames.text(headingOf(index));
    frames.separator();
    frames.text(training::figureLine("Anschläge pro Minute:"_cp,
                                     std::to_string(drill.strokesPerMinute()), kFigureColumn));
    frames.text(training::figureLine(
        "Fehler:",
        perCentText(drill.errorPerMille()) + " %  (" + std::to_string(drill.wrongKeys()) +
            (drill.wrongKeys() == 1 ? " falsche Taste bei " : " falsche Tasten bei ") +
            std::to_string(drill.characters()) + " Zeichen)",
        kFigureColumn));
    frames.text("");
    frames.text(drill.passed() ? "Bestanden! Höchstens 3 % Fehler sind erlaubt."_cp.str()
                               : "Nicht bestanden: mehr als 3 % Fehler."_cp.str());
    frames.separator();
    // Read after the recording, so the best result shown may be the attempt just made.
    if (const std::optional<Attempt> best = progress_.best(nameOf(index))) {
        // The date only in its form: the file is a teacher's to edit, and the row has no room.
        const std::optional<std::string> date = training::dateText(best->date);
        frames.text("Bestes Ergebnis: "_cp.str() + std::to_string(best->strokesPerMinute) +
                    " Anschläge pro Minute, "_cp.str() + perCentText(best->errorPerMille) +
                    " % Fehler" + (date ? ", am " + *date : std::string()));
    }
    // The row is printed even when empty, which keeps the panel the same height. A new best in a
    // failed drill is not announced.
    frames.text(newBest && drill.passed() ? "Das ist ein neuer Bestwert!" : "");
    frames.separator();
    if (next == index)
        frames.text("Weiter: noch einmal diese Lektion.");
    else if (next == weakKeysIndex())
        frames.text("Weiter mit der Übung der schwachen Tasten."_cp);
    else
        frames.text("Weiter mit " + headingOf(next));
    frames.bottom();
    const std::string kept =
        "Gespeichert in fingerrennen.txt, Ort: " + console_.resultsPlace() + ".";
    // Leaves one row free under the frame, so there is one row fewer than on the title screen. A
    // notice from results_ takes the place of the line saying where the results are kept.
    printNotice(console_, frames.row + 1, kKeyLineRowAbove - frames.row,
                cp437FromUtf8(results_.notice().empty() ? kept : results_.notice()));
    training::drawChoices(console_);
}

}  // namespace schul::fingerrennen
