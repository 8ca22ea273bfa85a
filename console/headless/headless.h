// The headless console: the services over an in-memory screen, a scripted keyboard and recorders
// for tones, launches and the end, so that a whole program runs inside a test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "memory_results.h"
#include "platform.h"
#include "screen.h"

namespace schul {

// Thrown where the program would be gone: replaced, ended, or out of scripted keys.
struct ProgramReplaced {
    std::string file;
};
struct ProgramEnded {
    int status;
};
struct KeysExhausted {};

// A pause in the scripted keyboard: the steady clock moves on by `ms` before the key after it
// comes. Never a Key string (those are one or two bytes).
std::string pauseKey(std::int64_t ms);

class HeadlessPlatform : public Platform {
public:
    ScreenModel model;
    // The scripted keyboard, oldest first; pauseKey entries let time pass between keys.
    std::deque<std::string> keys;
    TimeOfDay clock;
    CalendarDate date{2026, 3, 2};
    std::int64_t nowMs = 0;  // the steady clock
    // How often a wait with a deadline woke at its deadline.
    int deadlineWakeUps = 0;
    HeadlessResultsFolder results;
    // Data files by name, as readDataFile finds them.
    std::map<std::string, DataFile, std::less<>> dataFiles;
    // What happened, in order: "beep", "tones finished", "replace NAME", "run COMMAND", "end N".
    std::vector<std::string> events;
    // Launches that fail, by name, with their error number.
    std::map<std::string, LaunchError, std::less<>> failingLaunches;
    // What a child does to the screen and keyboard while it runs.
    std::function<void(HeadlessPlatform&)> child;

    void typeKeys(const std::vector<std::string>& more) {
        keys.insert(keys.end(), more.begin(), more.end());
    }
    int beeps() const;

    ScreenModel& screen() override { return model; }
    std::string pollKey() override;
    std::string waitForKey() override;
    std::optional<std::string> waitForKeyUntil(std::int64_t deadline) override;
    void beep() override { events.push_back("beep"); }
    void finishTones() override;
    TimeOfDay timeOfDay() override { return clock; }
    CalendarDate today() override { return date; }
    std::int64_t steadyMilliseconds() override { return nowMs; }
    ResultsFolder& resultsFolder() override { return results; }
    std::optional<DataFile> readDataFile(std::string_view name) override;
    LaunchError replaceProgram(std::string_view file) override;
    LaunchError runCommand(std::string_view command) override;
    [[noreturn]] void exitProgram(int status) override;

    // A program that waits with deadlines and gets no more keys would wait for ever: after this
    // many wake-ups in a row without a key the script counts as exhausted.
    static constexpr int kMostIdleWakeUps = 10000;

private:
    // Lets the pauses at the front of the script pass, up to `deadline`; true when a key is next.
    bool keyArrivesBy(std::optional<std::int64_t> deadline);

    int idleWakeUps_ = 0;
};

// The screen as 25 lines of UTF-8 text (trailing blanks dropped), then "--", then the attribute
// layer: a legend line ("attributes: A=70 B=0F", '.' standing for 07) and 25 lines of 80 cells.
std::string dumpScreen(const ScreenModel& screen);

}  // namespace schul
