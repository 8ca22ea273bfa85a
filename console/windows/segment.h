// The console segment in the Windows console: an inheritable file mapping whose handle the
// programs of one console inherit. Each program works on its own copy of the block, read in and
// written out whole, so that nothing another program does to the mapping can reach the program
// other than as a block it refuses.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "segment_layout.h"

namespace schul {

// What tells one console from another: its window's handle (conhost's window, or the pseudo
// console's). 0 when there is no console.
std::uint64_t consoleIdentity();

class ConsoleSegment {
public:
    // Takes over the mapping whose handle `variable` names (SCHULPROG_CONSOLE's value) when it
    // holds a valid block for `consoleId`; otherwise creates a fresh, inheritable one. Either
    // way `programStarts` counts this program. Throws std::runtime_error when no fresh segment
    // can be made.
    static ConsoleSegment open(const char* variable, std::uint64_t consoleId);

    ConsoleSegment(ConsoleSegment&& other) noexcept;
    ConsoleSegment& operator=(ConsoleSegment&&) = delete;
    ~ConsoleSegment();

    // The program's own copy.
    SegmentData& data() { return data_; }
    // The handle's value, for SCHULPROG_CONSOLE.
    std::string handleText() const;
    bool inherited() const { return inherited_; }

    // Writes the copy out, for the next program (before a replacement, a child, the end).
    void store();
    // Reads the block back after a child; false when the child left no valid block, which
    // gives a fresh one that keeps the program's count of starts and of programs waiting.
    bool reload();

private:
    ConsoleSegment(HANDLE mapping, void* view, const SegmentData& data, bool inherited)
        : mapping_(mapping), view_(view), data_(data), inherited_(inherited) {}

    HANDLE mapping_;
    void* view_;
    SegmentData data_;
    bool inherited_;
};

}  // namespace schul
