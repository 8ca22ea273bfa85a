// The key reader: input fed one byte at a time becomes keys in the order typed, each key taken at
// the byte that completes it, holding no more than the start of the next key.
#include "keyreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text.h"

namespace schul {
namespace {

const std::string kUp("\0\x48", 2);
const std::string kDown("\0\x50", 2);
const std::string kF1("\0\x3B", 2);
const std::string kF10("\0\x44", 2);
const std::string kUnknown("\0\0", 2);

struct Reader {
    PendingInput pending;
    KeyDecoder decoder;
    KeyReader reader{decoder, pending};

    // Feeds the bytes one at a time, as the keyboard reads them, taking every key as soon as it
    // is there; the Escape wait never runs out.
    std::vector<std::string> feed(std::string_view bytes) {
        std::vector<std::string> keys;
        for (char byte : bytes) {
            if (auto key = reader.feed(byte)) keys.push_back(*key);
            while (auto key = reader.takeKey()) keys.push_back(*key);
        }
        return keys;
    }
};

TEST(KeyReader, TakesKeysInOrderEachAtTheByteThatCompletesIt) {
    const struct {
        std::string bytes;
        std::vector<std::string> keys;
        std::size_t held;  // bytes of the next key held at the end
    } cases[] = {
        {"a\x1b[Ab\xC3\xA4\x1bOPz", {"a", kUp, "b", "\x84", kF1, "z"}, 0},
        {"\x1b[21~echo", {kF10, "e", "c", "h", "o"}, 0},
        {"\x1b\x1b", {"\x1b"}, 1},           // the second Escape may start a sequence
        {"\x1b\x01", {"\x1b", "\x01"}, 0},   // Escape, then Ctrl-A behind it
        {"\x1b[12\r", {kUnknown, "\r"}, 0},  // a sequence cut off by a byte that cannot go on
        {"\x1b[", {}, 2},
        {"\xC3", {}, 1},
    };
    for (const auto& c : cases) {
        Reader r;
        EXPECT_EQ(test::hexKeys(r.feed(c.bytes)), test::hexKeys(c.keys))
            << test::printable(c.bytes);
        EXPECT_EQ(r.pending.length, c.held) << test::printable(c.bytes);
    }
}

// A key is taken at its last byte: nothing of what follows has been read by then, so every later
// key stays in the terminal for whoever reads next.
TEST(KeyReader, HoldsNothingOnceAWholeKeyIsTaken) {
    for (const std::string key : {"x", "\r", "\x1b[A", "\x1bOP", "\x1b[21~", "\xC3\xBC", "\x1bx"}) {
        Reader r;
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < key.size(); ++i) {
            auto got = r.reader.feed(key[i]);
            EXPECT_EQ(got.has_value(), i + 1 == key.size())
                << test::printable(key) << " byte " << i;
        }
        EXPECT_FALSE(r.reader.awaitingMore()) << test::printable(key);
        EXPECT_EQ(r.pending.length, 0) << test::printable(key);
    }
}

TEST(KeyReader, LoneEscapeWaitsUntilTheWaitRunsOut) {
    Reader r;
    EXPECT_EQ(test::hexKeys(r.feed("x\x1b")), test::hexKeys({"x"}));
    EXPECT_TRUE(r.reader.awaitingMore());
    EXPECT_EQ(test::hexKeys({r.reader.timeOut().value_or("none")}), test::hexKeys({"\x1b"}));
    EXPECT_FALSE(r.reader.awaitingMore());
    EXPECT_FALSE(r.reader.timeOut());
}

// Half a sequence read by one program is finished by the next one, which inherits what is held.
TEST(KeyReader, HalfReadSequenceCarriesOverToTheNextProgram) {
    Reader first;
    EXPECT_EQ(test::hexKeys(first.feed("q\x1b[")), test::hexKeys({"q"}));
    const PendingInput handedOn = first.pending;
    Reader next;
    next.pending = handedOn;
    EXPECT_TRUE(next.reader.awaitingMore());
    EXPECT_EQ(test::hexKeys(next.feed("B")), test::hexKeys({kDown}));
}

// However long a sequence of unknown parameters grows, it is one key, also right behind another.
TEST(KeyReader, LongUnknownSequencesAreOneKeyEach) {
    const std::string first = "\x1b[" + std::string(300, '1') + "x";
    const std::string second = "\x1b[" + std::string(300, '2') + ";" + std::string(40, '3') + "~";
    const struct {
        std::string bytes;
        std::vector<std::string> keys;
    } cases[] = {
        {first + second, {kUnknown, kUnknown}},
        {first + second + "a", {kUnknown, kUnknown, "a"}},
        {"\x1b[" + std::string(100, '9') + "\r5", {kUnknown, "\r", "5"}},
        {"\x1b[" + std::string(100, '9') + "\x1b[A", {kUnknown, kUp}},
        {"\x1b[" + std::string(31, '9') + "$", {kUnknown}},
    };
    for (const auto& c : cases) {
        Reader r;
        EXPECT_EQ(test::hexKeys(r.feed(c.bytes)), test::hexKeys(c.keys))
            << test::printable(c.bytes.substr(0, 40));
        EXPECT_FALSE(r.reader.awaitingMore()) << test::printable(c.bytes.substr(0, 40));
        EXPECT_LE(r.pending.length, PendingInput::kCapacity);
    }
}

// However long a terminal's report, and whatever it holds, it is one key: the strings OSC, DCS,
// APC, PM and SOS up to BEL or ST, also where the ST falls across the end of what is held; a
// string that Escape and another byte end leaves them as the next key.
TEST(KeyReader, LongReportsAreOneKeyEach) {
    std::string anyBytes;  // every byte but BEL and Escape, digits among them
    for (int b = 0; b < 256; ++b)
        if (b != 0x07 && b != 0x1B) anyBytes += static_cast<char>(b);
    const auto held = [](char introducer, std::size_t length) {  // Escape, introducer, digits
        return std::string{'\x1b', introducer} + std::string(length - 2, '4');
    };
    const std::size_t full = PendingInput::kCapacity;
    const struct {
        std::string bytes;
        std::vector<std::string> keys;
    } cases[] = {
        {"\x1b]0;" + std::string(300, '4') + "\a" + "a", {kUnknown, "a"}},
        {"\x1b]0;" + anyBytes + "\a", {kUnknown}},
        {"\x1bP" + anyBytes + "\x1b\\" + "1", {kUnknown, "1"}},
        {"\x1b_" + std::string(100, '2') + "\x1b\\", {kUnknown}},
        {"\x1b^" + std::string(100, '2') + "\x1b\\", {kUnknown}},
        {"\x1bX" + std::string(100, '2') + "\x1b\\", {kUnknown}},
        // The ST's Escape as the last byte held, its "\\" the first byte after.
        {held(']', full - 1) + "\x1b\\" + "b", {kUnknown, "b"}},
        {held('P', full) + "\x1b\\", {kUnknown}},
        {held('P', full) + "\x1b[A", {kUnknown, kUp}},
        {held('_', full + 5) + "\x1b\x1b[B", {kUnknown, "\x1b", kDown}},
        {held(']', 40) + "\x1bx", {kUnknown, std::string("\0\x2d", 2)}},
        // A long control sequence, as a mouse report of huge coordinates.
        {"\x1b[<0;" + std::string(40, '4') + ";5M" + "c", {kUnknown, "c"}},
    };
    for (const auto& c : cases) {
        Reader r;
        EXPECT_EQ(test::hexKeys(r.feed(c.bytes)), test::hexKeys(c.keys))
            << test::printable(c.bytes.substr(0, 40)) << " (" << c.bytes.size() << " bytes)";
        EXPECT_FALSE(r.reader.awaitingMore()) << test::printable(c.bytes.substr(0, 40));
        EXPECT_LE(r.pending.length, PendingInput::kCapacity);
    }
}

// A long string half read by one program is finished by the next one, which inherits what is
// held: its kind, and whether its last byte was the Escape of an ST.
TEST(KeyReader, LongStringCarriesOverToTheNextProgram) {
    for (const std::string tail : {"\a", "\x1b\\"}) {
        for (std::size_t cut = 1; cut < tail.size() + 1; ++cut) {
            const std::string bytes = "\x1b]11;" + std::string(60, '4') + tail + "q";
            const std::size_t at = bytes.size() - 1 - tail.size() + cut - 1;
            Reader first;
            EXPECT_TRUE(first.feed(bytes.substr(0, at)).empty()) << test::printable(tail) << cut;
            Reader next;
            next.pending = first.pending;
            EXPECT_EQ(test::hexKeys(next.feed(bytes.substr(at))), test::hexKeys({kUnknown, "q"}))
                << test::printable(tail) << " cut before byte " << at;
        }
    }
}

// A sequence that stops in the middle neither keeps the reader waiting nor turns its tail into
// keys of its own.
TEST(KeyReader, EndlessSequenceIsOneKeyWhenTheWaitRunsOut) {
    for (const std::size_t length : {5u, 100u}) {
        const std::string digits(length, '1');
        // A control sequence, strings, and a string whose last byte may begin its ST.
        for (const std::string& bytes :
             {"\x1b[" + digits, "\x1b]" + digits, "\x1bP" + digits, "\x1b]0;" + digits + "\x1b"}) {
            Reader r;
            EXPECT_TRUE(r.feed(bytes).empty()) << test::printable(bytes.substr(0, 10)) << length;
            EXPECT_TRUE(r.reader.awaitingMore());
            EXPECT_EQ(test::hexKeys({r.reader.timeOut().value_or("none")}),
                      test::hexKeys({kUnknown}))
                << test::printable(bytes.substr(0, 10)) << length;
            EXPECT_EQ(test::hexKeys(r.feed("z")), test::hexKeys({"z"}))
                << test::printable(bytes.substr(0, 10)) << length;
        }
    }
}

// A full buffer handed on by another program loses no byte.
TEST(KeyReader, FullHeldInputTakesTheNextByteToo) {
    Reader r;
    r.pending.length = PendingInput::kCapacity;
    for (auto& b : r.pending.bytes) b = '\x1b';
    const std::vector<std::string> keys = r.feed("[A");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(test::hexKeys({keys.front()}), test::hexKeys({"\x1b"}));
    EXPECT_LE(r.pending.length, PendingInput::kCapacity);
}

}  // namespace
}  // namespace schul
