// The headless console platform and the text form of a screen.
#include "headless.h"

#include <algorithm>
#include <cstdio>

#include "cp437.h"

namespace schul {

int HeadlessPlatform::beeps() const {
    return static_cast<int>(std::count(events.begin(), events.end(), "beep"));
}

std::string HeadlessPlatform::pollKey() {
    if (keys.empty()) return {};
    std::string key = keys.front();
    keys.pop_front();
    return key;
}

std::string HeadlessPlatform::waitForKey() {
    if (keys.empty()) throw KeysExhausted{};
    return pollKey();
}

// Consecutive waits for the tone queue are recorded once: only the first one after a tone has
// anything to wait for.
void HeadlessPlatform::finishTones() {
    if (!events.empty() && events.back() == "beep") events.push_back("tones finished");
}

LaunchError HeadlessPlatform::replaceProgram(std::string_view file) {
    events.push_back("replace " + std::string(file));
    if (auto failure = failingLaunches.find(file); failure != failingLaunches.end())
        return failure->second;
    throw ProgramReplaced{std::string(file)};
}

LaunchError HeadlessPlatform::runCommand(std::string_view command) {
    events.push_back("run " + std::string(command));
    if (auto failure = failingLaunches.find(command); failure != failingLaunches.end())
        return failure->second;
    if (child) child(*this);
    return 0;
}

void HeadlessPlatform::exitProgram(int status) {
    events.push_back("end " + std::to_string(status));
    throw ProgramEnded{status};
}

std::string dumpScreen(const ScreenModel& screen) {
    std::string text;
    for (int r = 1; r <= kScreenRows; ++r) {
        std::string line;
        int used = 0;
        for (int c = 1; c <= kScreenCols; ++c)
            if (screen.at(r, c).ch != ' ') used = c;
        for (int c = 1; c <= used; ++c) {
            const std::uint8_t ch = screen.at(r, c).ch;
            appendUtf8(line, ch == 0 ? U'\u2400' : kCp437ToUnicode[ch]);
        }
        text += line + '\n';
    }
    std::vector<Attribute> legend;
    std::string layer;
    for (int r = 1; r <= kScreenRows; ++r) {
        for (int c = 1; c <= kScreenCols; ++c) {
            const Attribute a = screen.at(r, c).attr;
            if (a == kLightGreyOnBlack) {
                layer += '.';
                continue;
            }
            auto it = std::find(legend.begin(), legend.end(), a);
            if (it == legend.end()) it = legend.insert(legend.end(), a);
            layer += static_cast<char>('A' + (it - legend.begin()));
        }
        layer += '\n';
    }
    std::string legendLine = "attributes:";
    for (std::size_t i = 0; i < legend.size(); ++i) {
        char entry[8];
        std::snprintf(entry, sizeof entry, " %c=%02X", static_cast<char>('A' + i), legend[i]);
        legendLine += entry;
    }
    return text + "--\n" + legendLine + '\n' + layer;
}

}  // namespace schul
