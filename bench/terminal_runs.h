// What the terminal benchmarks share: the colour depths they run in, the command line, the moment
// a picture is first seen, waiting for a program to fall quiet, and its CPU, wake-ups and memory
// while it waits for a key.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "processes.h"
#include "report.h"
#include "vt_codes.h"

namespace schul::bench {

using e2e::Clock;

struct Depth {
    std::string name;
    std::string term;
    std::string colorterm;  // empty: not set
    ColourDepth depth;      // what the programs choose there
};
extern const Depth kDepths[3];  // 16 colours, 256 colours, 24-bit colour

struct Settings {
    int waitSeconds;
    int runs;
};
// "[--wait SECONDS] [--runs N]" over the defaults; a wrong argument ends the program.
Settings parseArguments(int argc, char** argv, Settings defaults);

// The terminal of `depth` with SCHULPROG_SOUND=`sound` (empty: not set).
e2e::Options optionsFor(const Depth& depth, const std::string& sound);

// When the screen first satisfied `condition`; nothing when it did not within the timeout.
std::optional<Clock::time_point> timeSeen(e2e::Terminal& terminal,
                                          const std::function<bool(const e2e::Screen&)>& condition,
                                          const std::string& what);
// When the screen first showed the picture `dump` (in the form of Screen::dump).
std::optional<Clock::time_point> timeSeen(e2e::Terminal& terminal, const std::string& dump,
                                          const std::string& what);
double millisecondsBetween(Clock::time_point start, Clock::time_point end);

// Waits until the program has written nothing for a while (a program that does not fall quiet
// is given up on after two seconds).
void waitUntilQuiet(e2e::Terminal& terminal);

// A program left waiting for a key: `budgeted` for the suite's, the others are for comparison.
struct Waiting {
    std::string label;
    pid_t pid = -1;
    bool budgeted = true;
    // The wake-ups a second a budgeted program may have while it waits (a light that blinks
    // wakes it); 0: none, and no CPU time either.
    double mostWakeUpsPerSecond = 0;
    bool complete = false;  // its picture came, and it still ran at the end of the window
    int seconds = 0;        // the window's
    e2e::Usage before, after;
    long long peakKiB = -1, residentKiB = -1;
    std::set<std::string> libraries;
};

// Lets every program fall quiet and settle, then wait for a key through the same window of
// `seconds`; fills in each one's readings. `figures[i]` belongs to `terminals[i]` and comes with
// `complete` set when its picture was seen.
void measureWaiting(std::vector<Waiting>& figures,
                    const std::vector<std::unique_ptr<e2e::Terminal>>& terminals, int seconds);
// The program in `terminal` waiting through a window of `seconds` from now, as it stands.
Waiting measureWindow(e2e::Terminal& terminal, std::string label, int seconds,
                      double mostWakeUpsPerSecond = 0);
// CPU time and wake-ups, budget 0 each for a budgeted program (or its wake-ups a second);
// memory, threads and libraries, with a budget for the peak resident memory when
// `peakBudgetKiB` is positive.
void reportWaiting(Report& report, const Waiting& w, long long peakBudgetKiB = 0);

}  // namespace schul::bench
