// Keys typed into a real terminal, as the programs receive them: each family of terminal
// sequences decoded into one Key string, in the order typed, also across a program replacement.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "products.h"

namespace schul::e2e {
namespace {

struct KeyCase {
    const char* name;
    std::string bytes;  // what the terminal sends
    const char* shown;  // the Key string as keyshow prints it
};

std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, b < 0x20 || b >= 0x7F ? "\\x%02x" : "%c", b);
        out += hex;
    }
    return out;
}

// Starts the program and waits until it is ready for keys: the terminal in raw mode, and the
// first picture (the cursor hidden) out, so that nothing more comes before the first key.
::testing::AssertionResult startReady(Terminal& term, const std::vector<std::string>& argv) {
    term.start(argv);
    if (auto raw = term.waitForRawMode(); !raw) return raw;
    return term.waitFor([](const Screen& s) { return !s.cursorVisible; }, kDefaultTimeout,
                        "the cursor to be hidden");
}

// Types the cases one by one into a fresh keyshow each `perRun` keys (its lines must not scroll),
// waiting for each key's line before the next, then ends it with F10.
void expectKeys(const std::vector<KeyCase>& cases, const std::vector<std::string>& env = {}) {
    constexpr std::size_t perRun = 20;
    for (std::size_t first = 0; first < cases.size(); first += perRun) {
        Options options;
        options.env = env;
        Terminal term(options);
        ASSERT_TRUE(startReady(term, {std::string(kKeyshow)}));
        int row = 0;
        for (std::size_t i = first; i < std::min(cases.size(), first + perRun); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + ": " + escaped(cases[i].bytes));
            term.send(cases[i].bytes);
            ++row;
            ASSERT_TRUE(term.waitForRow(row, cases[i].shown));
        }
        term.send(xterm::kF10);
        ASSERT_TRUE(term.waitForRow(row + 1, "00 44"));
        ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
        EXPECT_EQ(term.screen().rowText(row + 2), "") << "a key too many";
    }
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (kKeyshow.empty()) GTEST_SKIP() << "keyshow is not part of this build";
    }
};

TEST_F(Keyboard, CharactersAndControlKeys) {
    expectKeys({
        {"letter", "a", "61"},
        {"capital", "Z", "5A"},
        {"blank", " ", "20"},
        {"tilde", "~", "7E"},
        {"a umlaut", "ä", "84"},
        {"o umlaut", "ö", "94"},
        {"u umlaut", "ü", "81"},
        {"capital A umlaut", "Ä", "8E"},
        {"capital O umlaut", "Ö", "99"},
        {"capital U umlaut", "Ü", "9A"},
        {"sharp s", "ß", "E1"},
        {"e acute", "é", "82"},
        {"Enter", "\r", "0D"},
        {"Ctrl-J, the line end Enter becomes", "\n", "0D"},
        {"Tab", "\t", "09"},
        {"Backspace as DEL", "\x7f", "08"},
        {"Backspace as ^H", "\x08", "08"},
        {"Ctrl-A", "\x01", "01"},
        {"Ctrl-D, not an end of input", "\x04", "04"},
        {"Ctrl-O, not discarding output", "\x0f", "0F"},
        {"Ctrl-Q, not flow control", "\x11", "11"},
        {"Ctrl-S, not flow control", "\x13", "13"},
        {"Ctrl-V, not a literal prefix", "\x16", "16"},
        {"Ctrl-X", "\x18", "18"},
        {"Escape alone", "\x1b", "1B"},
        {"euro sign, not in code page 437", "€", "00 00"},
    });
}

TEST_F(Keyboard, FunctionKeys) {
    expectKeys({
        {"F1 xterm", "\x1bOP", "00 3B"},
        {"F2 xterm", "\x1bOQ", "00 3C"},
        {"F3 xterm", "\x1bOR", "00 3D"},
        {"F4 xterm", "\x1bOS", "00 3E"},
        {"F5", "\x1b[15~", "00 3F"},
        {"F6", "\x1b[17~", "00 40"},
        {"F7", "\x1b[18~", "00 41"},
        {"F8", "\x1b[19~", "00 42"},
        {"F9", "\x1b[20~", "00 43"},
        {"F11", "\x1b[23~", "00 85"},
        {"F12", "\x1b[24~", "00 86"},
        {"F1 vt220/rxvt", "\x1b[11~", "00 3B"},
        {"F4 vt220/rxvt", "\x1b[14~", "00 3E"},
        {"F1 Linux console", "\x1b[[A", "00 3B"},
        {"F5 Linux console", "\x1b[[E", "00 3F"},
        {"Shift-F1", "\x1b[1;2P", "00 54"},
        {"Shift-F5", "\x1b[15;2~", "00 58"},
        {"Shift-F10", "\x1b[21;2~", "00 5D"},
        {"Ctrl-F1", "\x1b[1;5P", "00 5E"},
        {"Ctrl-F10", "\x1b[21;5~", "00 67"},
        {"Alt-F1", "\x1b[1;3P", "00 68"},
        {"Alt-F10", "\x1b[21;3~", "00 71"},
    });
}

TEST_F(Keyboard, CursorAndEditingKeysInBothCursorModes) {
    expectKeys({
        {"Up CSI", "\x1b[A", "00 48"},      {"Down CSI", "\x1b[B", "00 50"},
        {"Right CSI", "\x1b[C", "00 4D"},   {"Left CSI", "\x1b[D", "00 4B"},
        {"Up SS3", "\x1bOA", "00 48"},      {"Down SS3", "\x1bOB", "00 50"},
        {"Right SS3", "\x1bOC", "00 4D"},   {"Left SS3", "\x1bOD", "00 4B"},
        {"Home CSI", "\x1b[H", "00 47"},    {"Home SS3", "\x1bOH", "00 47"},
        {"Home vt220", "\x1b[1~", "00 47"}, {"Home rxvt", "\x1b[7~", "00 47"},
        {"End CSI", "\x1b[F", "00 4F"},     {"End SS3", "\x1bOF", "00 4F"},
        {"End vt220", "\x1b[4~", "00 4F"},  {"End rxvt", "\x1b[8~", "00 4F"},
        {"PgUp", "\x1b[5~", "00 49"},       {"PgDn", "\x1b[6~", "00 51"},
        {"Ins", "\x1b[2~", "00 52"},        {"Del", "\x1b[3~", "00 53"},
    });
}

TEST_F(Keyboard, AltLettersAndUnknownSequences) {
    expectKeys({
        {"Alt-Q", "\x1bq", "00 10"},
        {"Alt-A",
         "\x1b"
         "a",
         "00 1E"},
        {"Alt-Z", "\x1bz", "00 2C"},
        {"Alt-M", "\x1bm", "00 32"},
        {"unknown CSI", "\x1b[99~", "00 00"},
        {"unknown with parameters", "\x1b[1;9X", "00 00"},
        {"unknown SS3", "\x1bOz", "00 00"},
        {"bracketed paste start", "\x1b[200~", "00 00"},
    });
}

TEST_F(Keyboard, KeysTypedTogetherArriveInOrder) {
    Terminal term;
    ASSERT_TRUE(startReady(term, {std::string(kKeyshow)}));
    term.send(std::string("ab") + "\x1b[A" + "ä" + "\x1bOS" + "\r" + std::string(xterm::kF10));
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    const std::string expected = "61\n62\n00 48\n84\n00 3E\n0D\n00 44\n\n";
    EXPECT_EQ(term.screen().text().substr(0, expected.size()), expected);
}

// However long, and however its bytes arrive, a sequence of unknown parameters is one key, also
// right behind another one.
TEST_F(Keyboard, LongUnknownSequencesBackToBackAreOneKeyEach) {
    Terminal term;
    ASSERT_TRUE(startReady(term, {std::string(kKeyshow)}));
    const std::string first = "\x1b[" + std::string(300, '1') + "x";
    const std::string second = "\x1b[" + std::string(300, '2') + ";" + std::string(20, '3') + "~";
    term.send(first + second + "a");
    ASSERT_TRUE(term.waitForRow(3, "61"));
    EXPECT_EQ(term.screen().rowText(1), "00 00");
    EXPECT_EQ(term.screen().rowText(2), "00 00");
    term.send(xterm::kF10);
    ASSERT_TRUE(term.waitForRow(4, "00 44"));
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
}

TEST_F(Keyboard, TheEscapeWaitFollowsEscdelay) {
    // With a long wait, an Escape followed by a letter well within it is Alt and the letter.
    Options options;
    options.env = {"ESCDELAY=2000"};
    Terminal term(options);
    ASSERT_TRUE(startReady(term, {std::string(kKeyshow)}));
    term.send("\x1b");
    EXPECT_TRUE(term.staysQuiet(milliseconds(300)));
    term.send("q");
    ASSERT_TRUE(term.waitForRow(1, "00 10"));
    term.send("\x1b");
    ASSERT_TRUE(term.waitForRow(2, "1B", milliseconds(20000)));
}

TEST_F(Keyboard, CtrlCEndsTheProgramWithTheTerminalRestored) {
    Terminal term;
    ASSERT_TRUE(startReady(term, {std::string(kKeyshow)}));
    term.send("a");
    ASSERT_TRUE(term.waitForRow(1, "61"));
    term.send("\x03");
    const auto status = term.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, ExitStatus::withCode(0));
    EXPECT_TRUE(term.screen().cursorVisible);
    EXPECT_TRUE(term.screen().penIsDefault);
    EXPECT_EQ(modesText(term.modes()), modesText(term.modesAtStart()));
}

TEST_F(Keyboard, AClosedTerminalEndsTheProgram) {
    Terminal term;
    ASSERT_TRUE(startReady(term, {std::string(kKeyshow)}));
    term.send("a");
    ASSERT_TRUE(term.waitForRow(1, "61"));
    term.hangUp();
    EXPECT_TRUE(term.wait().has_value());
}

// A wait with a deadline wakes at the deadline when no key comes (keyshow prints a "-"), and
// gives a key that comes before it; keys typed ahead are taken in order all the same.
TEST_F(Keyboard, AWaitWithADeadlineWakesAtItOrAtTheKey) {
    Terminal term;
    ASSERT_TRUE(startReady(term, {std::string(kKeyshow), "--every", "150"}));
    ASSERT_TRUE(term.waitForText("--"));
    term.send("a\x1b[Bb");
    ASSERT_TRUE(term.waitForText("62"));
    term.send(xterm::kF10);
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0));
    const Screen screen = term.screen();
    std::vector<std::string> keys;
    for (int row = 1; row <= 4; ++row) {
        const std::string text = screen.rowText(row);
        keys.push_back(text.substr(text.find_first_not_of('-')));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"61", "00 50", "62", "00 44"})) << screen.text();
}

TEST_F(Keyboard, KeysTypedAheadReachTheProgramThatReplacesTheFirst) {
    if (kRelay.empty()) GTEST_SKIP() << "relay is not part of this build";
    Terminal term;
    ASSERT_TRUE(startReady(term, {std::string(kRelay), "keyshow.exe"}));
    ASSERT_TRUE(term.waitForRow(1, "relay ready"));
    term.send(std::string("a") + "\x1b[A" + "b" + std::string(xterm::kF10));
    ASSERT_EQ(term.wait(), ExitStatus::withCode(0)) << term.screen().text();
    const std::string expected = "relay ready\n61\n00 48\n62\n00 44\n\n";
    EXPECT_EQ(term.screen().text().substr(0, expected.size()), expected);
    EXPECT_EQ(modesText(term.modes()), modesText(term.modesAtStart()));
}

}  // namespace
}  // namespace schul::e2e
