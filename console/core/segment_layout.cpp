// The console segment's layout: checking a block before it is used.
#include "segment_layout.h"

#include <cstring>
#include <type_traits>

namespace schul {
namespace {

// readSegment fills the struct with memcpy, which needs a trivially copyable type, and the flag
// table below uses offsetof, which needs standard layout.
static_assert(std::is_trivially_copyable_v<SegmentData> && std::is_standard_layout_v<SegmentData>);

// Every flag of the block, by its place: a byte other than 0 or 1 is no bool.
constexpr auto kShownFlags = ShownScreen::flagOffsets();
// A flag added to ShownScreen::flagOffsets() stops the build here until the table below lists it
// too.
static_assert(kShownFlags.size() == 4);
constexpr std::size_t kFlagOffsets[] = {
    offsetof(SegmentData, screen) + offsetof(ScreenModel, pendingScroll),
    offsetof(SegmentData, shown) + kShownFlags[0],
    offsetof(SegmentData, shown) + kShownFlags[1],
    offsetof(SegmentData, shown) + kShownFlags[2],
    offsetof(SegmentData, shown) + kShownFlags[3],
};

// More programs waiting than a session can nest is a block someone else wrote.
constexpr std::uint32_t kMostWaiting = 1u << 16;

bool flagsAreBools(std::span<const std::byte> bytes) {
    // Indexes without a bounds check, so the caller must first make sure that `bytes` covers a
    // whole SegmentData.
    for (const std::size_t offset : kFlagOffsets)
        if (static_cast<unsigned char>(bytes[offset]) > 1) return false;
    return true;
}

bool inRanges(const SegmentData& d, std::uint64_t terminalId) {
    const ScreenModel& s = d.screen;
    const ShownScreen& shown = d.shown;
    // The model's cursor starts at 1, because at() subtracts 1 and a 0 would reach outside the
    // cells; the shown cursor may be 0, which means unknown. Input cannot be both skipping a
    // sequence and holding bytes.
    return d.magic == kSegmentMagic && d.version == kSegmentVersion &&
           d.size == sizeof(SegmentData) && d.terminalId == terminalId &&
           d.programsWaiting <= kMostWaiting && s.row >= 1 && s.row <= kScreenRows && s.col >= 1 &&
           s.col <= kScreenCols && shown.cursorInRange() &&
           d.input.length <= PendingInput::kCapacity && d.input.skipping <= kLastLongSequence &&
           !(d.input.skipping != LongSequence::none && d.input.length > 0);
}

}  // namespace

std::optional<SegmentData> readSegment(std::span<const std::byte> bytes, std::uint64_t terminalId) {
    // The order matters: size first, then the flags as raw bytes, and only then the copy, since
    // reading a bool that holds, say, 2 is undefined. Bytes beyond the struct are ignored.
    if (bytes.size() < sizeof(SegmentData) || !flagsAreBools(bytes)) return std::nullopt;
    SegmentData data;
    std::memcpy(&data, bytes.data(), sizeof data);
    if (!inRanges(data, terminalId)) return std::nullopt;
    return data;
}

SegmentData freshSegment(std::uint64_t terminalId) {
    SegmentData data;
    data.terminalId = terminalId;
    return data;
}

SegmentData reloadedSegment(const std::optional<SegmentData>& block, const SegmentData& held) {
    if (block) return *block;
    SegmentData fresh = freshSegment(held.terminalId);
    // ChildWait::ended() compares this count with the one from before the child. If that was 3,
    // the default of 1 would differ and make a foreign child look like a program of the suite.
    fresh.programStarts = held.programStarts;
    fresh.programsWaiting = held.programsWaiting;
    return fresh;
}

}  // namespace schul
