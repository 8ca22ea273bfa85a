// The console segment: the screen model, the keyboard buffer and the picture the terminal shows,
// in one shared memory block that the programs of one terminal session hand on to each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "render.h"
#include "screen.h"

namespace schul {

// Keys decoded but not yet taken, oldest first. A full buffer drops the newest key (and the
// terminal bell is rung), as the PC keyboard buffer did.
struct KeyBuffer {
    static constexpr int kCapacity = 512;
    struct Entry {
        std::uint8_t length;
        char bytes[2];
    };
    Entry entries[kCapacity];
    std::uint32_t head = 0;  // next to take
    std::uint32_t count = 0;

    bool push(std::string_view key);  // false when full
    std::optional<std::string> pop();
};

struct SegmentData {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t size;
    std::uint64_t terminalId;  // identifies the controlling terminal (device number)
    ScreenModel screen;
    ShownScreen shown;
    KeyBuffer keys;
};

}  // namespace schul
