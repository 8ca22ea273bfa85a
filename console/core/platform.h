// What a console runs on: the screen memory, the keyboard, the speaker, the clock and the program
// loader. The headless console and the real terminal each provide one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "results.h"
#include "small_file.h"
#include "screen.h"

namespace schul {

// Local wall-clock time of day.
struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0;
    double fraction = 0;  // 0 <= fraction < 1
};

// Local calendar date.
struct CalendarDate {
    int year = 2000, month = 1, day = 1;
};

// The outcome of an attempt to start a program: 0 when it started, else the system's error
// number (53 not found, 75 access denied, 76 path not found, ...).
using LaunchError = int;

class Platform {
public:
    virtual ~Platform() = default;

    // The screen the programs draw on (the renderer mirrors it to the terminal).
    virtual ScreenModel& screen() = 0;

    // The oldest waiting key, or an empty string when none waits. Never waits itself.
    virtual std::string pollKey() = 0;
    // The oldest waiting key, waiting (without using the CPU) until one comes.
    virtual std::string waitForKey() = 0;

    // The oldest waiting key, waiting (without using the CPU) until one comes or the steady clock
    // reaches `deadline`, whichever is first; nothing when the deadline came first. It wakes at
    // nothing else.
    virtual std::optional<std::string> waitForKeyUntil(std::int64_t deadline) = 0;

    // Queues one tone; returns at once unless 32 tones already wait.
    virtual void beep() = 0;
    // Returns when every queued tone has sounded.
    virtual void finishTones() = 0;

    virtual TimeOfDay timeOfDay() = 0;
    virtual CalendarDate today() = 0;
    // Milliseconds on a clock that only goes forward (not the time of day): reaction times,
    // keystrokes per minute and deadlines.
    virtual std::int64_t steadyMilliseconds() = 0;

    // Where the training programs keep the pupil's results.
    virtual ResultsFolder& resultsFolder() = 0;
    // The data file `name` from the site folder (a school's own comes first), else from the
    // programs' own folder; nothing when neither holds a regular file of that name that can be
    // read, or the platform has no files.
    virtual std::optional<DataFile> readDataFile(std::string_view name) = 0;

    // Replaces the running program by the program file found for `file` (the launch rules apply
    // to the name as given). Returns only when that failed.
    virtual LaunchError replaceProgram(std::string_view file) = 0;
    // Runs `command` through the command interpreter as a child and waits for its end.
    virtual LaunchError runCommand(std::string_view command) = 0;
    // Ends the program with the given exit status: shows the cursor at the program's cursor
    // position and hands the terminal back as it was found.
    [[noreturn]] virtual void exitProgram(int status) = 0;
};

}  // namespace schul
