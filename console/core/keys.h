// The key decoder: terminal input bytes to PC Key strings. Pure and table-driven: one call takes
// one key, or says that more bytes are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc_keys.h"

namespace schul {

struct DecodedKey {
    enum class Status { key, needMore } status = Status::needMore;
    std::string key;           // the Key string; NUL NUL for a sequence or character not known
    std::size_t consumed = 0;  // bytes of the input that made the key
};

using KeySequences = std::vector<std::pair<std::string, std::string>>;

// What the decoder makes of its input:
// - ASCII as it is, with CR and LF both Enter (13), DEL Backspace (8), and NUL (Ctrl-Space) the
//   PC's Ctrl-2 (NUL 3), so that no Key string is a lone NUL.
// - A UTF-8 character gives its code page 437 byte, or NUL NUL where code page 437 lacks it.
//   Each byte that cannot start or continue a character is one NUL NUL key of its own.
// - Terminal sequences of xterm, VT220, rxvt, PuTTY, the Linux console, tmux and screen, in both
//   cursor-key modes. Combined modifiers count as the PC keyboard ranks them: Alt (or Meta)
//   before Ctrl before Shift. Cursor and editing keys give their plain key with any modifier.
//   Shift-F1 and Shift-F2 on terminals that number them on as F11 and F12 give F11 and F12.
// - Escape and a letter is Alt and that letter; Escape and a control character or a non-ASCII
//   byte is Escape, and that byte is a key of its own (so Escape Escape is two Escapes).
// - Any other escape sequence is one NUL NUL key for the whole of it, as far as its shape goes:
//   CSI with parameter and intermediate bytes up to a final byte (or rxvt's "$"), SS3 and one
//   more byte, Escape and one printable byte. A byte that cannot continue a sequence ends it
//   and starts the next key.
// - What terminals report rather than type is one NUL NUL key too, whatever its bytes hold:
//   mouse reports (X10's CSI "M" and three bytes of any value; SGR's CSI "<" ... "M" or "m" and
//   urxvt's CSI b;x;y "M" are control sequences), focus events (CSI "I", CSI "O"), and the
//   strings OSC, DCS, APC, PM and SOS (Escape and "]", "P", "_", "^", "X") up to BEL or ST
//   (Escape "\"); Escape and any other byte also ends a string, and begins the next key. Escape
//   "P" or "X" alone, with nothing behind it once the Escape wait has run out, is Alt-P or
//   Alt-X.
class KeyDecoder {
public:
    // `extra` are terminal sequences and their Key strings from the terminal's terminfo entry,
    // merged into the built-in table (the built-in entry wins where both name one sequence).
    // Only input that begins with Escape is looked up, so that no entry takes over a typed
    // character.
    explicit KeyDecoder(const KeySequences& extra = {});

    // Decodes the first key of `input`. With `timedOut` false, input that could still grow into
    // a longer sequence (a lone Escape, a partial sequence or UTF-8 character) gives needMore;
    // with `timedOut` true (the Escape wait has run out) whatever is there is taken as it is:
    // a lone Escape is Escape, Escape "O" is Alt-O, any other partial sequence or character one
    // NUL NUL key. A key is never decided by bytes after those it consumes, so a key found in a
    // longer input is the same key its own bytes give.
    DecodedKey decode(std::string_view input, bool timedOut) const;

private:
    const std::pair<std::string, std::string>* longestMatch(std::string_view input) const;
    bool startsLongerSequence(std::string_view input) const;
    DecodedKey decodeEscape(std::string_view input, bool timedOut) const;

    KeySequences table_;  // sorted by sequence
    std::size_t longestSequence_ = 0;
};

// A sequence longer than a key reader holds: a control sequence of many parameters, or a long
// string. Its bytes are dropped as they come; its kind tells where it ends. Plain data, kept in
// the console segment with what the reader holds.
enum class LongSequence : std::uint8_t {
    none,
    controlSequence,
    string,
    stringEscape,  // a string whose last byte was Escape: ST, or the start of the next key
};
inline constexpr LongSequence kLastLongSequence = LongSequence::stringEscape;

// The long sequence that `held` begins and has not ended; none for any other input.
LongSequence longSequenceOf(std::string_view held);

// One more byte of a long sequence: the kind it is in after that byte, none once it has ended
// (one NUL NUL key for all of it), and what of the bytes begins the next key then.
struct LongSequenceStep {
    LongSequence next = LongSequence::none;
    bool byteBeginsNextKey = false;
    bool escapeBeginsNextKey = false;  // the Escape before the byte, which ended a string
};
LongSequenceStep continueLongSequence(LongSequence kind, unsigned char byte);

// The Escape wait in milliseconds: ESCDELAY where that is a number 0..10000, else 25.
int escapeDelayMs(const char* escdelay);

}  // namespace schul
