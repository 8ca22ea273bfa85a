// The key reader: input bytes, however they are split, become keys in the order typed.
#include "keyreader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace schul {
namespace {

const std::string kUp("\0\x48", 2);
const std::string kDown("\0\x50", 2);
const std::string kF1("\0\x3B", 2);

std::string hex(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) {
        for (unsigned char b : key) {
            text += "0123456789ABCDEF"[b >> 4];
            text += "0123456789ABCDEF"[b & 15];
        }
        text += ' ';
    }
    return text;
}

// The keyboard buffer and half-read input as the console segment holds them.
struct Keyboard {
    std::unique_ptr<SegmentData> segment = std::make_unique<SegmentData>();
    KeyDecoder decoder;
    KeyReader reader{decoder, segment->keys, segment->input};

    std::vector<std::string> taken() {
        std::vector<std::string> keys;
        while (auto key = segment->keys.pop()) keys.push_back(*key);
        return keys;
    }
};

TEST(KeyReader, KeysComeInOrderHoweverTheInputIsSplit) {
    const std::string typed = "a\x1b[Ab\xC3\xA4\x1bOPz";
    const std::vector<std::string> expected = {"a", kUp, "b", "\x84", kF1, "z"};
    for (std::size_t cut = 0; cut <= typed.size(); ++cut) {
        Keyboard k;
        k.reader.feed(typed.substr(0, cut));
        k.reader.feed(typed.substr(cut));
        EXPECT_FALSE(k.reader.awaitingMore()) << "cut at " << cut;
        EXPECT_EQ(hex(k.taken()), hex(expected)) << "cut at " << cut;
    }
    Keyboard byteByByte;
    for (char byte : typed) byteByByte.reader.feed(std::string(1, byte));
    EXPECT_EQ(hex(byteByByte.taken()), hex(expected));
}

TEST(KeyReader, LoneEscapeWaitsUntilTheWaitRunsOut) {
    Keyboard k;
    k.reader.feed("x\x1b");
    EXPECT_TRUE(k.reader.awaitingMore());
    EXPECT_EQ(hex(k.taken()), hex({"x"}));
    k.reader.timeOut();
    EXPECT_FALSE(k.reader.awaitingMore());
    EXPECT_EQ(hex(k.taken()), hex({"\x1b"}));
}

// Half a sequence read by one program is finished by the next one on the same segment.
TEST(KeyReader, HalfReadSequenceCarriesOverToTheNextProgram) {
    Keyboard k;
    k.reader.feed("q\x1b[");
    KeyDecoder nextDecoder;
    KeyReader next(nextDecoder, k.segment->keys, k.segment->input);
    EXPECT_TRUE(next.awaitingMore());
    next.feed("B");
    EXPECT_EQ(hex(k.taken()), hex({"q", kDown}));
}

TEST(KeyReader, NeverReadsMoreThanTheBufferHoldsKeysFor) {
    Keyboard k;
    for (std::uint32_t i = 0; i < KeyBuffer::kCapacity - 3; ++i) k.segment->keys.push("k");
    k.reader.feed("\x1b");
    ASSERT_EQ(k.reader.room(), 2u);
    k.reader.feed("\x1b\x1b");  // the worst case: every byte a key of its own
    k.reader.timeOut();
    EXPECT_EQ(k.segment->keys.count, KeyBuffer::kCapacity);
    EXPECT_EQ(k.reader.room(), 0u);
    const auto keys = k.taken();
    ASSERT_EQ(keys.size(), KeyBuffer::kCapacity);
    EXPECT_EQ(hex({keys.end() - 3, keys.end()}), hex({"\x1b", "\x1b", "\x1b"}));
}

// A sequence that never ends neither grows without bound nor keeps the reader waiting.
TEST(KeyReader, EndlessSequenceIsTakenAsItIs) {
    Keyboard k;
    k.reader.feed("\x1b[" + std::string(100, '1'));
    EXPECT_LE(k.segment->input.length, PendingInput::kCapacity);
    k.reader.timeOut();
    EXPECT_FALSE(k.reader.awaitingMore());
    k.reader.feed("z");
    const auto keys = k.taken();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "z");
}

}  // namespace
}  // namespace schul
