// The training programs beside the menu for end-to-end tests: a program laid out as installed,
// started from the menu in a terminal of a given kind, a row of its panels, its results file in
// the pupil's data folder and the way back to the menu; and what terminals send for the PC's
// keys without a character, the test side's own table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "harness.h"
#include "suite_layout.h"

namespace schul::e2e {

// What a terminal sends for the keys without a character, by the PC key table's names.
struct TerminalKeys {
    const char* name;  // for the test's report
    const char* term;  // its TERM
    std::map<std::string, std::string> keys;
};
// The special keys of xterm, the Linux console and rxvt: Space, Enter, Backspace, Tab and Esc,
// the editing keys, the arrows and F1 to F9.
extern const TerminalKeys kXtermKeys, kLinuxConsoleKeys, kRxvtKeys;
// A VT220 with its cursor keys in application mode: the arrows and the editing keys, Find and
// Select for Pos1 and Ende.
extern const TerminalKeys kVt220Keys;

// A text row of a title or result screen's panel, inside its frame (UTF-8).
std::string panelRow(const Screen& screen, int row);

// The suite with a training program beside the menu: the build's file `program` (the test skips
// where the build has none) as bin/`moduleFile`, the file the menu starts it by.
class TrainingLayout : public SuiteLayout {
protected:
    TrainingLayout(std::string_view program, std::string_view moduleFile, std::string_view name)
        : program_(program), moduleFile_(moduleFile), name_(name) {}

    void SetUp() override;
    // A fresh layout with the program, and the menu started in it as `terminal` (its TERM).
    void startMenuIn(const TerminalKeys& terminal);
    // The results file `program` keeps in the pupil's data folder (HOME is work/).
    std::optional<std::string> keptResults(std::string_view program) const;
    // F10 in the program brings the menu back in the same process, and F10 there ends the suite.
    void backToTheMenuAndEnd();

private:
    void addProgram();

    const std::string_view program_, moduleFile_, name_;
};

}  // namespace schul::e2e
