// Key events of the Windows console: each record, as conhost, Windows Terminal and wine give it,
// becomes the PC's Key string, and records that are no key give none.
#include "key_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cp437.h"
#include "text.h"

namespace schul {
namespace {

using namespace keystate;

// Feeds single console key records to keyFromEvent and compares the returned key strings. A
// character key gives one byte of code page 437, a special key gives a NUL followed by a code, and
// a record that is no key press of its own gives nothing. The large table covers the choices
// between these forms, and a loop then covers the upper half of the code page. Strings that
// contain NUL need an explicit length here, or they would end at it.
const std::string kUnknown("\0\0", 2);  // a key the PC does not know
// AltGr arrives as right Alt together with left Ctrl. The combination has to be told from a real
// Alt or Ctrl, or AltGr-Q would give the code of Alt-Q instead of @.
constexpr std::uint32_t kAlt = kLeftAlt, kCtrl = kLeftCtrl, kAltGr = kRightAlt | kLeftCtrl;

// Built from a list of characters so that the leading NUL is kept. Codes above 127, such as 133
// for F11, go through the cast and keep their byte value.
std::string scan(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

struct Case {
    const char* what;
    KeyEvent event;
    // An empty optional means that the record is to be passed over; kUnknown means that a key was
    // pressed which has no code. A program waiting for any key notices only the second.
    std::optional<std::string> key;
};

// Letters with Alt and the cursor keys give their own scan code, as 0x10 gives 16 for Alt-Q.
// Function keys count on from a base chosen by the modifier: Ctrl-F1 is 94, so Ctrl-F5 is 94 + 4 =
// 98. When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift. F11 and F12 have
// codes of their own, unrelated to their scan codes. Of a character sent in two halves the first
// gives nothing and the second kUnknown, so the pair counts as one key.
const Case kCases[] = {
    {"a", {0x41, 0x1E, u'a', 0}, "a"},
    {"Shift-A", {0x41, 0x1E, u'A', kShift}, "A"},
    {"digit", {0x34, 0x05, u'4', 0}, "4"},
    {"blank", {vk::kSpace, 0x39, u' ', 0}, " "},
    {"ä", {0xDE, 0x28, u'ä', 0}, "\x84"},
    {"Ö", {0xC0, 0x27, u'Ö', kShift}, "\x99"},
    {"ß", {0xDB, 0x0C, u'ß', 0}, "\xE1"},
    {"ä as wine gives it", {0, 0, u'ä', 0}, "\x84"},
    {"euro sign, not in code page 437", {0x45, 0x12, u'€', kAltGr}, kUnknown},
    {"AltGr-Q is @", {0x51, 0x10, u'@', kAltGr}, "@"},
    {"Enter", {vk::kReturn, 0x1C, u'\r', 0}, "\r"},
    {"Tab", {vk::kTab, 0x0F, u'\t', 0}, "\t"},
    {"Backspace", {vk::kBack, 0x0E, u'\b', 0}, "\b"},
    {"Escape", {vk::kEscape, 0x01, 0x1B, 0}, "\x1b"},
    {"Escape without its character (wine)", {vk::kEscape, 0x01, 0, 0}, "\x1b"},
    {"Ctrl-A", {0x41, 0x1E, 0x01, kCtrl}, "\x01"},
    {"Ctrl-Z", {0x5A, 0x2C, 0x1A, kRightCtrl}, "\x1a"},
    {"Ctrl-2", {vk::k2, 0x03, 0, kCtrl}, scan(3)},
    {"Ctrl-Space without a character", {vk::kSpace, 0x39, 0, kCtrl}, scan(3)},
    {"F1", {vk::kF1, 0x3B, 0, 0}, scan(59)},
    {"F10", {vk::kF10, 0x44, 0, 0}, scan(68)},
    {"Shift-F1", {vk::kF1, 0x3B, 0, kShift}, scan(84)},
    {"Ctrl-F5", {vk::kF1 + 4, 0x3F, 0, kRightCtrl}, scan(98)},
    {"Alt-F10", {vk::kF10, 0x44, 0, kAlt}, scan(113)},
    {"Alt before Ctrl before Shift", {vk::kF10, 0x44, 0, kAlt | kCtrl | kShift}, scan(113)},
    {"Ctrl before Shift", {vk::kF1, 0x3B, 0, kCtrl | kShift}, scan(94)},
    {"F11", {vk::kF11, 0x57, 0, 0}, scan(133)},
    {"F12", {vk::kF12, 0x58, 0, 0}, scan(134)},
    {"Shift-F12", {vk::kF12, 0x58, 0, kShift}, scan(136)},
    {"Alt-F11", {vk::kF11, 0x57, 0, kAlt}, scan(139)},
    {"Home", {vk::kHome, 0x47, 0, 0x100}, scan(71)},
    {"Up", {vk::kUp, 0x48, 0, 0x100}, scan(72)},
    {"PgUp", {vk::kPrior, 0x49, 0, 0}, scan(73)},
    {"Left", {vk::kLeft, 0x4B, 0, 0}, scan(75)},
    {"Right", {vk::kRight, 0x4D, 0, 0}, scan(77)},
    {"End", {vk::kEnd, 0x4F, 0, 0}, scan(79)},
    {"Down", {vk::kDown, 0x50, 0, 0}, scan(80)},
    {"PgDn", {vk::kNext, 0x51, 0, 0}, scan(81)},
    {"Ins", {vk::kInsert, 0x52, 0, 0}, scan(82)},
    {"Del", {vk::kDelete, 0x53, 0, 0}, scan(83)},
    {"Ctrl-Up is Up", {vk::kUp, 0x48, 0, kCtrl}, scan(72)},
    {"Shift-Del is Del", {vk::kDelete, 0x53, 0, kShift}, scan(83)},
    {"Alt-Q", {0x51, 0x10, u'q', kAlt}, scan(16)},
    {"Alt-M", {0x4D, 0x32, u'm', kRightAlt}, scan(50)},
    {"Alt-Shift-A", {0x41, 0x1E, u'A', kAlt | kShift}, scan(30)},
    {"Alt-A without a character", {0x41, 0x1E, 0, kAlt}, scan(30)},
    {"Alt and a digit", {0x31, 0x02, u'1', kAlt}, kUnknown},
    {"numeric keypad 5 without Num Lock", {vk::kClear, 0x4C, 0, 0}, kUnknown},
    {"a key unknown to the PC", {0xAF, 0x30, 0, 0x100}, kUnknown},
    {"Shift alone", {vk::kShift, 0x2A, 0, kShift}, std::nullopt},
    {"right Ctrl alone", {vk::kControl, 0x1D, 0, kRightCtrl | 0x100}, std::nullopt},
    {"Alt alone", {vk::kMenu, 0x38, 0, kAlt}, std::nullopt},
    {"left Shift by its own code", {vk::kLeftShift, 0x2A, 0, kShift}, std::nullopt},
    {"Caps Lock", {vk::kCapital, 0x3A, 0, 0x80}, std::nullopt},
    {"Num Lock", {vk::kNumLock, 0x45, 0, 0x20}, std::nullopt},
    {"Windows key", {vk::kLeftWin, 0x5B, 0, 0x100}, std::nullopt},
    {"input method's key", {vk::kProcessKey, 0, 0, 0}, std::nullopt},
    {"first half of a character beyond 16 bits", {0, 0, 0xD83D, 0}, std::nullopt},
    {"its second half", {0, 0, 0xDE00, 0}, kUnknown},
};

TEST(KeyFromEvent, GivesThePcKeyStringOfEachRecord) {
    for (const Case& c : kCases) {
        const auto key = keyFromEvent(c.event);
        // Compares keys in hex, since NUL and control bytes would be unreadable in a failure
        // message, and keeps "no key" distinct from any key string.
        const auto shown = [](const std::optional<std::string>& k) {
            return k ? test::hexKeys({*k}) : std::string("no key");
        };
        EXPECT_EQ(shown(key), shown(c.key))
            << c.what << ": virtual key " << std::hex << c.event.virtualKey << ", scan code "
            << c.event.scanCode << ", character " << static_cast<unsigned>(c.event.character)
            << ", state " << c.event.controlKeys;
    }
}

// The events carry nothing but the character, with virtual key and scan code 0, so the character
// alone has to decide the result.
TEST(KeyFromEvent, EveryCharacterCodePage437HasGivesItsByte) {
    // Starts at 0x80 because the bytes below are covered by example in the table, where control
    // characters and special keys follow rules of their own.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        // The cast loses nothing: the code points of this code page all fit in 16 bits.
        const KeyEvent event{0, 0, static_cast<char16_t>(kCp437ToUnicode[byte]), 0};
        EXPECT_EQ(keyFromEvent(event), std::string(1, static_cast<char>(byte)))
            << "byte " << std::hex << byte;
    }
}

}  // namespace
}  // namespace schul
