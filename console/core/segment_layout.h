// The console segment's layout: the screen model, the picture the terminal shows and the start of
// a key cut off in the middle, as one plain block that the programs of a session hand on to each
// other. Pure: checking a block someone else wrote, byte for byte, before anything in it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "keyreader.h"
#include "screen.h"
#include "shown_screen.h"

namespace schul {

// The environment variable that names the segment (a file descriptor, or a handle on Windows).
inline constexpr const char* kSegmentVariable = "SCHULPROG_CONSOLE";

inline constexpr std::uint32_t kSegmentMagic = 0x53'43'48'55;  // "SCHU"
inline constexpr std::uint32_t kSegmentVersion = 2;

// Only one program of a terminal session runs at a time: a program that replaces itself is gone
// before its successor starts, and a parent is suspended in wait while its child runs. Each
// program works on a copy of its own, read in when it starts and after a child, written out
// before it hands the terminal on.
struct SegmentData {
    std::uint32_t magic = kSegmentMagic;
    std::uint32_t version = kSegmentVersion;
    std::uint32_t size = sizeof(SegmentData);
    std::uint64_t terminalId = 0;  // the controlling terminal's device number
    // Programs that have taken the segment so far: a parent tells by it whether its child was a
    // program of the suite (which keeps `shown` true) or a foreign one.
    std::uint32_t programStarts = 1;
    // Programs of the suite that wait for a child: a program that ends while one does ends to
    // the suite, not to the shell.
    std::uint32_t programsWaiting = 0;
    ScreenModel screen;
    ShownScreen shown;
    PendingInput input;
};

// The block in `bytes` when it is a segment of this build for `terminalId` with every field in
// its range (every flag 0 or 1, every position, length and kind within its bounds); else
// nothing.
std::optional<SegmentData> readSegment(std::span<const std::byte> bytes, std::uint64_t terminalId);

// A fresh segment for `terminalId`: a blank screen in 7 on 0, the cursor at 1,1, nothing known of
// what the terminal shows.
SegmentData freshSegment(std::uint64_t terminalId);

// What a program holds after reading its segment back (after a child): `block` when the block
// passed the check; else a fresh segment for the terminal of `held` that keeps the counts of
// programs started and waiting from `held`.
SegmentData reloadedSegment(const std::optional<SegmentData>& block, const SegmentData& held);

// A program of the suite that waits for a child is counted among the waiting while the child
// runs: made before the segment is stored for the child, ended once it has been read back.
class ChildWait {
public:
    explicit ChildWait(SegmentData& data)
        : startsBefore_(data.programStarts), waitingBefore_(data.programsWaiting++) {}
    // The waiting count in `data` as before the child; true when the child was a program of the
    // suite, which took the segment meanwhile.
    bool ended(SegmentData& data) const {
        data.programsWaiting = waitingBefore_;
        return data.programStarts != startsBefore_;
    }

private:
    const std::uint32_t startsBefore_;
    const std::uint32_t waitingBefore_;
};

// A program that ends while no program of the suite waits for it ends to the shell.
inline bool endsToTheShell(const SegmentData& data) {
    return data.programsWaiting == 0;
}

}  // namespace schul
