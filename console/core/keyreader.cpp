// The key reader: one byte at a time into one key, holding only the start of a key.
#include "keyreader.h"

#include <cstring>

namespace schul {

std::optional<std::string> KeyReader::decodeHeld(bool timedOut) {
    if (pending_.length == 0) return std::nullopt;
    const DecodedKey decoded = decoder_.decode(pending_.view(), timedOut);
    if (decoded.status == DecodedKey::Status::needMore) return std::nullopt;
    const std::size_t rest = pending_.length - decoded.consumed;
    std::memmove(pending_.bytes, pending_.bytes + decoded.consumed, rest);
    pending_.length = static_cast<std::uint8_t>(rest);
    return decoded.key;
}

std::optional<std::string> KeyReader::takeKey() {
    if (pending_.skipping != LongSequence::none) return std::nullopt;
    return decodeHeld(false);
}

// The bytes of a sequence too long to hold: dropped until one ends it. What begins the next key
// then (the byte, or a string's Escape and the byte) is held.
std::optional<std::string> KeyReader::skip(char byte) {
    const LongSequenceStep step =
        continueLongSequence(pending_.skipping, static_cast<unsigned char>(byte));
    pending_.skipping = step.next;
    if (step.next != LongSequence::none) return std::nullopt;
    if (step.escapeBeginsNextKey) pending_.bytes[pending_.length++] = '\x1b';
    if (step.byteBeginsNextKey) pending_.bytes[pending_.length++] = byte;
    return kUnknownKey;
}

std::optional<std::string> KeyReader::feed(char byte) {
    if (pending_.skipping != LongSequence::none) return skip(byte);
    if (pending_.length == PendingInput::kCapacity) {  // as another program may hand it on
        auto key = decodeHeld(true);                   // takes at least one byte
        pending_.bytes[pending_.length++] = byte;
        return key;
    }
    pending_.bytes[pending_.length++] = byte;
    if (auto key = decodeHeld(false)) return key;
    if (pending_.length < PendingInput::kCapacity) return std::nullopt;
    // Longer than any key: only a control sequence of many parameters or a string grows so long.
    if (const LongSequence kind = longSequenceOf(pending_.view()); kind != LongSequence::none) {
        pending_.length = 0;
        pending_.skipping = kind;
        return std::nullopt;
    }
    return decodeHeld(true);
}

std::optional<std::string> KeyReader::timeOut() {
    if (pending_.skipping != LongSequence::none) {
        pending_.skipping = LongSequence::none;
        return kUnknownKey;
    }
    return decodeHeld(true);
}

}  // namespace schul
