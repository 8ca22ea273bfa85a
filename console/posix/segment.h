// The console segment on POSIX systems: a memory file without a name (an unlinked shared memory
// object or file where the system has none) whose descriptor the programs of one terminal
// session inherit. Each program works on its own copy of the block,
// read in with pread and written out with pwrite, so that nothing another program does to the
// file (rewriting it, truncating it) can reach the program other than as a block it refuses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "segment_layout.h"

namespace schul {

// The device number of the terminal on `fd`, or 0 when it is none.
std::uint64_t terminalIdentity(int fd);

class ConsoleSegment {
public:
    // Takes over the segment whose descriptor `variable` names (SCHULPROG_CONSOLE's value) when
    // it holds a valid block for `terminalId` that this program can write; otherwise creates a
    // fresh one. Either way `programStarts` counts this program. The descriptor is left open
    // across exec. Throws std::system_error when no fresh segment can be made (EFBIG: the file
    // size limit is below segmentFileSize()).
    static ConsoleSegment open(const char* variable, std::uint64_t terminalId);

    ConsoleSegment(ConsoleSegment&& other) noexcept;
    ConsoleSegment& operator=(ConsoleSegment&&) = delete;
    ~ConsoleSegment();

    // The program's own copy.
    SegmentData& data() { return data_; }
    int descriptor() const { return fd_; }
    bool inherited() const { return inherited_; }  // taken over from an earlier program

    // Writes the copy out, for the next program (before an exec, a child, the end).
    void store();
    // Reads the block back after a child; false when the child left no valid block, which
    // gives a fresh one (the screen blank, nothing known of the terminal) that keeps the
    // program's count of starts and of programs waiting.
    bool reload();

private:
    ConsoleSegment(int fd, const SegmentData& data, bool inherited)
        : fd_(fd), data_(data), inherited_(inherited) {}

    int fd_;
    SegmentData data_;
    bool inherited_;
};

// The number of bytes a segment file holds: SegmentData rounded up to whole pages (some systems
// round shared memory objects so).
std::size_t segmentFileSize();

}  // namespace schul
