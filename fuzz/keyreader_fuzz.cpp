// Fuzz target, differential: the same input read by one program, and read by programs that hand
// over to each other at any points between its bytes (the next one inheriting the half-read key
// in the segment), gives the same keys.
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

// Reads `input` byte by byte; before each byte whose place `handOver` marks, the program ends and
// the next one, with a reader (and a decoder) of its own, goes on from what the segment holds.
std::vector<std::string> read(std::string_view input, const std::vector<bool>& handOver) {
    static const schul::KeyDecoder decoders[2];  // a decoder holds nothing of the input
    int program = 0;
    schul::PendingInput pending;
    std::optional<schul::KeyReader> reader(std::in_place, decoders[program], pending);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (handOver[i]) {
            program = 1 - program;
            reader.emplace(decoders[program], pending);
        }
        if (auto key = reader->feed(input[i])) keys.push_back(*key);
        while (auto key = reader->takeKey()) keys.push_back(*key);
        require(pending.length <= schul::PendingInput::kCapacity);
    }
    while (reader->awaitingMore()) {
        if (auto key = reader->timeOut()) keys.push_back(*key);
        while (auto key = reader->takeKey()) keys.push_back(*key);
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the places of the hand-overs, the rest is the input.
    const std::uint8_t pattern = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<bool> none(input.size(), false), some(input.size(), false);
    for (std::size_t i = 0; i < input.size(); ++i) some[i] = (pattern >> (i % 8)) & 1;
    require(read(input, none) == read(input, some));
    return 0;
}
