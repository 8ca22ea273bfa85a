// The key reader: terminal input bytes to Key strings in the keyboard buffer, in the order typed.
// Pure: the terminal platform reads the bytes and keeps the Escape wait's time.
#pragma once

#include <cstddef>
#include <string_view>

#include "keys.h"
#include "segment.h"

namespace schul {

class KeyReader {
public:
    // Works on the keyboard buffer and the half-read input of the console segment, so that both
    // carry over to the next program.
    KeyReader(const KeyDecoder& decoder, KeyBuffer& keys, PendingInput& pending)
        : decoder_(decoder), keys_(keys), pending_(pending) {}

    // How many bytes may be read from the terminal now. Every byte makes at most one key, so
    // reading no more than this never overflows the buffer: further keys wait in the terminal's
    // own input queue until the program takes some.
    std::size_t room() const;

    // Adds bytes read from the terminal; every whole key goes to the buffer.
    void feed(std::string_view bytes);

    // The input read so far ends in something that may grow into a longer key (a lone Escape,
    // part of a sequence or of a UTF-8 character): wait the Escape delay for more.
    bool awaitingMore() const { return pending_.length > 0; }

    // The Escape wait ran out: what waits is taken as it is.
    void timeOut();

private:
    // Pushes the whole keys at the start of `input`; returns the bytes they took.
    std::size_t decodeKeys(std::string_view input, bool timedOut);

    const KeyDecoder& decoder_;
    KeyBuffer& keys_;
    PendingInput& pending_;
};

}  // namespace schul
