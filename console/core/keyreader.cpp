// The key reader: one byte at a time into one key, holding only the start of a key.
#include "keyreader.h"

#include <cstring>

namespace schul {
namespace {

// Parameter and intermediate bytes of a control sequence; rxvt's "$" ends one instead.
bool continuesSequence(unsigned char b) {
    return b >= 0x20 && b <= 0x3F && b != '$';
}
bool endsSequence(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || b == '$';
}

}  // namespace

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
    if (pending_.skipping) return std::nullopt;
    return decodeHeld(false);
}

// The bytes of a sequence too long to hold: dropped until a byte ends it. A byte that can
// neither continue nor end it ends it too, and starts the next key.
std::optional<std::string> KeyReader::skip(unsigned char byte) {
    if (continuesSequence(byte)) return std::nullopt;
    pending_.skipping = false;
    if (!endsSequence(byte)) {
        pending_.bytes[0] = static_cast<char>(byte);
        pending_.length = 1;
    }
    return kUnknownKey;
}

std::optional<std::string> KeyReader::feed(char byte) {
    if (pending_.skipping) return skip(static_cast<unsigned char>(byte));
    if (pending_.length == PendingInput::kCapacity) {  // as another program may hand it on
        auto key = decodeHeld(true);                   // takes at least one byte
        pending_.bytes[pending_.length++] = byte;
        return key;
    }
    pending_.bytes[pending_.length++] = byte;
    if (auto key = decodeHeld(false)) return key;
    if (pending_.length < PendingInput::kCapacity) return std::nullopt;
    // Longer than any key: only a control sequence of unknown parameters grows so long.
    if (pending_.view().starts_with("\x1b[")) {
        pending_.length = 0;
        pending_.skipping = true;
        return std::nullopt;
    }
    return decodeHeld(true);
}

std::optional<std::string> KeyReader::timeOut() {
    if (pending_.skipping) {
        pending_.skipping = false;
        return kUnknownKey;
    }
    return decodeHeld(true);
}

}  // namespace schul
