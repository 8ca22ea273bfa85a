// The console services: argument checks, the text helpers and the error report, over a platform.
#include "console.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "random.h"

namespace schul {

// Puts a thin layer over platform_: arguments are range-checked, with the caller's CallSite going
// to argumentError, and the work is then passed to the platform or its screen. The text helpers
// work without the platform, and randomNumber carries its state in randomState_. Paths that end
// the program, replace it or run a command call finishTones first. Launch failures end in
// fatalError, which writes its message on the screen and exits.
void Console::clearScreen() {
    platform_.screen().clearScreen();
}

void Console::moveCursor(int row, int col, CallSite site) {
    if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) argumentError(site);
    platform_.screen().moveCursor(row, col);
}

// The foreground has twice the range of the background: 31 passes there, while 16 is already
// refused as a background.
void Console::setColours(int foreground, int background, CallSite site) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) argumentError(site);
    platform_.screen().setColours(foreground, background);
}

void Console::printText(std::string_view cp437) {
    platform_.screen().printText(cp437);
}
void Console::printNumber(double value) {
    platform_.screen().printNumber(value);
}
void Console::endLine() {
    platform_.screen().endLine();
}

std::string Console::pollKey() {
    return platform_.pollKey();
}
std::string Console::waitForKey() {
    return platform_.waitForKey();
}

std::optional<std::string> Console::waitForKeyUntil(std::int64_t deadline) {
    return platform_.waitForKeyUntil(deadline);
}

void Console::beep() {
    platform_.beep();
}

double Console::secondsSinceMidnight() {
    // The schul:: is needed: inside the class the bare name finds this member, which takes no
    // argument.
    return schul::secondsSinceMidnight(platform_.timeOfDay());
}

double Console::randomNumber(double x) {
    return schul::randomNumber(randomState_, x);
}

std::int64_t Console::milliseconds() {
    return platform_.steadyMilliseconds();
}

std::string Console::today() {
    const CalendarDate date = platform_.today();
    char text[16];
    // The remainders keep each field to its width, so a normal date needs ten characters and the
    // terminator, well inside the buffer. Year 12024 would print as 2024.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                  date.day % 100);
    return text;
}

ResultsFile Console::results(std::string_view program) {
    return ResultsFile(platform_.resultsFolder(), program);
}

std::optional<DataFile> Console::readDataFile(std::string_view name) {
    return platform_.readDataFile(name);
}

std::string Console::repeatChar(int count, int code, CallSite site) {
    if (count < 0 || count > 32767 || code < 0 || code > 255) argumentError(site);
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

std::string Console::charFromCode(int code, CallSite site) {
    if (code < 0 || code > 255) argumentError(site);
    return std::string(1, static_cast<char>(code));
}

int Console::codeOfFirst(std::string_view text, CallSite site) {
    if (text.empty()) argumentError(site);
    // Through unsigned char, so byte 0xE4 gives 228 and not -28 where char is signed; this makes
    // it the inverse of charFromCode. The check comes first because front() is undefined on an
    // empty view.
    return static_cast<unsigned char>(text.front());
}

// The decimal value of the number at the start of the text, after any blanks: an optional sign,
// digits and an optional fraction. Anything that does not start like a number is 0.
double Console::valueOfText(std::string_view text) {
    // Reading stops at the first character that does not fit: "  -12.5abc" gives -12.5, ".5" gives
    // 0.5, and "1e3" gives 1 because exponents are not read.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
    double value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        // Each digit is added at a tenth of the previous weight: "2.25" is 2 + 0.2 + 0.05. These
        // weights are rounded binary fractions, so the last bits may differ from a library
        // conversion.
        double scale = 0.1;
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return sign * value;
}

void Console::replaceProgram(std::string_view file, CallSite site) {
    platform_.finishTones();
    const LaunchError error = platform_.replaceProgram(file);
    // Reached only when the platform call returns, which means the program was not replaced; a
    // return value of 0 is then reported as error 51.
    fatalError(error != 0 ? error : 51, static_cast<int>(site.line()));
}

// The child draws on the shared screen; the caller keeps its own cursor and colour pair and sees
// the cells as the child left them.
void Console::runCommand(std::string_view command, CallSite site) {
    platform_.finishTones();
    ScreenModel& screen = platform_.screen();
    // Copies, because screen refers to the shared model that the child changes. pendingScroll is
    // kept along with the position so that the caller's next output continues as it would have
    // without the child.
    const auto row = screen.row, col = screen.col;
    const bool pendingScroll = screen.pendingScroll;
    const Attribute colours = screen.colours;
    const LaunchError error = platform_.runCommand(command);
    screen.row = row;
    screen.col = col;
    screen.pendingScroll = pendingScroll;
    screen.colours = colours;
    // Checked after the restore, so the error report starts from the caller's cursor and not from
    // where the child stopped.
    if (error != 0) fatalError(error, static_cast<int>(site.line()));
}

void Console::endProgram() {
    platform_.finishTones();
    platform_.exitProgram(0);
    std::abort();  // a platform's exitProgram does not return
}

// Colours are set before any output so the message does not appear in the program's own pair, and
// endLine comes before the text to end the current line. Numbers from 256 up are shown without a
// place. The exit status is 1, against 0 from endProgram.
void Console::fatalError(int errorNumber, int place) {
    platform_.finishTones();
    ScreenModel& screen = platform_.screen();
    screen.setColours(7, 0);
    screen.endLine();
    screen.printText("Error");
    screen.printNumber(errorNumber);
    if (errorNumber < 256) {
        screen.printText(" at pgm-ctr:");
        screen.printNumber(place);
    }
    platform_.exitProgram(1);
    std::abort();
}

}  // namespace schul
