// The keyboard on a POSIX terminal: the terminal's input queue read one byte at a time, no
// further than the key being read needs, the Escape wait, and waiting without using the CPU.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "keyreader.h"
#include "keys.h"

namespace schul {

class Keyboard {
public:
    // `pending` is the half-read key of the console segment; it outlives the keyboard. Bytes
    // held in it from an earlier program start the Escape wait anew. `terminfo` are the key
    // strings of the terminal's entry.
    Keyboard(int fd, KeySequences terminfo, PendingInput& pending, int escapeDelayMs);

    // The next key, if one can be had without waiting: from the bytes held, or from what waits
    // in the terminal's queue, or the bytes held taken as they are once the Escape wait is over.
    std::optional<std::string> take();

    // Waits, without using the CPU, until the terminal has input (when `forKeys`), the Escape
    // wait runs out (when `forKeys`), `signalFd` is readable, or `limitMs` have passed (-1: no
    // limit).
    void wait(int signalFd, bool forKeys, int limitMs = -1);

    // The terminal is gone: hung up, closed, or reading failed.
    bool lost() const { return lost_; }

private:
    using Clock = std::chrono::steady_clock;

    bool readByte(char& byte);
    int waitLimitMs() const;
    KeyReader& reader();

    const int fd_;
    // The decoder's table is made at the first key, after the first picture is out.
    KeySequences terminfo_;
    std::optional<KeyDecoder> decoder_;
    std::optional<KeyReader> reader_;
    PendingInput& pending_;
    const std::chrono::milliseconds escapeDelay_;
    Clock::time_point escapeDeadline_;
    bool lost_ = false;
};

}  // namespace schul
