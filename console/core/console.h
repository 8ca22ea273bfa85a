// The services the programs are written against: text screen, keyboard, beep, clock, random
// numbers, texts, and launching. Arguments are checked here; a bad one is fatal error 5.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "cp437.h"
#include "pc_keys.h"
#include "platform.h"
#include "results.h"
#include "screen.h"

namespace schul {

// Where a service was called from; its line is the place number of the error report.
using CallSite = std::source_location;

// The key every program of the suite leaves by. Programs name any other key by the PC key
// table (pc_keys.h): pcKeyOf(key) says which key a Key string is.
inline const std::string kKeyF10 = keyString(pcKey("F10"));

class Console {
public:
    explicit Console(Platform& platform) : platform_(platform) {}

    // Text screen.
    void clearScreen();
    void moveCursor(int row, int col, CallSite site = CallSite::current());
    void setColours(int foreground, int background, CallSite site = CallSite::current());
    void printText(std::string_view cp437);
    void printNumber(double value);
    void endLine();

    // Keyboard. Programs that wait for a key call waitForKey: it blocks instead of polling.
    std::string pollKey();
    std::string waitForKey();
    // The next key, or nothing once the steady clock (milliseconds()) reaches `deadline`: for
    // programs where time passes while they wait. It sleeps until one of the two and wakes at
    // nothing else.
    std::optional<std::string> waitForKeyUntil(std::int64_t deadline);

    void beep();

    // Clock ticks since midnight times the tick length (65536 / 1193180 s).
    double secondsSinceMidnight();
    // x < 0 restarts the sequence from x, x > 0 gives the next number, x = 0 repeats the last.
    double randomNumber(double x);
    // Milliseconds on a steady clock that only goes forward: reaction times and deadlines.
    std::int64_t milliseconds();
    // Today's local date as YYYY-MM-DD.
    std::string today();

    // The pupil's kept results of the training program `program` (results.h).
    ResultsFile results(std::string_view program);
    // Where the results are kept, as the user knows the place (UTF-8), for the texts that say so.
    std::string resultsPlace() { return platform_.resultsFolder().where(); }
    // A data file that comes with the programs: a school's in the site folder first, else the
    // one beside the programs (see Platform::readDataFile).
    std::optional<DataFile> readDataFile(std::string_view name);

    // Texts.
    std::string repeatChar(int count, int code, CallSite site = CallSite::current());
    std::string charFromCode(int code, CallSite site = CallSite::current());
    int codeOfFirst(std::string_view text, CallSite site = CallSite::current());
    double valueOfText(std::string_view text);

    // Launching.
    [[noreturn]] void replaceProgram(std::string_view file, CallSite site = CallSite::current());
    void runCommand(std::string_view command, CallSite site = CallSite::current());
    [[noreturn]] void endProgram();
    [[noreturn]] void fatalError(int errorNumber, int place);

private:
    [[noreturn]] void argumentError(CallSite site) { fatalError(5, static_cast<int>(site.line())); }

    Platform& platform_;
    std::uint32_t randomState_ = 0;
};

}  // namespace schul
