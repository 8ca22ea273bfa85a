// The PC keyboard, written once: its keys with their scan codes alone and with Shift, Ctrl or
// Alt, the rules by which modifiers count, and what each platform calls each key. The key
// decoders of the terminal, the Windows console and the page read it; a program names a Key
// string by it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace schul {

// Key strings of keys without a character: NUL and the PC scan code.
inline std::string scanCodeKey(int code) {
    return std::string{'\0', static_cast<char>(code)};
}
// Any sequence the decoder does not know, and a typed character code page 437 lacks.
inline const std::string kUnknownKey{"\0\0", 2};

// Ctrl-2 gives NUL 3, the PC's Key string for the NUL character; terminals send Ctrl-Space
// (and Ctrl-2, Ctrl-@) as a NUL byte, so every platform gives it for Ctrl-Space too.
inline constexpr int kCtrl2Code = 3;

// The one modifier a Key string counts of those held.
enum class Modifier : std::uint8_t { none, shift, ctrl, alt };

// The PC counts Alt (or Meta) before Ctrl before Shift.
constexpr Modifier strongestModifier(bool shift, bool ctrl, bool alt) {
    return alt ? Modifier::alt : ctrl ? Modifier::ctrl : shift ? Modifier::shift : Modifier::none;
}

// Ctrl and Alt held together are AltGr: a key with a character types the character it gives
// then, with no modifier counted.
constexpr bool isAltGr(bool ctrl, bool alt) {
    return ctrl && alt;
}

// The scan codes of a key's Key strings alone and with each modifier.
struct ScanCodes {
    std::uint8_t plain = 0, shift = 0, ctrl = 0, alt = 0;

    constexpr int with(Modifier m) const {
        switch (m) {
            case Modifier::shift:
                return shift;
            case Modifier::ctrl:
                return ctrl;
            case Modifier::alt:
                return alt;
            case Modifier::none:
                break;
        }
        return plain;
    }
};

// What terminals send for a key without a character; 0 where a form does not apply.
struct TerminalForms {
    // CSI or SS3 and this letter (xterm in both cursor-key modes, screen, tmux); with modifiers
    // CSI 1;m letter or SS3 m letter.
    char letter = 0;
    // CSI number "~" (VT220, PuTTY, the Linux console, rxvt, xterm, screen, tmux), and a second
    // number where terminals differ (rxvt's Home 7 and End 8); with modifiers CSI number;m "~"
    // or rxvt's own final bytes.
    std::uint8_t number = 0, otherNumber = 0;
    // CSI "[" and this letter: the Linux console's F1..F5.
    char linuxLetter = 0;
    // CSI number "~" sent for the key with Shift: the VT220 numbering of F13.. that the Linux
    // console, rxvt and PuTTY use for Shift-F3..F10 (their Shift-F1 and Shift-F2 are F11, F12).
    std::uint8_t shiftedNumber = 0;
    // rxvt's arrows: CSI and this letter with Shift, SS3 and this letter with Ctrl.
    char rxvtLetter = 0;
    // The terminfo capability of the key alone.
    std::string_view terminfo;
    // CSI and this letter, and this terminfo capability, for the key with Shift where that has a
    // Key string of its own (Shift-Tab, the back tab: CSI Z, kcbt).
    char shiftedLetter = 0;
    std::string_view shiftedTerminfo = {};
};

// One key of the PC keyboard.
struct PcKey {
    std::string_view name;      // "F1", "Home", "Enter", "A"
    std::uint8_t scanCode = 0;  // the key's place (for the letters as on a US keyboard)
    // The character the key types (Esc 27, Backspace 8, Tab 9, Enter 13, a blank, a letter in
    // lower case); 0 for a key without a character, whose Key strings are NUL and `codes`.
    char character = 0;
    ScanCodes codes;
    TerminalForms terminal;
    std::uint16_t virtualKey = 0;  // the Windows console's virtual key code
    std::string_view browserKey;   // KeyboardEvent.key of a key that types no character
    std::string_view browserCode;  // KeyboardEvent.code, for the letter keys: their place
    // A key that types a character but with Shift gives NUL and this code (Tab: 15, the back tab).
    std::uint8_t shiftedCode = 0;

    constexpr bool typesCharacter() const { return character != 0; }
    constexpr bool isLetter() const { return character >= 'a' && character <= 'z'; }
    // Esc, Backspace, Tab and Enter: their characters are control characters.
    constexpr bool typesControlCharacter() const {
        return typesCharacter() && static_cast<unsigned char>(character) < 0x20;
    }
};

namespace pc_keys_detail {

constexpr std::uint8_t byte(int value) {
    return static_cast<std::uint8_t>(value);
}

constexpr PcKey keyWithoutCharacter(std::string_view name, int scanCode, ScanCodes codes,
                                    TerminalForms forms, std::uint16_t virtualKey,
                                    std::string_view browserKey) {
    PcKey key;
    key.name = name;
    key.scanCode = byte(scanCode);
    key.codes = codes;
    key.terminal = forms;
    key.virtualKey = virtualKey;
    key.browserKey = browserKey;
    return key;
}

// F1..F10: NUL 59..68 alone, 84..93 with Shift, 94..103 with Ctrl, 104..113 with Alt.
constexpr PcKey functionKey(std::string_view name, int n, TerminalForms forms) {
    const ScanCodes codes{byte(58 + n), byte(83 + n), byte(93 + n), byte(103 + n)};
    return keyWithoutCharacter(name, codes.plain, codes, forms,
                               static_cast<std::uint16_t>(0x6F + n), name);
}

// The cursor and editing keys give their plain Key string whatever modifier is held.
constexpr PcKey cursorKey(std::string_view name, int code, TerminalForms forms,
                          std::uint16_t virtualKey, std::string_view browserKey) {
    const ScanCodes codes{byte(code), byte(code), byte(code), byte(code)};
    return keyWithoutCharacter(name, code, codes, forms, virtualKey, browserKey);
}

constexpr PcKey characterKey(std::string_view name, int scanCode, char character,
                             std::uint16_t virtualKey, std::string_view browserKey) {
    PcKey key = keyWithoutCharacter(name, scanCode, {}, {}, virtualKey, browserKey);
    key.character = character;
    return key;
}

// The Tab key: its character, and with Shift the PC's back tab, NUL 15, which terminals send as
// CSI Z.
constexpr PcKey tabKey() {
    PcKey key = characterKey("Tab", 15, '\t', 0x09, "Tab");
    key.shiftedCode = 15;
    key.terminal.shiftedLetter = 'Z';
    key.terminal.shiftedTerminfo = "kcbt";
    return key;
}

// A letter key by its capital, which is also its Windows virtual key; the browser names its
// place "KeyA".."KeyZ".
constexpr PcKey letterKey(std::string_view name, int scanCode, std::string_view browserCode) {
    PcKey key = characterKey(name, scanCode, static_cast<char>(name[0] - 'A' + 'a'),
                             static_cast<std::uint16_t>(name[0]), {});
    key.browserCode = browserCode;
    return key;
}

}  // namespace pc_keys_detail

// Every key the Key strings name: the keys without a character, the keys whose characters are
// control characters, the space bar, and the letter keys (for Alt and a letter).
inline constexpr PcKey kPcKeys[] = {
    pc_keys_detail::characterKey("Esc", 1, '\x1b', 0x1B, "Escape"),
    pc_keys_detail::functionKey(
        "F1", 1, {.letter = 'P', .number = 11, .linuxLetter = 'A', .terminfo = "kf1"}),
    pc_keys_detail::functionKey(
        "F2", 2, {.letter = 'Q', .number = 12, .linuxLetter = 'B', .terminfo = "kf2"}),
    pc_keys_detail::functionKey(
        "F3", 3,
        {.letter = 'R', .number = 13, .linuxLetter = 'C', .shiftedNumber = 25, .terminfo = "kf3"}),
    pc_keys_detail::functionKey(
        "F4", 4,
        {.letter = 'S', .number = 14, .linuxLetter = 'D', .shiftedNumber = 26, .terminfo = "kf4"}),
    pc_keys_detail::functionKey(
        "F5", 5, {.number = 15, .linuxLetter = 'E', .shiftedNumber = 28, .terminfo = "kf5"}),
    pc_keys_detail::functionKey("F6", 6, {.number = 17, .shiftedNumber = 29, .terminfo = "kf6"}),
    pc_keys_detail::functionKey("F7", 7, {.number = 18, .shiftedNumber = 31, .terminfo = "kf7"}),
    pc_keys_detail::functionKey("F8", 8, {.number = 19, .shiftedNumber = 32, .terminfo = "kf8"}),
    pc_keys_detail::functionKey("F9", 9, {.number = 20, .shiftedNumber = 33, .terminfo = "kf9"}),
    pc_keys_detail::functionKey("F10", 10, {.number = 21, .shiftedNumber = 34, .terminfo = "kf10"}),
    // F11 and F12 came later, with Key strings of their own.
    pc_keys_detail::keyWithoutCharacter("F11", 87, {133, 135, 137, 139},
                                        {.number = 23, .terminfo = "kf11"}, 0x7A, "F11"),
    pc_keys_detail::keyWithoutCharacter("F12", 88, {134, 136, 138, 140},
                                        {.number = 24, .terminfo = "kf12"}, 0x7B, "F12"),
    pc_keys_detail::characterKey("Backspace", 14, '\b', 0x08, "Backspace"),
    pc_keys_detail::tabKey(),
    pc_keys_detail::characterKey("Enter", 28, '\r', 0x0D, "Enter"),
    pc_keys_detail::characterKey("Space", 57, ' ', 0x20, {}),
    pc_keys_detail::cursorKey("Home", 71,
                              {.letter = 'H', .number = 1, .otherNumber = 7, .terminfo = "khome"},
                              0x24, "Home"),
    pc_keys_detail::cursorKey("Up", 72, {.letter = 'A', .rxvtLetter = 'a', .terminfo = "kcuu1"},
                              0x26, "ArrowUp"),
    pc_keys_detail::cursorKey("PageUp", 73, {.number = 5, .terminfo = "kpp"}, 0x21, "PageUp"),
    pc_keys_detail::cursorKey("Left", 75, {.letter = 'D', .rxvtLetter = 'd', .terminfo = "kcub1"},
                              0x25, "ArrowLeft"),
    pc_keys_detail::cursorKey("Right", 77, {.letter = 'C', .rxvtLetter = 'c', .terminfo = "kcuf1"},
                              0x27, "ArrowRight"),
    pc_keys_detail::cursorKey(
        "End", 79, {.letter = 'F', .number = 4, .otherNumber = 8, .terminfo = "kend"}, 0x23, "End"),
    pc_keys_detail::cursorKey("Down", 80, {.letter = 'B', .rxvtLetter = 'b', .terminfo = "kcud1"},
                              0x28, "ArrowDown"),
    pc_keys_detail::cursorKey("PageDown", 81, {.number = 6, .terminfo = "knp"}, 0x22, "PageDown"),
    pc_keys_detail::cursorKey("Insert", 82, {.number = 2, .terminfo = "kich1"}, 0x2D, "Insert"),
    pc_keys_detail::cursorKey("Delete", 83, {.number = 3, .terminfo = "kdch1"}, 0x2E, "Delete"),
    pc_keys_detail::letterKey("A", 30, "KeyA"),
    pc_keys_detail::letterKey("B", 48, "KeyB"),
    pc_keys_detail::letterKey("C", 46, "KeyC"),
    pc_keys_detail::letterKey("D", 32, "KeyD"),
    pc_keys_detail::letterKey("E", 18, "KeyE"),
    pc_keys_detail::letterKey("F", 33, "KeyF"),
    pc_keys_detail::letterKey("G", 34, "KeyG"),
    pc_keys_detail::letterKey("H", 35, "KeyH"),
    pc_keys_detail::letterKey("I", 23, "KeyI"),
    pc_keys_detail::letterKey("J", 36, "KeyJ"),
    pc_keys_detail::letterKey("K", 37, "KeyK"),
    pc_keys_detail::letterKey("L", 38, "KeyL"),
    pc_keys_detail::letterKey("M", 50, "KeyM"),
    pc_keys_detail::letterKey("N", 49, "KeyN"),
    pc_keys_detail::letterKey("O", 24, "KeyO"),
    pc_keys_detail::letterKey("P", 25, "KeyP"),
    pc_keys_detail::letterKey("Q", 16, "KeyQ"),
    pc_keys_detail::letterKey("R", 19, "KeyR"),
    pc_keys_detail::letterKey("S", 31, "KeyS"),
    pc_keys_detail::letterKey("T", 20, "KeyT"),
    pc_keys_detail::letterKey("U", 22, "KeyU"),
    pc_keys_detail::letterKey("V", 47, "KeyV"),
    pc_keys_detail::letterKey("W", 17, "KeyW"),
    pc_keys_detail::letterKey("X", 45, "KeyX"),
    pc_keys_detail::letterKey("Y", 21, "KeyY"),
    pc_keys_detail::letterKey("Z", 44, "KeyZ"),
};

// The key of that name; a name the table lacks does not compile.
consteval const PcKey& pcKey(std::string_view name) {
    for (const PcKey& key : kPcKeys)
        if (key.name == name) return key;
    throw "no key of that name";
}

// The Key string of a key with a modifier, as every platform gives it: a key without a
// character NUL and its code; a letter in lower case, with Shift in capitals, with Ctrl its
// control character 1..26, with Alt NUL and its scan code; Shift-Tab NUL 15; any other key its
// character.
std::string keyString(const PcKey& key, Modifier modifier = Modifier::none);

struct PcKeyPress {
    const PcKey* key;
    Modifier modifier;
};

// The key and the modifier that give a Key string on every platform (a Key string given with
// several modifiers counts as the weakest: Home as Home alone); nothing for the Key strings of
// other keys (digits, umlauts, signs) and the unknown key. The inverse of keyString.
std::optional<PcKeyPress> pcKeyOf(std::string_view keyString);

}  // namespace schul
