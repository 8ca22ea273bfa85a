// The key decoder: terminal sequences, UTF-8 and malformed input to Key strings, fed the way a
// key reader feeds it; sequences merged in from a terminal's entry, and the Escape wait.
#include "keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cp437.h"
#include "key_input.h"
#include "text.h"

namespace schul {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;

std::string fKey(int n) {
    return scanCodeKey(58 + n);
}  // F1..F10
const std::string kEscape = "\x1b";
const std::string kUp = scanCodeKey(72), kDown = scanCodeKey(80), kLeft = scanCodeKey(75),
                  kRight = scanCodeKey(77), kHome = scanCodeKey(71), kEnd = scanCodeKey(79),
                  kPgUp = scanCodeKey(73), kPgDn = scanCodeKey(81), kIns = scanCodeKey(82),
                  kDel = scanCodeKey(83), kF11 = scanCodeKey(133), kF12 = scanCodeKey(134);
const std::string& kNone = kUnknownKey;

using test::decodeAll;

struct Case {
    std::string input;
    Keys keys;
    bool waits = false;  // the last key needs the Escape wait
};

const std::vector<Case>& decodingCases() {
    static const std::vector<Case> cases = {
        // Characters and control keys.
        {"a", {"a"}},
        {"~", {"~"}},
        {" ", {" "}},
        {"\r", {"\r"}},
        {"\n", {"\r"}},
        {"\t", {"\t"}},
        {"\x7f", {"\b"}},
        {"\b", {"\b"}},
        {"\x01", {"\x01"}},
        {"\x1a", {"\x1a"}},
        {"\0"s, {scanCodeKey(3)}},
        // UTF-8 characters: code page 437 where it has them.
        {"ä", {"\x84"}},
        {"ö", {"\x94"}},
        {"ü", {"\x81"}},
        {"Ä", {"\x8e"}},
        {"Ö", {"\x99"}},
        {"Ü", {"\x9a"}},
        {"ß", {"\xe1"}},
        {"é", {"\x82"}},
        {"β", {"\xe1"}},
        {"░", {"\xb0"}},
        {"€", {kNone}},
        {"😀", {kNone}},
        {"\u0085", {kNone}},
        // Malformed UTF-8: one unknown key per byte that fits nowhere, nothing after it lost.
        {"\x80", {kNone}},
        {"\xff", {kNone}},
        {"\xc0\x80", {kNone, kNone}},                        // overlong
        {"\xe0\x80\x80", {kNone, kNone, kNone}},             // overlong
        {"\xed\xa0\x80", {kNone, kNone, kNone}},             // surrogate
        {"\xf4\x90\x80\x80", {kNone, kNone, kNone, kNone}},  // past U+10FFFF
        {"\xe4"
         "A",
         {kNone, "A"}},
        {"\xc3\xc3\xa4", {kNone, "\x84"}},
        {"\x80\xc3\xa4\xff"
         "a",
         {kNone, "\x84", kNone, "a"}},
        {"\xe2\x96"
         "x",
         {kNone, kNone, "x"}},
        {"\xe2\x96", {kNone}, true},  // cut short at the end: one key once the wait ran out
        // Escape on its own and with what cannot be part of a sequence.
        {"\x1b", {kEscape}, true},
        {"\x1b\x1b", {kEscape, kEscape}, true},
        {"\x1b\x1b[A", {kEscape, kUp}},
        {"\x1b\r", {kEscape, "\r"}},
        {"\x1bä", {kEscape, "\x84"}},
        {"\x1b\x7f", {kEscape, "\b"}},
        {"\x1bO", {scanCodeKey(24)}, true},  // Alt-O
        {"\x1bO\r", {scanCodeKey(24), "\r"}},
        // xterm, both cursor-key modes.
        {"\x1b[A", {kUp}},
        {"\x1b[B", {kDown}},
        {"\x1b[C", {kRight}},
        {"\x1b[D", {kLeft}},
        {"\x1b[H", {kHome}},
        {"\x1b[F", {kEnd}},
        {"\x1bOA", {kUp}},
        {"\x1bOB", {kDown}},
        {"\x1bOC", {kRight}},
        {"\x1bOD", {kLeft}},
        {"\x1bOH", {kHome}},
        {"\x1bOF", {kEnd}},
        {"\x1bOP", {fKey(1)}},
        {"\x1bOQ", {fKey(2)}},
        {"\x1bOR", {fKey(3)}},
        {"\x1bOS", {fKey(4)}},
        {"\x1b[15~", {fKey(5)}},
        {"\x1b[17~", {fKey(6)}},
        {"\x1b[18~", {fKey(7)}},
        {"\x1b[19~", {fKey(8)}},
        {"\x1b[20~", {fKey(9)}},
        {"\x1b[21~", {fKey(10)}},
        {"\x1b[23~", {kF11}},
        {"\x1b[24~", {kF12}},
        {"\x1b[Z", {scanCodeKey(15)}},  // Shift-Tab, the back tab
        // Modifiers: F11 and F12 have PC codes of their own; Alt ranks above Ctrl above Shift;
        // cursor and editing keys stay plain.
        {"\x1b[23;2~", {scanCodeKey(135)}},
        {"\x1b[24;5~", {scanCodeKey(138)}},
        {"\x1b[24;3~", {scanCodeKey(140)}},
        {"\x1b[1;6P", {scanCodeKey(94)}},
        {"\x1b[1;7P", {scanCodeKey(104)}},
        {"\x1b[1;9P", {scanCodeKey(104)}},
        {"\x1bO2P", {scanCodeKey(84)}},
        {"\x1b[1;5A", {kUp}},
        {"\x1b[1;2H", {kHome}},
        {"\x1b[3;5~", {kDel}},
        {"\x1bO5D", {kLeft}},
        {"\x1b[1;17P", {kNone}},
        {"\x1b[1;1P", {kNone}},
        // VT220, rxvt, PuTTY.
        {"\x1b[1~", {kHome}},
        {"\x1b[2~", {kIns}},
        {"\x1b[3~", {kDel}},
        {"\x1b[4~", {kEnd}},
        {"\x1b[5~", {kPgUp}},
        {"\x1b[6~", {kPgDn}},
        {"\x1b[7~", {kHome}},
        {"\x1b[8~", {kEnd}},
        {"\x1b[11~", {fKey(1)}},
        {"\x1b[12~", {fKey(2)}},
        {"\x1b[13~", {fKey(3)}},
        {"\x1b[14~", {fKey(4)}},
        {"\x1b[25~", {scanCodeKey(86)}},
        {"\x1b[34~", {scanCodeKey(93)}},  // Shift-F3, F10
        {"\x1b[11^", {scanCodeKey(94)}},
        {"\x1b[13@", {scanCodeKey(96)}},
        {"\x1b[23$", {scanCodeKey(135)}},
        {"\x1b[7$", {kHome}},
        {"\x1b[2$"
         "x",
         {kIns, "x"}},
        {"\x1b[a", {kUp}},
        {"\x1bOd", {kLeft}},
        // Linux console.
        {"\x1b[[A", {fKey(1)}},
        {"\x1b[[B", {fKey(2)}},
        {"\x1b[[C", {fKey(3)}},
        {"\x1b[[D", {fKey(4)}},
        {"\x1b[[E", {fKey(5)}},
        // Unknown sequences are one key each, whatever they hold.
        {"\x1b[99~", {kNone}},
        {"\x1b[E", {kNone}},
        {"\x1bOx", {kNone}},
        {"\x1b"
         "1",
         {kNone}},
        {"\x1b[?1;2c", {kNone}},
        {"\x1b[1;2;3;4;5;6;7;8;9;10~", {kNone}},
        {"\x1b[<0;10;5M", {kNone}},                          // mouse report
        {"\x1b[200~hi\x1b[201~", {kNone, "h", "i", kNone}},  // paste markers
        {"\x1b[", {kNone}, true},
        {"\x1b[1;2", {kNone}, true},  // cut short at the end
        // What terminals report is one key each, whatever it holds: mouse reports (X10, SGR,
        // urxvt), focus events, and the strings OSC, DCS, APC, PM, SOS up to BEL or ST.
        {"\x1b[M !!", {kNone}},           // X10: a click at column 1, row 1
        {"\x1b[M 4%", {kNone}},           // X10: column 20, row 5, its bytes "4" and "%"
        {"\x1b[M#\x1b\x7f", {kNone}},     // X10 bytes that are Escape and DEL
        {"\x1b[M\xff\xc3\xa4", {kNone}},  // X10 beyond column 95: bytes that are not UTF-8
        {"\x1b[M\x07\0\x1b"s, {kNone}},   // X10 bytes that are BEL, NUL, Escape
        {"\x1b[<0;20;5M", {kNone}},       // SGR: press
        {"\x1b[<0;20;5m", {kNone}},       // SGR: release
        {"\x1b[<64;200;50M", {kNone}},    // SGR: wheel
        {"\x1b[32;20;5M", {kNone}},       // urxvt
        {"\x1b[I", {kNone}},              // focus in
        {"\x1b[O", {kNone}},              // focus out
        {"\x1b]11;rgb:0000/0000/0000\a", {kNone}},      // OSC colour report, ended by BEL
        {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", {kNone}},  // ended by ST
        {"\x1b]0;23\a", {kNone}},
        {"\x1b]\a", {kNone}},
        {"\x1b]l4 Gr\xc3\xbc\xc3\x9f\xc5\x9c\x1b\\", {kNone}},  // UTF-8, a byte 9C in it
        {"\x1b]0;\r\n\x01\x7f\x9c\x9d\0 4\a"s, {kNone}},        // any bytes but BEL and Escape
        {"\x1bP1$r0m\x1b\\", {kNone}},                          // DCS: a setting reported
        {"\x1bP>|xterm(388)\x1b\\", {kNone}},                   // DCS: the terminal's version
        {"\x1b_Gi=31;OK\x1b\\", {kNone}},                       // APC
        {"\x1b^4 private\x1b\\", {kNone}},                      // PM
        {"\x1bX4 start\x1b\\", {kNone}},                        // SOS
        // Escape and anything but "\" ends a string: that Escape begins the next key.
        {"\x1b]0;4\x1b[A", {kNone, kUp}},
        {"\x1b_4\x1bx", {kNone, scanCodeKey(45)}},
        {"\x1bP\x1bx", {scanCodeKey(25), scanCodeKey(45)}},  // Alt-P, then Alt-X
        {"\x1bP1\x1b\x1b", {kNone, kEscape, kEscape}, true},
        // Cut short: one key for all of it once the wait ran out; Escape "P" alone is Alt-P.
        {"\x1b]0;23", {kNone}, true},
        {"\x1b]0;23\x1b", {kNone}, true},
        {"\x1b[M 4", {kNone}, true},
        {"\x1bP", {scanCodeKey(25)}, true},
        {"\x1bX", {scanCodeKey(45)}, true},
        // A byte that cannot continue a sequence ends it and is a key of its own.
        {"\x1b[1;5\x1b[A", {kNone, kUp}},
        {"\x1b[12\r", {kNone, "\r"}},
        {"\x1b[1ä", {kNone, "\x84"}},
    };
    return cases;
}

TEST(KeyDecoder, DecodesEachFamilyOfInput) {
    const KeyDecoder decoder;
    for (const auto& c : decodingCases()) {
        const test::DecodedInput d = decodeAll(decoder, c.input);
        EXPECT_EQ(d.keys, c.keys) << "input " << test::hexBytes(c.input);
        EXPECT_EQ(d.waited, c.waits) << "input " << test::hexBytes(c.input);
    }
}

TEST(KeyDecoder, AltAndALetterGivesTheLetterKeysScanCode) {
    const KeyDecoder decoder;
    const struct {
        const char* letters;
        int firstCode;
    } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& row : rows) {
        for (int i = 0; row.letters[i]; ++i) {
            const char lower = row.letters[i], upper = static_cast<char>(lower - 'a' + 'A');
            for (char letter : {lower, upper}) {
                const std::string input{'\x1b', letter};
                EXPECT_EQ(decodeAll(decoder, input).keys, Keys{scanCodeKey(row.firstCode + i)})
                    << "input " << test::hexBytes(input);
            }
        }
    }
}

// Every function key in every xterm form against the PC's four code ranges.
TEST(KeyDecoder, ModifiedFunctionKeysGiveThePcCodeRanges) {
    const KeyDecoder decoder;
    const char* const unmodified[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~",
                                      "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};
    const struct { int parameter, firstCode; } modifiers[] = {{2, 84}, {5, 94}, {3, 104}};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(decodeAll(decoder, unmodified[n - 1]).keys, Keys{fKey(n)}) << "F" << n;
        for (const auto& [parameter, firstCode] : modifiers) {
            const std::string m = std::to_string(parameter);
            const std::string input = n <= 4 ? "\x1b[1;" + m + "PQRS"[n - 1]
                                             : std::string(unmodified[n - 1]).insert(4, ";" + m);
            EXPECT_EQ(decodeAll(decoder, input).keys, Keys{scanCodeKey(firstCode + n - 1)})
                << "input " << test::hexBytes(input);
        }
    }
}

// Any beginning of a sequence waits for more; once the wait runs out it is one key for all of
// it: Escape, Alt-O, Alt-P, Alt-X for Escape and that letter, else the unknown key.
TEST(KeyDecoder, EveryProperPrefixNeedsMoreThenIsOneKey) {
    const KeyDecoder decoder;
    for (const auto& c : decodingCases()) {
        if (c.waits || c.keys.size() != 1 || c.input.size() < 2) continue;
        for (std::size_t n = 1; n < c.input.size(); ++n) {
            const std::string prefix = c.input.substr(0, n);
            EXPECT_EQ(decoder.decode(prefix, false).status, DecodedKey::Status::needMore)
                << "prefix " << test::hexBytes(prefix);
            const DecodedKey timed = decoder.decode(prefix, true);
            const std::string expected = prefix == "\x1b"    ? kEscape
                                         : prefix == "\x1bO" ? scanCodeKey(24)
                                         : prefix == "\x1bP" ? scanCodeKey(25)
                                         : prefix == "\x1bX" ? scanCodeKey(45)
                                                             : kNone;
            EXPECT_EQ(timed.status, DecodedKey::Status::key) << "prefix " << test::hexBytes(prefix);
            EXPECT_EQ(timed.key, expected) << "prefix " << test::hexBytes(prefix);
            EXPECT_EQ(timed.consumed, n) << "prefix " << test::hexBytes(prefix);
        }
    }
}

// A long random mix of input arrives in random pieces; the reader keeps what needs more and
// tries again with the next piece. The keys come out exactly as the parts were made of.
TEST(KeyDecoder, StreamSplitAtRandomPointsGivesTheKeysInOrder) {
    const KeyDecoder decoder;
    std::vector<const Case*> parts;
    for (const auto& c : decodingCases())
        if (!c.waits) parts.push_back(&c);
    std::mt19937 rng(20240601);
    std::string stream;
    Keys expected;
    for (int i = 0; i < 3000; ++i) {
        const Case& c = *parts[rng() % parts.size()];
        stream += c.input;
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    }
    Keys got;
    std::string buffer;
    for (std::size_t pos = 0; pos < stream.size();) {
        const std::size_t piece = std::min<std::size_t>(1 + rng() % 12, stream.size() - pos);
        buffer += stream.substr(pos, piece);
        pos += piece;
        for (;;) {
            const DecodedKey r = decoder.decode(buffer, false);
            if (r.status == DecodedKey::Status::needMore) break;
            ASSERT_GE(r.consumed, 1u);
            got.push_back(r.key);
            buffer.erase(0, r.consumed);
        }
    }
    EXPECT_TRUE(buffer.empty()) << "left waiting: " << test::hexBytes(buffer);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "key " << i;
}

// Random bytes, heavy in what sequences are made of: every call makes progress with a well-formed
// key, a key is what its own bytes give, and no key is decided before the bytes that settle it.
TEST(KeyDecoder, RandomBytesAlwaysProgressAndKeysStandOnTheirOwnBytes) {
    const KeyDecoder decoder;
    const std::string alphabet =
        "\x1b\x1b\x1b[[[OOO0123456789;;~~$^@?<ABCDFHPQRSaxz\r\x7f\x80\xbf\xc3\xe2\xf0\xff"
        "]]P_X\a\\MMI"s;
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string input(rng() % 40, '\0');
        for (char& b : input)
            b = rng() % 4 == 0 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        std::size_t pos = 0;
        for (int call = 0; pos < input.size(); ++call) {
            const std::string_view rest = std::string_view(input).substr(pos);
            const bool timedOut = call % 2 == 1;
            DecodedKey r = decoder.decode(rest, timedOut);
            if (r.status == DecodedKey::Status::needMore) {
                ASSERT_FALSE(timedOut) << "needMore after the wait: " << test::hexBytes(rest);
                r = decoder.decode(rest, true);
            } else if (!timedOut) {
                const DecodedKey same = decoder.decode(rest, true);
                ASSERT_EQ(same.key, r.key) << test::hexBytes(rest);
                ASSERT_EQ(same.consumed, r.consumed) << test::hexBytes(rest);
            }
            ASSERT_EQ(r.status, DecodedKey::Status::key) << test::hexBytes(rest);
            ASSERT_TRUE(r.consumed >= 1 && r.consumed <= rest.size()) << test::hexBytes(rest);
            ASSERT_TRUE(test::isWellFormedKey(r.key))
                << test::hexBytes(rest) << " gave " << test::hexBytes(r.key);
            const DecodedKey alone = decoder.decode(rest.substr(0, r.consumed), true);
            ASSERT_EQ(alone.key, r.key) << test::hexBytes(rest);
            ASSERT_EQ(alone.consumed, r.consumed) << test::hexBytes(rest);
            for (std::size_t n = 1; !timedOut && n < rest.size(); ++n) {
                const DecodedKey early = decoder.decode(rest.substr(0, n), false);
                if (early.status == DecodedKey::Status::needMore) continue;
                ASSERT_EQ(early.key, r.key)
                    << "decided early on " << test::hexBytes(rest.substr(0, n));
                ASSERT_EQ(early.consumed, r.consumed) << test::hexBytes(rest);
            }
            pos += r.consumed;
        }
        ASSERT_EQ(pos, input.size());
    }
}

TEST(KeyDecoder, LargePasteDecodesFully) {
    const KeyDecoder decoder;
    const std::string line = "Grüße aus Köln: Ärger über Öl, 100% — ja!\n";
    const std::string lineKeys =
        std::string("Grüße aus Köln: Ärger über Öl, 100% "_cp) + kNone + " ja!\r";
    std::string paste, expected;
    while (paste.size() < 64 * 1024) {
        paste += line;
        expected += lineKeys;
    }
    std::string got;
    for (std::size_t pos = 0; pos < paste.size();) {
        const DecodedKey r = decoder.decode(std::string_view(paste).substr(pos), false);
        ASSERT_EQ(r.status, DecodedKey::Status::key) << "at byte " << pos;
        got += r.key;
        pos += r.consumed;
    }
    EXPECT_EQ(got, expected);
}

// Sequences a terminal's entry adds (terminfo, on the POSIX terminal) come after the built-in
// ones: they never override one, take a character, or give a malformed Key string.
TEST(KeyDecoder, MergedSequencesAddButNeverOverrideOrTakeCharacters) {
    const KeyDecoder merged({{"\x1bOP", fKey(2)}, {"q", kDel}, {"\x1b[9z", ""}, {"\x1b[8z", kF12}});
    EXPECT_EQ(decodeAll(merged, "\x1bOP").keys, Keys{fKey(1)}) << "the built-in entry wins";
    EXPECT_EQ(decodeAll(merged, "q").keys, Keys{"q"});
    EXPECT_EQ(decodeAll(merged, "\x1b[9z").keys, Keys{kNone}) << "a malformed Key string is out";
    EXPECT_EQ(decodeAll(merged, "\x1b[8z").keys, Keys{kF12});
}

TEST(EscapeDelay, NumberInRangeElseTwentyFive) {
    const struct {
        const char* value;
        int ms;
    } cases[] = {{nullptr, 25},
                 {"", 25},
                 {"0", 0},
                 {"100", 100},
                 {"10000", 10000},
                 {"10001", 25},
                 {"-5", 25},
                 {"abc", 25},
                 {"50ms", 25},
                 {" 50", 25},
                 {"99999999999999999999", 25}};
    for (const auto& c : cases)
        EXPECT_EQ(escapeDelayMs(c.value), c.ms) << (c.value ? c.value : "(unset)");
}

}  // namespace
}  // namespace schul
