// Fuzz target: the key decoder takes any input apart into well-formed keys, one after the other,
// each making progress, each the key its own bytes give, none decided by the bytes after it; and
// the key reader, fed the same input one byte at a time, gives the same keys, holding no more
// than its buffer. The same data also makes a stream of terminal reports (mouse reports, focus
// events, strings) between typed characters: each report is one unknown key, whatever it holds,
// to the decoder and to readers that hand over to each other between any of its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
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

// Reads `input` as readKeys does, but before each byte that `handOver` picks the program ends
// and the next one goes on from what the segment holds.
std::vector<std::string> readKeysHandingOver(const schul::KeyDecoder& decoder,
                                             std::string_view input, std::uint8_t handOver) {
    schul::PendingInput pending;
    std::optional<schul::KeyReader> reader(std::in_place, decoder, pending);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if ((handOver >> (i % 8)) & 1) reader.emplace(decoder, pending);
        if (auto key = reader->feed(input[i])) keys.push_back(*key);
        while (auto key = reader->takeKey()) keys.push_back(*key);
        require(pending.length <= schul::PendingInput::kCapacity);
    }
    require(!reader->awaitingMore());  // every report was ended
    return keys;
}

struct Stream {
    std::string bytes;
    std::vector<std::string> keys;  // what they must give
};

// Each piece of the data: a kind, a length, then that many bytes for the report to hold.
Stream reportStream(std::string_view data) {
    const std::string unknown("\0\0", 2);
    Stream stream;
    std::size_t at = 0;
    const auto next = [&]() -> unsigned char { return at < data.size() ? data[at++] : 0; };
    while (at < data.size()) {
        const unsigned char kind = next();
        const std::size_t length = next();
        std::string held(data.substr(at, std::min(length, data.size() - at)));
        at += held.size();
        std::string numbers;  // what a mouse report's parameters may hold
        for (const char c : held) numbers += "0123456789;"[static_cast<unsigned char>(c) % 11];
        std::string body;  // a string holds any byte but BEL and Escape
        for (const char c : held)
            if (c != '\a' && c != '\x1b') body += c;
        std::string report;
        switch (kind % 8) {
            case 0: {  // a typed character
                const char typed = static_cast<char>(0x20 + kind % 0x5F);
                stream.bytes += typed;
                stream.keys.emplace_back(1, typed);
                continue;
            }
            case 1:  // X10: three bytes of any value
                report = "\x1b[M" + (held + std::string(3, '\0')).substr(0, 3);
                break;
            case 2:  // SGR
                report = "\x1b[<" + numbers + (kind & 8 ? "M" : "m");
                break;
            case 3:  // urxvt
                report = "\x1b[32;" + numbers + "M";
                break;
            case 4:  // focus
                report = kind & 8 ? "\x1b[I" : "\x1b[O";
                break;
            default: {  // OSC, DCS, APC, PM, SOS, ended by BEL or ST
                const char opener = "]P_^X"[(kind / 8) % 5];
                report = std::string{'\x1b', opener} + body + (kind & 64 ? "\a" : "\x1b\\");
                break;
            }
        }
        stream.bytes += report;
        stream.keys.push_back(unknown);
    }
    return stream;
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

    const Stream reports = reportStream(input);
    require(decodedKeys(decoder, reports.bytes) == reports.keys);
    require(readKeys(decoder, reports.bytes) == reports.keys);
    require(readKeysHandingOver(decoder, reports.bytes, size ? data[0] : 0) == reports.keys);
    return 0;
}
