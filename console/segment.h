// The console segment: the screen model, the keyboard buffer and the picture the terminal shows,
// in one shared memory block that the programs of one terminal session hand on to each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "render.h"
#include "screen.h"

namespace schul {

// The environment variable that names the segment's file descriptor.
inline constexpr const char* kSegmentVariable = "SCHULPROG_CONSOLE";

// Keys decoded but not yet taken, oldest first, in a ring. The key reader never reads more
// terminal input than the buffer has room for, so typed keys wait in the terminal's own input
// queue rather than being lost; `push` on a full buffer drops the newest key and says so.
struct KeyBuffer {
    static constexpr std::uint32_t kCapacity = 512;
    struct Entry {
        std::uint8_t length;
        char bytes[2];
    };
    Entry entries[kCapacity];
    std::uint32_t head = 0;  // next to take
    std::uint32_t count = 0;

    // Appends a Key string of one or two bytes; false when the buffer is full (the key is
    // dropped) or the key is not a Key string.
    bool push(std::string_view key);
    std::optional<std::string> pop();
    std::uint32_t room() const { return kCapacity - count; }
};

// Terminal input that has been read but does not yet make a whole key (the start of an escape
// sequence or of a UTF-8 character). Kept in the segment so that a program that replaces itself
// hands on half a key as well.
struct PendingInput {
    static constexpr std::size_t kCapacity = 32;
    std::uint8_t length = 0;
    char bytes[kCapacity];

    std::string_view view() const { return {bytes, length}; }
    void assign(std::string_view input);  // at most kCapacity bytes
};

inline constexpr std::uint32_t kSegmentMagic = 0x53'43'48'55;  // "SCHU"
inline constexpr std::uint32_t kSegmentVersion = 1;

// The layout of the block. Only one program of a terminal session runs at a time: a program
// that replaces itself is gone before its successor starts, and a parent is suspended in wait
// while its child runs. The tone thread never touches the segment. So no lock is needed.
struct SegmentData {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t size;        // sizeof(SegmentData) of the program that made it
    std::uint64_t terminalId;  // the controlling terminal's device number
    // Programs that have taken the segment so far: a parent tells by it whether its child was a
    // program of the suite (which keeps `shown` true) or a foreign one.
    std::uint32_t programStarts;
    ScreenModel screen;
    ShownScreen shown;
    KeyBuffer keys;
    PendingInput input;
};

// The device number of the terminal on `fd`, or 0 when it is none.
std::uint64_t terminalIdentity(int fd);

// The mapped segment. Move-only; unmaps and closes its descriptor when destroyed.
class ConsoleSegment {
public:
    // Takes over the segment whose descriptor `variable` names (SCHULPROG_CONSOLE's value) when
    // it is one: an open descriptor of the right size whose header matches this build and
    // `terminalId`. Otherwise creates a fresh one (blank screen in 7 on 0, cursor at 1,1,
    // nothing shown known, no keys). Either way `programStarts` counts this program. The
    // descriptor is left open across exec. Throws
    // std::system_error when no fresh segment can be made.
    static ConsoleSegment open(const char* variable, std::uint64_t terminalId);

    ConsoleSegment(ConsoleSegment&& other) noexcept;
    ConsoleSegment& operator=(ConsoleSegment&&) = delete;
    ~ConsoleSegment();

    SegmentData& data() { return *data_; }
    int descriptor() const { return fd_; }
    bool inherited() const { return inherited_; }  // taken over from an earlier program

private:
    ConsoleSegment(int fd, SegmentData* data, bool inherited)
        : fd_(fd), data_(data), inherited_(inherited) {}

    int fd_;
    SegmentData* data_;
    bool inherited_;
};

// The number of bytes a segment file holds: SegmentData rounded up to whole pages (some systems
// round shared memory objects so).
std::size_t segmentFileSize();

}  // namespace schul
