// The training programs' shared look and ways out.
#include "training.h"

#include "frames.h"

namespace schul::training {

std::string spacedCapitals(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (!out.empty()) out += ' ';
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
        console.beep();
    }
}

void backToTheMenu(Console& console) {
    console.replaceProgram("wahl.exe");
}

}  // namespace schul::training
