// Fuzz target: the key decoder takes any input apart into well-formed keys, one after the other,
// each making progress, each the key its own bytes give, none decided by the bytes after it; and
// the key reader, fed the same input one byte at a time, gives the same keys, holding no more
// than its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "keyreader.h"
#include "keys.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// A key decided from the first bytes of the input stays that key whatever follows them.
void requireStableAgainstShorterInput(const schul::KeyDecoder& decoder, std::string_view rest,
                                      const schul::DecodedKey& full) {
    for (std::size_t n = 1; n < rest.size() && n <= 16; ++n) {
        const schul::DecodedKey early = decoder.decode(rest.substr(0, n), false);
        if (early.status == schul::DecodedKey::Status::key)
            require(early.key == full.key && early.consumed == full.consumed);
    }
}

bool wellFormed(const std::string& key) {
    return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

// The keys of the whole input as the decoder takes it apart when no more input comes: whole keys
// while it has them, then whatever is left as it is.
std::vector<std::string> decodedKeys(const schul::KeyDecoder& decoder, std::string_view input) {
    std::vector<std::string> keys;
    bool timedOut = false;
    for (std::size_t pos = 0; pos < input.size();) {
        const schul::DecodedKey r = decoder.decode(input.substr(pos), timedOut);
        if (r.status == schul::DecodedKey::Status::needMore) {
            timedOut = true;
            continue;
        }
        keys.push_back(r.key);
        pos += r.consumed;
    }
    return keys;
}

// The same input read by the key reader one byte at a time, the Escape wait running out at the
// end only.
std::vector<std::string> readKeys(const schul::KeyDecoder& decoder, std::string_view input) {
    schul::PendingInput pending;
    schul::KeyReader reader(decoder, pending);
    std::vector<std::string> keys;
    for (const char byte : input) {
        if (auto key = reader.feed(byte)) keys.push_back(*key);
        while (auto key = reader.takeKey()) keys.push_back(*key);
        require(pending.length <= schul::PendingInput::kCapacity);
    }
    while (reader.awaitingMore()) {
        auto key = reader.timeOut();
        require(key.has_value());
        keys.push_back(*key);
        while (auto more = reader.takeKey()) keys.push_back(*more);
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const schul::KeyDecoder decoder;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    bool timedOut = false;
    for (std::size_t pos = 0; pos < input.size(); timedOut = !timedOut) {
        const std::string_view rest = input.substr(pos);
        const schul::DecodedKey r = decoder.decode(rest, timedOut);
        if (r.status == schul::DecodedKey::Status::needMore) {
            require(!timedOut);  // after the wait there is always a key
            continue;
        }
        require(r.consumed >= 1 && r.consumed <= rest.size());
        require(wellFormed(r.key));
        const schul::DecodedKey alone = decoder.decode(rest.substr(0, r.consumed), true);
        require(alone.key == r.key && alone.consumed == r.consumed);
        if (!timedOut) requireStableAgainstShorterInput(decoder, rest, r);
        pos += r.consumed;
    }
    require(readKeys(decoder, input) == decodedKeys(decoder, input));
    return 0;
}
