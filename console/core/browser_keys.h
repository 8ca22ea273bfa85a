// Browser keyboard events to PC Key strings: a pure function of the event's key, code and
// modifiers, so that the page and the tests (native and in the browser build) share it.
#pragma once

#include <string>
#include <string_view>

namespace schul {

// The modifier bits the page passes with each key event.
enum BrowserModifier : unsigned {
    kBrowserShift = 1,
    kBrowserCtrl = 2,
    kBrowserAlt = 4,
    kBrowserMeta = 8,
};

struct BrowserKey {
    // The Key string; empty when the event is no key of the PC keyboard (a modifier or lock
    // key alone, a dead key of a composed character, a media or browser key).
    std::string key;
    // The page keeps the browser from acting on the event (preventDefault): every key the
    // programs get, except F11 and F12 and keys held with Ctrl, Alt or Meta, which stay the
    // browser's (full screen, developer tools, Ctrl-W, Alt-F4 ...).
    bool takenFromBrowser = false;
};

// `key` is the event's KeyboardEvent.key in UTF-8 (the character typed, or the key's name),
// `code` its KeyboardEvent.code (the key's place on the keyboard), `modifiers` BrowserModifier
// bits. What it gives, as the PC keyboard gives it:
// - A typed character: its code page 437 byte (NUL NUL where code page 437 lacks it); Ctrl with
//   Alt and a character is AltGr, and gives the character.
// - Enter, Tab, Backspace, Escape: 13, 9, 8, 27; Shift-Tab NUL 15.
// - Ctrl and a letter: 1..26; Ctrl-Space NUL 3; Ctrl and any other character NUL NUL.
// - Alt (or Meta) and a letter key: NUL and the scan code of the key's place (Alt-Q 16 ...
//   Alt-M 50); Alt and any other character NUL NUL.
// - F1..F10 NUL 59..68, F11 133, F12 134; with Shift, Ctrl, Alt (ranked Alt or Meta, then
//   Ctrl, then Shift) NUL 84..93 / 94..103 / 104..113, and for F11, F12 135/136, 137/138,
//   139/140.
// - Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del: NUL 71 ... 83, with any modifier.
// - Any other named key: NUL NUL.
BrowserKey keyFromBrowser(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace schul
