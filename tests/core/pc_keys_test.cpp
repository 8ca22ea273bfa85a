// Every key of the PC keyboard, alone and with Shift, Ctrl and Alt, on each platform: the
// sequences terminals send, the Windows console's records and the browser's events all give the
// same Key string, the one the PC gives; and a Key string names its key. The expected Key
// strings and what each platform sends are this test's own, not the code's table.
#include "pc_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser_keys.h"
#include "key_events.h"
#include "key_input.h"
#include "keys.h"
#include "text.h"

namespace schul {
namespace {

using Keys = std::vector<std::string>;
constexpr Modifier kModifiers[] = {Modifier::none, Modifier::shift, Modifier::ctrl, Modifier::alt};

// What each modifier is called, what the Windows console's state has for it, and the browser's
// modifier bit, by Modifier.
constexpr const char* kModifierNames[] = {"alone", "Shift", "Ctrl", "Alt"};
constexpr std::uint32_t kWindowsStates[] = {0, keystate::kShift, keystate::kLeftCtrl,
                                            keystate::kLeftAlt};
constexpr unsigned kBrowserBits[] = {0, kBrowserShift, kBrowserCtrl, kBrowserAlt};

int indexOf(Modifier m) {
    return static_cast<int>(m);
}
const char* nameOf(Modifier m) {
    return kModifierNames[indexOf(m)];
}

std::string code(int c) {
    return std::string{'\0', static_cast<char>(c)};
}

// A key and its Key strings alone, with Shift, Ctrl and Alt; "" where not every platform can
// tell the modifier (a terminal sends Enter with Shift as Enter).
struct Expected {
    std::string name;
    std::array<std::string, 4> keys;
    const std::string& with(Modifier m) const { return keys[indexOf(m)]; }
};

// The letter keys by their places, row by row from their first scan code (US layout).
constexpr struct {
    const char* letters;
    int firstCode;
} kLetterRows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};

const std::vector<Expected>& expectedKeys() {
    static const std::vector<Expected> keys = [] {
        std::vector<Expected> e = {
            {"Esc", {"\x1b"}},
            {"Backspace", {"\b"}},
            {"Tab", {"\t", code(15)}},  // with Shift the back tab
            {"Enter", {"\r"}},
            {"Space", {" "}},
            {"F11", {code(133), code(135), code(137), code(139)}},
            {"F12", {code(134), code(136), code(138), code(140)}},
        };
        for (int n = 1; n <= 10; ++n)
            e.push_back({"F" + std::to_string(n),
                         {code(58 + n), code(83 + n), code(93 + n), code(103 + n)}});
        const std::pair<const char*, int> editing[] = {
            {"Home", 71}, {"Up", 72},   {"PageUp", 73},   {"Left", 75},   {"Right", 77},
            {"End", 79},  {"Down", 80}, {"PageDown", 81}, {"Insert", 82}, {"Delete", 83}};
        for (const auto& [name, c] : editing)
            e.push_back({name, {code(c), code(c), code(c), code(c)}});
        for (const auto& row : kLetterRows) {
            for (int i = 0; row.letters[i]; ++i) {
                const char upper = row.letters[i], lower = static_cast<char>(upper - 'A' + 'a');
                // Ctrl-J is a line feed, which a terminal that maps CR to NL sends for Enter
                // too: there it is Enter.
                const std::string control =
                    upper == 'J' ? "" : std::string(1, static_cast<char>(upper - 'A' + 1));
                e.push_back({std::string(1, upper),
                             {std::string(1, lower), std::string(1, upper), control,
                              code(row.firstCode + i)}});
            }
        }
        return e;
    }();
    return keys;
}

const Expected& expected(const std::string& name) {
    for (const Expected& e : expectedKeys())
        if (e.name == name) return e;
    throw std::logic_error("no expected key " + name);
}

// The keys the code's table has are exactly those this test expects.
TEST(PcKeys, TheTableHasEveryKeyOfThePcKeyboardThatHasAKeyStringOfItsOwn) {
    std::set<std::string> inTable, inTest;
    for (const PcKey& key : kPcKeys) inTable.insert(std::string(key.name));
    for (const Expected& e : expectedKeys()) inTest.insert(e.name);
    EXPECT_EQ(inTable, inTest);
}

// ---------------------------------------------------------------------------------------------
// Terminals: xterm (both cursor-key modes), VT220, PuTTY, the Linux console, rxvt, screen, tmux.

struct Sent {
    std::string key;  // the key's name
    Modifier modifier;
    const char* terminal;
    std::string bytes;
};

// xterm's modifier parameter: Shift 2, Alt 3, Ctrl 5; with several the strongest counts.
constexpr struct {
    int parameter;
    Modifier counted;
} kXtermParameters[] = {{2, Modifier::shift}, {3, Modifier::alt},  {4, Modifier::alt},
                        {5, Modifier::ctrl},  {6, Modifier::ctrl}, {7, Modifier::alt},
                        {8, Modifier::alt},   {9, Modifier::alt}};

// The key with xterm's modifier parameter: CSI 1;m letter for a letter form, CSI n;m ~ for a
// numbered one.
std::string withXtermParameter(const std::string& alone, int parameter) {
    const std::string m = std::to_string(parameter);
    if (alone.back() == '~') return alone.substr(0, alone.size() - 1) + ";" + m + "~";
    return "\x1b[1;" + m + alone.back();
}

std::vector<Sent> sentByTerminals() {
    const Modifier none = Modifier::none, shift = Modifier::shift, ctrl = Modifier::ctrl,
                   alt = Modifier::alt;
    std::vector<Sent> sent = {
        {"Esc", none, "any (after the Escape wait)", "\x1b"},
        {"Backspace", none, "xterm, the Linux console, rxvt (DEL)", "\x7f"},
        {"Backspace", none, "VT220, screen (^H)", "\b"},
        {"Tab", none, "any", "\t"},
        {"Tab", shift, "xterm, VT220, rxvt, the Linux console, PuTTY (back tab)", "\x1b[Z"},
        {"Enter", none, "any (CR)", "\r"},
        {"Enter", none, "a terminal mapping CR to NL", "\n"},
        {"Space", none, "any", " "},
        {"F1", none, "VT220, rxvt, PuTTY", "\x1b[11~"},
        {"F2", none, "VT220, rxvt, PuTTY", "\x1b[12~"},
        {"F3", none, "VT220, rxvt, PuTTY", "\x1b[13~"},
        {"F4", none, "VT220, rxvt, PuTTY", "\x1b[14~"},
        {"F1", none, "the Linux console", "\x1b[[A"},
        {"F2", none, "the Linux console", "\x1b[[B"},
        {"F3", none, "the Linux console", "\x1b[[C"},
        {"F4", none, "the Linux console", "\x1b[[D"},
        {"F5", none, "the Linux console", "\x1b[[E"},
        {"Home", none, "xterm in application mode", "\x1bOH"},
        {"End", none, "xterm in application mode", "\x1bOF"},
        {"Up", none, "xterm in application mode", "\x1bOA"},
        {"Down", none, "xterm in application mode", "\x1bOB"},
        {"Right", none, "xterm in application mode", "\x1bOC"},
        {"Left", none, "xterm in application mode", "\x1bOD"},
        {"Home", none, "VT220, the Linux console, PuTTY, screen, tmux", "\x1b[1~"},
        {"End", none, "VT220, the Linux console, PuTTY, screen, tmux", "\x1b[4~"},
        {"Home", none, "rxvt", "\x1b[7~"},
        {"End", none, "rxvt", "\x1b[8~"},
        // rxvt's modified keys.
        {"F5", shift, "rxvt", "\x1b[15$"},
        {"F5", ctrl, "rxvt", "\x1b[15^"},
        {"F5", ctrl, "rxvt, Ctrl-Shift", "\x1b[15@"},
        {"F11", shift, "rxvt", "\x1b[23$"},
        {"Delete", shift, "rxvt", "\x1b[3$"},
        {"Up", shift, "rxvt", "\x1b[a"},
        {"Down", shift, "rxvt", "\x1b[b"},
        {"Right", shift, "rxvt", "\x1b[c"},
        {"Left", shift, "rxvt", "\x1b[d"},
        {"Up", ctrl, "rxvt", "\x1bOa"},
        {"Left", ctrl, "rxvt", "\x1bOd"},
        // Shift-F3..F10 as the VT220's F13..F20: the Linux console, rxvt, PuTTY.
        {"F3", shift, "the Linux console, rxvt", "\x1b[25~"},
        {"F4", shift, "the Linux console, rxvt", "\x1b[26~"},
        {"F5", shift, "the Linux console, rxvt", "\x1b[28~"},
        {"F6", shift, "the Linux console, rxvt", "\x1b[29~"},
        {"F7", shift, "the Linux console, rxvt", "\x1b[31~"},
        {"F8", shift, "the Linux console, rxvt", "\x1b[32~"},
        {"F9", shift, "the Linux console, rxvt", "\x1b[33~"},
        {"F10", shift, "the Linux console, rxvt", "\x1b[34~"},
        // xterm's application-mode modified form.
        {"F1", shift, "xterm, SS3 with a modifier", "\x1bO2P"},
        {"Left", ctrl, "xterm, SS3 with a modifier", "\x1bO5D"},
    };
    // xterm's normal forms, which screen and tmux send too, alone and with every modifier.
    const std::pair<const char*, const char*> xterm[] = {
        {"F1", "\x1bOP"},      {"F2", "\x1bOQ"},        {"F3", "\x1bOR"},
        {"F4", "\x1bOS"},      {"F5", "\x1b[15~"},      {"F6", "\x1b[17~"},
        {"F7", "\x1b[18~"},    {"F8", "\x1b[19~"},      {"F9", "\x1b[20~"},
        {"F10", "\x1b[21~"},   {"F11", "\x1b[23~"},     {"F12", "\x1b[24~"},
        {"Home", "\x1b[H"},    {"Up", "\x1b[A"},        {"PageUp", "\x1b[5~"},
        {"Left", "\x1b[D"},    {"Right", "\x1b[C"},     {"End", "\x1b[F"},
        {"Down", "\x1b[B"},    {"PageDown", "\x1b[6~"}, {"Insert", "\x1b[2~"},
        {"Delete", "\x1b[3~"},
    };
    for (const auto& [key, alone] : xterm) {
        sent.push_back({key, none, "xterm, screen, tmux", alone});
        for (const auto& [parameter, counted] : kXtermParameters)
            sent.push_back({key, counted, "xterm", withXtermParameter(alone, parameter)});
    }
    // The letters: as typed, with Shift, as a control character, and Alt as Escape before it.
    for (const auto& row : kLetterRows) {
        for (int i = 0; row.letters[i]; ++i) {
            const char upper = row.letters[i], lower = static_cast<char>(upper - 'A' + 'a');
            const std::string key(1, upper);
            sent.push_back({key, none, "any", std::string(1, lower)});
            sent.push_back({key, shift, "any", key});
            if (upper != 'J')
                sent.push_back(
                    {key, ctrl, "any", std::string(1, static_cast<char>(upper - 'A' + 1))});
            sent.push_back({key, alt, "xterm with metaSendsEscape, rxvt, the Linux console",
                            std::string{'\x1b', lower}});
            sent.push_back({key, alt, "the same, Alt-Shift", std::string{'\x1b', upper}});
        }
    }
    return sent;
}

TEST(PcKeys, EveryKeyFromEveryTerminalGivesThePcKeyString) {
    const KeyDecoder decoder;
    std::set<std::string> covered;
    for (const Sent& s : sentByTerminals()) {
        const std::string& want = expected(s.key).with(s.modifier);
        ASSERT_FALSE(want.empty()) << s.key << " " << nameOf(s.modifier) << " has no Key string";
        EXPECT_EQ(test::hexKeys(test::decodeAll(decoder, s.bytes).keys), test::hexKeys({want}))
            << s.key << " " << nameOf(s.modifier) << " from " << s.terminal << ": "
            << test::printable(s.bytes);
        covered.insert(s.key);
    }
    for (const Expected& e : expectedKeys()) EXPECT_TRUE(covered.count(e.name)) << e.name;
}

// ---------------------------------------------------------------------------------------------
// The Windows console: one key-down record per key, as conhost, Windows Terminal and wine give
// it (the character the console puts in, the modifier state).

struct Record {
    std::string key;
    std::uint16_t virtualKey, scanCode;
    // The character alone, with Shift, Ctrl, Alt; 0 for a key without one.
    std::array<char16_t, 4> characters;
};

std::vector<Record> windowsRecords() {
    std::vector<Record> records = {
        {"Esc", 0x1B, 0x01, {0x1B}},   {"Backspace", 0x08, 0x0E, {0x08}},
        {"Tab", 0x09, 0x0F, {0x09, 0x09}},   {"Enter", 0x0D, 0x1C, {0x0D}},
        {"Space", 0x20, 0x39, {u' '}}, {"F11", 0x7A, 0x57, {}},
        {"F12", 0x7B, 0x58, {}},       {"Home", 0x24, 0x47, {}},
        {"Up", 0x26, 0x48, {}},        {"PageUp", 0x21, 0x49, {}},
        {"Left", 0x25, 0x4B, {}},      {"Right", 0x27, 0x4D, {}},
        {"End", 0x23, 0x4F, {}},       {"Down", 0x28, 0x50, {}},
        {"PageDown", 0x22, 0x51, {}},  {"Insert", 0x2D, 0x52, {}},
        {"Delete", 0x2E, 0x53, {}},
    };
    for (int n = 1; n <= 10; ++n)
        records.push_back({"F" + std::to_string(n),
                           static_cast<std::uint16_t>(0x6F + n),
                           static_cast<std::uint16_t>(0x3A + n),
                           {}});
    for (const auto& row : kLetterRows) {
        for (int i = 0; row.letters[i]; ++i) {
            const char upper = row.letters[i];
            const auto lower = static_cast<char16_t>(upper - 'A' + 'a');
            records.push_back({std::string(1, upper),
                               static_cast<std::uint16_t>(upper),
                               static_cast<std::uint16_t>(row.firstCode + i),
                               {lower, static_cast<char16_t>(upper),
                                static_cast<char16_t>(upper - 'A' + 1), lower}});
        }
    }
    return records;
}

TEST(PcKeys, EveryKeyFromTheWindowsConsoleGivesThePcKeyString) {
    const std::vector<Record> records = windowsRecords();
    ASSERT_EQ(records.size(), expectedKeys().size());
    for (const Record& r : records) {
        for (const Modifier m : kModifiers) {
            const std::string& want = expected(r.key).with(m);
            if (want.empty()) continue;
            const KeyEvent event{r.virtualKey, r.scanCode, r.characters[indexOf(m)],
                                 kWindowsStates[indexOf(m)]};
            EXPECT_EQ(test::hexKeys({keyFromEvent(event).value_or("no key")}),
                      test::hexKeys({want}))
                << r.key << " " << nameOf(m);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The browser: one keydown event per key, its key (the character typed, or the key's name) and
// code (its place).

struct Event {
    std::string key;
    std::array<std::string, 4> keyValues;  // KeyboardEvent.key alone, with Shift, Ctrl, Alt
    std::string code;
};

std::vector<Event> browserEvents() {
    const auto named = [](const char* key, const char* value, const char* code) {
        return Event{key, {value, value, value, value}, code};
    };
    std::vector<Event> events = {
        named("Esc", "Escape", "Escape"),
        named("Backspace", "Backspace", "Backspace"),
        named("Tab", "Tab", "Tab"),
        named("Enter", "Enter", "Enter"),
        named("Space", " ", "Space"),
        named("F11", "F11", "F11"),
        named("F12", "F12", "F12"),
        named("Home", "Home", "Home"),
        named("Up", "ArrowUp", "ArrowUp"),
        named("PageUp", "PageUp", "PageUp"),
        named("Left", "ArrowLeft", "ArrowLeft"),
        named("Right", "ArrowRight", "ArrowRight"),
        named("End", "End", "End"),
        named("Down", "ArrowDown", "ArrowDown"),
        named("PageDown", "PageDown", "PageDown"),
        named("Insert", "Insert", "Insert"),
        named("Delete", "Delete", "Delete"),
    };
    for (int n = 1; n <= 10; ++n) {
        const std::string name = "F" + std::to_string(n);
        events.push_back(named(name.c_str(), name.c_str(), name.c_str()));
    }
    for (const auto& row : kLetterRows) {
        for (int i = 0; row.letters[i]; ++i) {
            const std::string upper(1, row.letters[i]),
                lower(1, static_cast<char>(row.letters[i] - 'A' + 'a'));
            events.push_back({upper, {lower, upper, lower, lower}, "Key" + upper});
        }
    }
    return events;
}

TEST(PcKeys, EveryKeyFromTheBrowserGivesThePcKeyString) {
    const std::vector<Event> events = browserEvents();
    ASSERT_EQ(events.size(), expectedKeys().size());
    for (const Event& e : events) {
        for (const Modifier m : kModifiers) {
            const std::string& want = expected(e.key).with(m);
            if (want.empty()) continue;
            const std::string& value = e.keyValues[indexOf(m)];
            EXPECT_EQ(test::hexKeys({keyFromBrowser(value, e.code, kBrowserBits[indexOf(m)]).key}),
                      test::hexKeys({want}))
                << e.key << " " << nameOf(m) << ": key \"" << value << "\" code \"" << e.code
                << "\"";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Naming a Key string, for the programs.

// The key a Key string names with its modifier, and back. Where keys share a Key string (Ctrl-H
// and Backspace are both 8 on the PC) it names the key that gives it alone; where a key gives
// the same whatever the modifier (Home), it names the key alone.
TEST(PcKeys, AKeyStringNamesItsKeyAndTheModifier) {
    const auto keyAloneGiving = [](const std::string& given) -> const Expected* {
        for (const Expected& e : expectedKeys())
            if (e.with(Modifier::none) == given) return &e;
        return nullptr;
    };
    for (const Expected& e : expectedKeys()) {
        for (const Modifier m : kModifiers) {
            const std::string& given = e.with(m);
            if (given.empty()) continue;
            const Expected* owner = keyAloneGiving(given);
            const std::string name = owner ? owner->name : e.name;
            const Modifier counted = owner ? Modifier::none : m;
            const auto press = pcKeyOf(given);
            ASSERT_TRUE(press) << e.name << " " << nameOf(m);
            EXPECT_EQ(press->key->name, name) << e.name << " " << nameOf(m);
            EXPECT_STREQ(nameOf(press->modifier), nameOf(counted)) << e.name << " " << nameOf(m);
            EXPECT_EQ(test::hexKeys({keyString(*press->key, press->modifier)}),
                      test::hexKeys({given}))
                << e.name << " " << nameOf(m);
        }
    }
}

TEST(PcKeys, KeyStringsOfOtherKeysNameNoKey) {
    const std::string others[] = {
        "7", "\x84", "\xE1", "#", "", kUnknownKey, std::string(1, '\0'), code(kCtrl2Code), "abc"};
    for (const std::string& keyString : others)
        EXPECT_FALSE(pcKeyOf(keyString)) << test::hexBytes(keyString);
}

TEST(PcKeys, ProgramsNameKeysAtCompileTime) {
    static_assert(pcKey("PageDown").codes.plain == 81);
    static_assert(pcKey("F10").codes.alt == 113);
    EXPECT_EQ(keyString(pcKey("F10")), code(68));
    EXPECT_EQ(keyString(pcKey("K"), Modifier::shift), "K");
}

}  // namespace
}  // namespace schul
