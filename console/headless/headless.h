// The headless console: the services over an in-memory screen, a scripted keyboard and recorders
// for tones, launches and the end, so that a whole program runs inside a test.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

class HeadlessPlatform : public Platform {
public:
    ScreenModel model;
    std::deque<std::string> keys;  // the scripted keyboard, oldest first
    TimeOfDay clock;
    // What happened, in order: "beep", "tones finished", "replace NAME", "run COMMAND", "end N".
    std::vector<std::string> events;
    // Launches that fail, by name, with their error number.
    std::map<std::string, LaunchError, std::less<>> failingLaunches;
    // What a child does to the screen and keyboard while it runs.
    std::function<void(HeadlessPlatform&)> child;
    std::string site;  // the site folder the platform names


    void typeKeys(const std::vector<std::string>& more) {
        keys.insert(keys.end(), more.begin(), more.end());
    }
    int beeps() const;

    ScreenModel& screen() override { return model; }
    std::string pollKey() override;
    std::string waitForKey() override;
    void beep() override { events.push_back("beep"); }
    void finishTones() override;
    TimeOfDay timeOfDay() override { return clock; }
    LaunchError replaceProgram(std::string_view file) override;
    LaunchError runCommand(std::string_view command) override;
    std::string siteFolder() override { return site; }
    [[noreturn]] void exitProgram(int status) override;
};

// The screen as 25 lines of UTF-8 text (trailing blanks dropped), then "--", then the attribute
// layer: a legend line ("attributes: A=70 B=0F", '.' standing for 07) and 25 lines of 80 cells.
std::string dumpScreen(const ScreenModel& screen);

}  // namespace schul
