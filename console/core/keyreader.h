// The key reader: terminal input, one byte at a time, to Key strings. Pure: the platform reads the
// bytes and keeps the Escape wait's time.
//
// The terminal's own input queue is the keyboard buffer that every program of a session reads,
// suite or not. So a program reads no further than one key needs: the bytes of every key it has
// not taken stay in the terminal for whoever reads next. All the reader ever holds is the start of
// a key cut off in the middle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keys.h"

namespace schul {

// Input read that does not yet make a whole key: the start of an escape sequence or of a UTF-8
// character, or a byte read past the end of the key before it. Plain data, kept in the console
// segment, so that a program that replaces itself hands on half a key as well.
struct PendingInput {
    static constexpr std::size_t kCapacity = 32;  // longer than any key the decoder knows
    std::uint8_t length = 0;
    // Inside a sequence longer than kCapacity (nothing held then): its further bytes are
    // dropped, and the whole sequence is one unknown key once it ends.
    LongSequence skipping = LongSequence::none;
    char bytes[kCapacity] = {};

    std::string_view view() const { return {bytes, length}; }
};

class KeyReader {
public:
    KeyReader(const KeyDecoder& decoder, PendingInput& pending)
        : decoder_(decoder), pending_(pending) {}

    // The key that the bytes held make without any more input, if they do (the rest of what was
    // read behind the key before).
    std::optional<std::string> takeKey();

    // Adds one byte read from the terminal; the key it completes, if any.
    std::optional<std::string> feed(char byte);

    // The bytes held may still grow into a longer key: wait the Escape delay for more.
    bool awaitingMore() const {
        return pending_.length > 0 || pending_.skipping != LongSequence::none;
    }

    // The Escape wait ran out: the key the bytes held make as they are.
    std::optional<std::string> timeOut();

private:
    std::optional<std::string> decodeHeld(bool timedOut);
    std::optional<std::string> skip(char byte);

    const KeyDecoder& decoder_;
    PendingInput& pending_;
};

}  // namespace schul
