// The key reader: decodes terminal input into the keyboard buffer.
#include "keyreader.h"

#include <string>

namespace schul {

std::size_t KeyReader::room() const {
    const std::size_t free = keys_.room();
    return free > pending_.length ? free - pending_.length : 0;
}

std::size_t KeyReader::decodeKeys(std::string_view input, bool timedOut) {
    std::size_t used = 0;
    while (used < input.size()) {
        const DecodedKey decoded = decoder_.decode(input.substr(used), timedOut);
        if (decoded.status == DecodedKey::Status::needMore || decoded.consumed == 0) break;
        keys_.push(decoded.key);
        used += decoded.consumed;
    }
    return used;
}

void KeyReader::feed(std::string_view bytes) {
    std::string input(pending_.view());
    input.append(bytes);
    std::string_view rest = std::string_view(input).substr(decodeKeys(input, false));
    // An unfinished sequence longer than any key is no key: take it as it is.
    if (rest.size() > PendingInput::kCapacity) rest = rest.substr(decodeKeys(rest, true));
    pending_.assign(rest);
}

// Whatever the decoder still leaves is dropped, so that the reader never waits on it again.
void KeyReader::timeOut() {
    decodeKeys(pending_.view(), true);
    pending_.assign({});
}

}  // namespace schul
