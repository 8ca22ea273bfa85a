// The training programs beside the menu, and the terminals' keys.
#include "training_layout.h"

#include <filesystem>

#include "files.h"

namespace schul::e2e {
namespace {

// Space, Enter, Backspace (DEL), Tab and Escape (alone, the last of a write) are the same
// everywhere; so are the editing keys but Pos1 and Ende, the arrows in cursor mode and F6 to F9
// among xterm, the Linux console and rxvt.
std::map<std::string, std::string> withCommonKeys(std::map<std::string, std::string> keys) {
    // insert keeps an entry that is already there, so a key the caller passed in wins over the
    // common one of the same name.
    keys.insert({{"Space", " "},
                 {"Enter", "\r"},
                 {"Backspace", "\x7f"},
                 {"Tab", "\t"},
                 {"Esc", "\x1b"},
                 {"Insert", "\x1b[2~"},
                 {"Delete", "\x1b[3~"},
                 {"PageUp", "\x1b[5~"},
                 {"PageDown", "\x1b[6~"},
                 {"Up", "\x1b[A"},
                 {"Down", "\x1b[B"},
                 {"Right", "\x1b[C"},
                 {"Left", "\x1b[D"},
                 {"F6", "\x1b[17~"},
                 {"F7", "\x1b[18~"},
                 {"F8", "\x1b[19~"},
                 {"F9", "\x1b[20~"}});
    return keys;
}

}  // namespace

// The second string is the TERM value startMenuIn sets. In these literals "[" or "O" follows \x1b;
// a hexadecimal digit there would be read as part of the escape and needs a split literal.
const TerminalKeys kXtermKeys{"xterm", "xterm-256color",
                              withCommonKeys({{"Home", "\x1b[H"},
                                              {"End", "\x1b[F"},
                                              {"F1", "\x1bOP"},
                                              {"F2", "\x1bOQ"},
                                              {"F3", "\x1bOR"},
                                              {"F4", "\x1bOS"},
                                              {"F5", "\x1b[15~"}})};
// F1 to F5 have a second bracket here, while F6 to F9 are the common ones. That is why F5 stands
// in the separate tables and not among the common keys.
const TerminalKeys kLinuxConsoleKeys{"the Linux console", "linux",
                                     withCommonKeys({{"Home", "\x1b[1~"},
                                                     {"End", "\x1b[4~"},
                                                     {"F1", "\x1b[[A"},
                                                     {"F2", "\x1b[[B"},
                                                     {"F3", "\x1b[[C"},
                                                     {"F4", "\x1b[[D"},
                                                     {"F5", "\x1b[[E"}})};
const TerminalKeys kRxvtKeys{"rxvt", "rxvt-unicode",
                             withCommonKeys({{"Home", "\x1b[7~"},
                                             {"End", "\x1b[8~"},
                                             {"F1", "\x1b[11~"},
                                             {"F2", "\x1b[12~"},
                                             {"F3", "\x1b[13~"},
                                             {"F4", "\x1b[14~"},
                                             {"F5", "\x1b[15~"}})};
// Not passed through withCommonKeys, which would add keys such as F6 and Insert to the eight
// listed here.
const TerminalKeys kVt220Keys{"a VT220 (cursor keys in application mode, Find and Select)",
                              "vt220",
                              {{"Up", "\x1bOA"},
                               {"Down", "\x1bOB"},
                               {"Right", "\x1bOC"},
                               {"Left", "\x1bOD"},
                               {"Home", "\x1b[1~"},
                               {"End", "\x1b[4~"},
                               {"PageUp", "\x1b[5~"},
                               {"PageDown", "\x1b[6~"}}};

// Gives the text between the first and the last border of a row, without the blanks before the
// right one: "║ Punkte 5   ║" becomes "Punkte 5". The row must show both borders.
std::string panelRow(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    // The border takes several bytes in UTF-8, so its length comes from the string and is not
    // counted as one.
    text = text.substr(text.find("║ ") + std::string("║ ").size());
    text = text.substr(0, text.rfind("║"));
    // For a panel row of blanks alone the search returns npos, and adding 1 wraps to 0, which
    // gives an empty text.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void TrainingLayout::SetUp() {
    if (program_.empty()) GTEST_SKIP() << name_ << " is not part of this build";
    SuiteLayout::SetUp();
    // A skip in the base class returns from that SetUp alone. Without this check the copy would go
    // into a bin/ that was never created.
    if (::testing::Test::IsSkipped()) return;
    addProgram();
}

void TrainingLayout::addProgram() {
    fs::copy_file(std::string(program_), bin() / moduleFile_);
}

void TrainingLayout::startMenuIn(const TerminalKeys& terminal) {
    // SetUp has already laid out once; doing it again lets one test go through several terminals,
    // each with a fresh work/. It empties bin/, so the training program has to be copied in again
    // afterwards.
    layOut();
    addProgram();
    startMenu({"TERM=" + std::string(terminal.term)});
}

std::optional<std::string> TrainingLayout::keptResults(std::string_view program) const {
    // The file lies below work/, so the next layOut, and with it startMenuIn, removes the results.
    // Read them before that.
    return test::readFile(work() / ".local/share/schulprog" / (std::string(program) + ".txt"));
}

void TrainingLayout::backToTheMenuAndEnd() {
    // This F10 leaves the training program; the one in endWithF10 ends the menu.
    term->send(xterm::kF10);
    waitForStartScreen();
    // A process that replaces itself by exec keeps its id, so the id startMenu stored must still
    // be that of the terminal's program.
    EXPECT_EQ(programPid(), menuPid)
        << "the menu came back in the same process, in place of " << name_;
    endWithF10();
}

}  // namespace schul::e2e
