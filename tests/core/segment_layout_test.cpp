// The console segment's check: a block another program wrote is taken only when every field of it
// is in its range for this build and this terminal.
#include "segment_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace schul {
namespace {

// Checks which raw blocks readSegment accepts. Each case starts from a fresh valid segment, spoils
// one thing in it, turns it into bytes and reads those back for a given terminal. As the unspoiled
// block is accepted, a refusal can be put down to that one change.
constexpr std::uint64_t kTerminal = 0x8803;

std::vector<std::byte> bytesOf(const SegmentData& data) {
    // The block is copied byte for byte, so its length is exactly sizeof(SegmentData); a block one
    // byte shorter is refused below.
    std::vector<std::byte> bytes(sizeof data);
    std::memcpy(bytes.data(), &data, sizeof data);
    return bytes;
}

TEST(SegmentLayout, ABlockOutOfRangeOrForAnotherTerminalIsRefused) {
    const struct {
        const char* what;
        std::function<void(SegmentData&)> spoil;
        // The terminal the reader asks for; the block itself is always made for kTerminal.
        std::uint64_t terminal;
        bool taken;
    } cases[] = {
        {"valid", [](SegmentData&) {}, kTerminal, true},
        {"another terminal", [](SegmentData&) {}, kTerminal + 1, false},
        {"wrong magic", [](SegmentData& d) { d.magic ^= 1; }, kTerminal, false},
        {"wrong version", [](SegmentData& d) { d.version += 1; }, kTerminal, false},
        {"wrong layout size", [](SegmentData& d) { d.size -= 8; }, kTerminal, false},
        {"cursor row 0", [](SegmentData& d) { d.screen.row = 0; }, kTerminal, false},
        {"cursor column 81", [](SegmentData& d) { d.screen.col = 81; }, kTerminal, false},
        {"shown cursor row 26", [](SegmentData& d) { d.shown.cursorAt(26, 1); }, kTerminal, false},
        {"shown cursor column 81", [](SegmentData& d) { d.shown.cursorAt(1, 81); }, kTerminal,
         false},
        {"pending input too long", [](SegmentData& d) { d.input.length = 200; }, kTerminal, false},
        {"skipping with bytes held",
         [](SegmentData& d) {
             // The kind of sequence is a valid one here; what is refused is skipping a sequence
             // while input bytes are still held.
             d.input.skipping = LongSequence::string;
             d.input.length = 1;
         },
         kTerminal, false},
        {"skipping a kind of sequence there is none of",
         [](SegmentData& d) { d.input.skipping = static_cast<LongSequence>(9); }, kTerminal, false},
        {"programs waiting beyond any nesting",
         [](SegmentData& d) { d.programsWaiting = 0xFFFFFFF0; }, kTerminal, false},
    };
    for (const auto& c : cases) {
        SegmentData data = freshSegment(kTerminal);
        // A mark that shows that an accepted block brings its own screen contents along.
        data.screen.at(1, 1).ch = 'Q';
        c.spoil(data);
        const std::optional<SegmentData> read = readSegment(bytesOf(data), c.terminal);
        EXPECT_EQ(read.has_value(), c.taken) << c.what;
        if (read) {
            EXPECT_EQ(read->screen.at(1, 1).ch, 'Q') << c.what;
        }
    }
    const std::vector<std::byte> whole = bytesOf(freshSegment(kTerminal));
    EXPECT_FALSE(readSegment(std::span(whole).first(whole.size() - 1), kTerminal)) << "cut short";
}

// Each flag of the block is one byte that must be 0 or 1: any other value is no bool, and
// reading it as one would be undefined.
TEST(SegmentLayout, FlagThatIsNoBoolIsRefused) {
    // Offsets count from the start of the block, so the offset of a member's flag is added to that
    // of the member.
    std::vector<std::size_t> flags = {
        offsetof(SegmentData, screen) + offsetof(ScreenModel, pendingScroll),
    };
    for (const std::size_t flag : ShownScreen::flagOffsets())
        flags.push_back(offsetof(SegmentData, shown) + flag);
    const SegmentData valid = freshSegment(kTerminal);
    for (const std::size_t offset : flags) {
        // A new copy for each flag, so that the byte spoiled in one round does not cause the
        // refusal in the next.
        std::vector<std::byte> bytes = bytesOf(valid);
        EXPECT_TRUE(readSegment(bytes, kTerminal)) << "offset " << offset;
        // The 2 is written into the bytes because a bool member could not be given that value.
        bytes[offset] = std::byte{2};
        EXPECT_FALSE(readSegment(bytes, kTerminal)) << "offset " << offset;
    }
}

}  // namespace
}  // namespace schul
