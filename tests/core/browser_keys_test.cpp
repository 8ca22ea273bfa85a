// Browser key events to Key strings: one table of events, as browsers report them on common
// keyboards, with the Key string and whether the page keeps the event from the browser.
#include "browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "keys.h"
#include "text.h"

namespace schul {
namespace {

constexpr unsigned S = kBrowserShift, C = kBrowserCtrl, A = kBrowserAlt, M = kBrowserMeta;
const std::string kNothing;
const std::string& kNone = kUnknownKey;

struct Case {
    std::string key, code;
    unsigned modifiers;
    std::string expected;
    bool taken;
};

std::string describe(const Case& c) {
    return "key \"" + c.key + "\" code \"" + c.code + "\" modifiers " + std::to_string(c.modifiers);
}

TEST(BrowserKeys, EventsGiveThePcKeyStrings) {
    const Case cases[] = {
        // Characters: ASCII, Shift, umlauts, AltGr, characters code page 437 lacks.
        {"4", "Digit4", 0, "4", true},
        {"h", "KeyH", 0, "h", true},
        {"H", "KeyH", S, "H", true},
        {" ", "Space", 0, " ", true},
        {"1", "Numpad1", 0, "1", true},
        {"ü", "BracketLeft", 0, "\x81", true},
        {"Ä", "Quote", S, "\x8E", true},
        {"ß", "Minus", 0, "\xE1", true},
        {"@", "KeyQ", C | A, "@", true},
        {"€", "KeyE", C | A, kNone, true},
        {"😀", "", 0, kNone, true},
        // Control keys.
        {"Enter", "Enter", 0, "\r", true},
        {"Enter", "NumpadEnter", 0, "\r", true},
        {"Tab", "Tab", 0, "\t", true},
        {"Tab", "Tab", S, scanCodeKey(15), true},
        {"Backspace", "Backspace", 0, "\b", true},
        {"Escape", "Escape", 0, "\x1b", true},
        // Ctrl: letters by the letter typed (German Z is the US Y place), else by place.
        {"a", "KeyA", C, "\x01", false},
        {"z", "KeyY", C, "\x1a", false},
        {"ф", "KeyA", C, "\x01", false},
        {" ", "Space", C, scanCodeKey(3), false},
        {"1", "Digit1", C, kNone, false},
        // Alt and Meta: the scan code of the letter key's place.
        {"q", "KeyQ", A, scanCodeKey(16), false},
        {"m", "KeyM", A, scanCodeKey(50), false},
        {"œ", "KeyQ", M, scanCodeKey(16), false},
        {"1", "Digit1", A, kNone, false},
        // Function keys and their modifiers, Alt over Ctrl over Shift.
        {"F1", "F1", 0, scanCodeKey(59), true},
        {"F10", "F10", 0, scanCodeKey(68), true},
        {"F10", "F10", S, scanCodeKey(93), true},
        {"F10", "F10", C, scanCodeKey(103), false},
        {"F10", "F10", A, scanCodeKey(113), false},
        {"F10", "F10", C | S | A, scanCodeKey(113), false},
        {"F3", "F3", C | S, scanCodeKey(96), false},
        {"F11", "F11", 0, scanCodeKey(133), false},
        {"F12", "F12", S, scanCodeKey(136), false},
        // Cursor and editing keys, with any modifier.
        {"Home", "Home", 0, scanCodeKey(71), true},
        {"ArrowUp", "ArrowUp", 0, scanCodeKey(72), true},
        {"PageUp", "PageUp", 0, scanCodeKey(73), true},
        {"ArrowLeft", "ArrowLeft", S, scanCodeKey(75), true},
        {"ArrowRight", "ArrowRight", 0, scanCodeKey(77), true},
        {"End", "Numpad1", 0, scanCodeKey(79), true},
        {"ArrowDown", "ArrowDown", C, scanCodeKey(80), false},
        {"PageDown", "PageDown", 0, scanCodeKey(81), true},
        {"Insert", "Insert", 0, scanCodeKey(82), true},
        {"Delete", "Delete", 0, scanCodeKey(83), true},
        // No key: modifiers and locks alone, dead keys, media and browser keys.
        {"Shift", "ShiftLeft", S, kNothing, false},
        {"Control", "ControlLeft", C, kNothing, false},
        {"AltGraph", "AltRight", 0, kNothing, false},
        {"CapsLock", "CapsLock", 0, kNothing, false},
        {"Dead", "Equal", 0, kNothing, false},
        {"Unidentified", "", 0, kNothing, false},
        {"AudioVolumeUp", "AudioVolumeUp", 0, kNothing, false},
        {"BrowserBack", "BrowserBack", 0, kNothing, false},
        // Any other named key is one unknown key.
        {"F13", "F13", 0, kNone, true},
        {"ContextMenu", "ContextMenu", 0, kNone, true},
        {"Clear", "Numpad5", 0, kNone, true},
    };
    for (const Case& c : cases) {
        const BrowserKey got = keyFromBrowser(c.key, c.code, c.modifiers);
        EXPECT_EQ(test::hexKeys({got.key}), test::hexKeys({c.expected})) << describe(c);
        EXPECT_EQ(got.takenFromBrowser, c.taken) << describe(c);
    }
}

// Every printable ASCII character typed is its own Key string and is taken from the browser.
TEST(BrowserKeys, EveryPrintableAsciiCharacterIsItself) {
    for (char ch = ' '; ch <= '~'; ++ch) {
        const BrowserKey got = keyFromBrowser(std::string(1, ch), "", 0);
        EXPECT_EQ(got.key, std::string(1, ch)) << "character " << ch;
        EXPECT_TRUE(got.takenFromBrowser) << "character " << ch;
    }
}

}  // namespace
}  // namespace schul
