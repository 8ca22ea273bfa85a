// The training programs' shared look and ways out.
#include "training.h"

#include <algorithm>

namespace schul::training {
namespace {

// Draws the screens the training programs share and waits for the keys that lead on from them. A
// screen is built from the top down: the title bar clears everything, the panel hangs below it,
// and the prompt and key line go to fixed rows. playLevels ties this together for programs with
// levels, taking a level from the title screen, playing it and following the choice made on the
// result screen. F10 leaves through backToTheMenu, which does not return.
constexpr int kCountColumn = 70;  // "12 von 20" ends in column 78
constexpr int kStatusColumn = 3;

}  // namespace

std::string spacedCapitals(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (!out.empty()) out += ' ';
        // Taken as unsigned because a plain char may be signed, and the umlauts' codes above 0x7F
        // would then match no case below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') {
            out += static_cast<char>(byte - 'a' + 'A');
            continue;
        }
        switch (byte) {  // the umlauts of code page 437
            case 0x84:
                out += '\x8E';
                break;
            case 0x94:
                out += '\x99';
                break;
            case 0x81:
                out += '\x9A';
                break;
            default:
                out += c;
        }
    }
    return out;
}

void drawTitleBar(Console& console, std::string_view name) {
    console.setColours(7, 0);
    console.clearScreen();
    Frames frames{console, 1};
    frames.titleBar("*****  " + spacedCapitals(name) + "  *****");
}

Frames drawPanelScreen(Console& console, std::string_view name) {
    drawTitleBar(console, name);
    Frames frames{console, kPanelTop};
    frames.top(kPanelColumn, kPanelInner);
    return frames;
}

std::string figureLine(std::string_view label, std::string_view value, int valueColumn) {
    std::string line(label);
    // Pads to valueColumn, but by at least one blank: with 20, a label of 4 characters is filled
    // to 20 and one of 25 grows to 26.
    line.resize(std::max<std::size_t>(line.size() + 1, static_cast<std::size_t>(valueColumn)), ' ');
    return line.append(value);
}

void drawKeyLine(Console& console, std::string_view keys) {
    console.setColours(7, 0);
    console.moveCursor(kKeyLineRow, 1);
    console.printText(console.repeatChar(kScreenCols - 1, ' '));
    Frames frames{console, kKeyLineRow};
    frames.centred(keys);
}

std::vector<std::string> wrapped(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', i);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        std::string_view word = text.substr(start, end - start);
        i = end;
        // Measures the uncut word, so one that is too long starts a line of its own before it is
        // cut. With width 10, "eins zwei" (9) fits, and "drei" would make 14 and goes to the next
        // line.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word.substr(0, static_cast<std::size_t>(width));
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::optional<std::string> dateText(std::string_view date) {
    static constexpr std::string_view kForm = "0000-00-00";
    // The length has to match first, since the loop indexes kForm by the positions of date. Only
    // the form is checked, not the calendar: "2026-99-99" passes.
    if (date.size() != kForm.size()) return std::nullopt;
    for (std::size_t i = 0; i < date.size(); ++i)
        if (kForm[i] == '-' ? date[i] != '-' : date[i] < '0' || date[i] > '9') return std::nullopt;
    return std::string(date.substr(8, 2)) + "." + std::string(date.substr(5, 2)) + "." +
           std::string(date.substr(0, 4));
}

void drawChoices(Console& console) {
    drawKeyLine(console, "Leertaste: noch einmal   Eingabetaste: weiter   F10: zurück zum Menü"_cp);
}

Choice waitForChoice(Console& console) {
    for (;;) {
        const std::string key = console.waitForKey();
        if (key == " ") return Choice::again;
        if (key == "\r") return Choice::next;
        if (key == kKeyF10) backToTheMenu(console);
        // Reached only by keys without a meaning here, as the F10 branch does not return.
        console.beep();
    }
}

void backToTheMenu(Console& console) {
    console.replaceProgram("wahl.exe");
}

std::optional<std::string> nextKey(Console& console, std::optional<std::int64_t> deadline) {
    // Only this wait can come back with nothing; without a deadline the result holds a key.
    if (deadline) return console.waitForKeyUntil(*deadline);
    return console.waitForKey();
}

void seedFromClock(Console& console) {
    console.randomNumber(-console.secondsSinceMidnight());
}

std::string levelLabel(int level) {
    return "Stufe " + std::to_string(level);
}

std::string levelTitle(int level, std::string_view title) {
    return levelLabel(level) + ": " + std::string(title);
}

void playLevels(Console& console, int levels, const std::function<int()>& title,
                const std::function<void(int level)>& round) {
    int level = title();
    for (;;) {
        round(level);
        if (waitForChoice(console) == Choice::again) continue;
        // With 3 levels, Enter after level 2 gives 3, and after level 3 shows the title screen
        // again for a new pick.
        level = level < levels ? level + 1 : title();
    }
}

int chooseLevel(Console& console, int levels, std::optional<int> offered) {
    for (;;) {
        const std::string key = console.waitForKey();
        if (key == kKeyF10) backToTheMenu(console);
        // Without an offered level, Enter falls through to the beep.
        if (key == "\r" && offered) return *offered;
        for (int level = 1; level <= levels; ++level)
            if (key == std::to_string(level)) return level;
        console.beep();
    }
}

void drawStatusRow(Console& console, std::string_view levelTitle, std::string_view counted) {
    console.moveCursor(kStatusRow, kStatusColumn);
    console.printText(levelTitle);
    // Leaves one blank before the number: "Funke" starts in column 64 and ends in 68, and the
    // count begins in 70.
    console.moveCursor(kStatusRow, kCountColumn - 1 - static_cast<int>(counted.size()));
    console.printText(std::string(counted) + " ");
}

void drawCount(Console& console, int number, int of) {
    console.moveCursor(kStatusRow, kCountColumn);
    // A number below 10 gets a leading blank, so the text keeps its width and drawing it again
    // covers the one before.
    console.printText((number < 10 ? " " : "") + std::to_string(number) + " von " +
                      std::to_string(of));
}

std::string bestBefore(std::string_view level, bool beaten, std::string_view best,
                       std::string_view date) {
    // best is the round kept before this one, so a caller has to read it before keeping the new
    // round overwrites it.
    const std::string label(level), text(best);
    if (beaten) return "Neuer Bestwert in " + label + "! Vorher: " + text;
    // A date that is not in its form is left out, and the sentence below does without it.
    if (const std::optional<std::string> shown = dateText(date))
        return "Dein Bestwert in " + label + " (" + *shown + "): " + text;
    return "Dein Bestwert in " + label + ": " + text;
}

void closeLevelResult(Console& console, Frames& frames, std::string_view notice, int level,
                      int levels) {
    frames.bottom();
    frames.row += 1;
    // Converted before wrapping, because wrapped counts bytes as columns and a UTF-8 umlaut takes
    // two. Lines that would reach the prompt's row are dropped.
    for (const std::string& line : wrapped(cp437FromUtf8(notice), kScreenCols - 2))
        if (frames.row < kPromptRow) frames.centred(line);
    frames.row = kPromptRow;
    // Has to name the same way on that playLevels takes after Enter: the next level, or the title
    // screen after the last.
    frames.centred(level == levels ? "Eingabetaste: zurück zur Wahl der Stufe"_cp.str()
                                   : "Eingabetaste: weiter mit " + levelLabel(level + 1));
    drawChoices(console);
}

}  // namespace schul::training
