// The headless console platform and the text form of a screen.
#include "headless.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cp437.h"

namespace schul {

namespace {

// The byte FF occurs in no well-formed UTF-8 text, so a key given as UTF-8 cannot be mistaken for
// a pause.
constexpr std::string_view kPausePrefix = "\xFF" "pause ";

// The milliseconds of a pause entry, or nothing for a key.
std::optional<std::int64_t> pauseOf(const std::string& entry) {
    if (!entry.starts_with(kPausePrefix)) return std::nullopt;
    std::int64_t ms = 0;
    // When no number can be read, `ms` keeps its 0 and the entry is a pause that takes no time.
    std::from_chars(entry.data() + kPausePrefix.size(), entry.data() + entry.size(), ms);
    return ms;
}

}  // namespace

// The counterpart of pauseOf: pauseKey(250) gives an entry that pauseOf reads back as 250.
std::string pauseKey(std::int64_t ms) {
    return std::string(kPausePrefix) + std::to_string(ms);
}

int HeadlessPlatform::beeps() const {
    return static_cast<int>(std::count(events.begin(), events.end(), "beep"));
}

// Moves the simulated clock through the pauses at the front of the queue. True means that a key is
// now at the front, still to be taken; false means that the deadline came first or the queue ran
// empty.
bool HeadlessPlatform::keyArrivesBy(std::optional<std::int64_t> deadline) {
    while (!keys.empty()) {
        const auto pause = pauseOf(keys.front());
        if (!pause) return true;
        const std::int64_t arrival = nowMs + *pause;
        if (deadline && arrival > *deadline) {
            // Keeps the rest of the pause for the next wait. At 100 with a pause of 50 and a
            // deadline of 120, the entry becomes 30 and the clock 120. The max keeps a deadline
            // already past from turning the clock back.
            keys.front() = pauseKey(arrival - std::max(nowMs, *deadline));
            nowMs = std::max(nowMs, *deadline);
            return false;
        }
        nowMs = arrival;
        keys.pop_front();
    }
    if (deadline) nowMs = std::max(nowMs, *deadline);
    return false;
}

// Polling lets a pause pass: time goes on while a program polls.
std::string HeadlessPlatform::pollKey() {
    // Without a deadline all leading pauses are used up in one call, and the clock moves on by
    // their sum.
    keyArrivesBy(std::nullopt);
    if (keys.empty()) return {};
    std::string key = keys.front();
    keys.pop_front();
    idleWakeUps_ = 0;
    return key;
}

std::string HeadlessPlatform::waitForKey() {
    // With the queue empty the wait could never end, so the exception ends the run instead.
    if (!keyArrivesBy(std::nullopt)) throw KeysExhausted{};
    return pollKey();
}

std::optional<std::string> HeadlessPlatform::waitForKeyUntil(std::int64_t deadline) {
    if (keyArrivesBy(deadline)) return pollKey();
    ++deadlineWakeUps;
    // Only timeouts with an empty queue count as idle; those within a queued pause do not. The
    // first kMostIdleWakeUps return normally and the next one throws, which stops a program that
    // would loop on timeouts forever. Taking a key starts the count again.
    if (keys.empty() && ++idleWakeUps_ > kMostIdleWakeUps) throw KeysExhausted{};
    return std::nullopt;
}

// Consecutive waits for the tone queue are recorded once: only the first one after a tone has
// anything to wait for.
void HeadlessPlatform::finishTones() {
    if (!events.empty() && events.back() == "beep") events.push_back("tones finished");
}

std::optional<DataFile> HeadlessPlatform::readDataFile(std::string_view name) {
    const auto it = dataFiles.find(name);
    return it == dataFiles.end() ? std::nullopt : std::optional<DataFile>(it->second);
}

LaunchError HeadlessPlatform::replaceProgram(std::string_view file) {
    // Recorded before the outcome is known, so failed launches appear in the log too.
    events.push_back("replace " + std::string(file));
    if (auto failure = failingLaunches.find(file); failure != failingLaunches.end())
        return failure->second;
    // A successful replacement does not return to its caller, and the exception gives the same
    // effect here.
    throw ProgramReplaced{std::string(file)};
}

LaunchError HeadlessPlatform::runCommand(std::string_view command) {
    events.push_back("run " + std::string(command));
    if (auto failure = failingLaunches.find(command); failure != failingLaunches.end())
        return failure->second;
    // The child works on this same platform, so it shares the keys, the clock and the event log
    // with its parent.
    if (child) child(*this);
    return 0;
}

void HeadlessPlatform::exitProgram(int status) {
    events.push_back("end " + std::to_string(status));
    throw ProgramEnded{status};
}

// Gives the text rows without trailing blanks, then "--", the legend, and one character per cell
// for its attribute. Letters go to attributes in the order they first appear, row by row, so equal
// screens give equal dumps.
std::string dumpScreen(const ScreenModel& screen) {
    std::string text;
    for (int r = 1; r <= kScreenRows; ++r) {
        std::string line;
        int used = 0;
        for (int c = 1; c <= kScreenCols; ++c)
            if (screen.at(r, c).ch != ' ') used = c;
        for (int c = 1; c <= used; ++c) {
            const std::uint8_t ch = screen.at(r, c).ch;
            // Character 0 gets a visible sign of its own, so that it can be told from a space.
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
            // Inserting may move the vector's storage, so `it` has to take the iterator that
            // insert returns.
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
