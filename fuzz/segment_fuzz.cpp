// Fuzz target: any bytes a program may find in the console segment are refused or taken as a
// valid block, and a block taken is safe for everything the console does with it: render it,
// read keys on from its half-read key, print on its screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "keyreader.h"
#include "keys.h"
#include "render.h"
#include "segment_layout.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::uint64_t kTerminal = 0x8803;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const schul::KeyDecoder decoder;
    // The block as found, then (where it is short) completed from a valid one so that its
    // fields, not only its size, are what the fuzzer varies.
    schul::SegmentData valid = schul::freshSegment(kTerminal);
    std::string bytes(reinterpret_cast<const char*>(&valid), sizeof valid);
    const std::size_t header =
        size > 0 ? data[0] % 3 : 0;  // 0: as given, 1 and 2: over a valid one
    if (header == 0) {
        bytes.assign(reinterpret_cast<const char*>(data), size);
    } else if (size > 1) {
        const std::size_t offset = (data[1] * 37u) % sizeof valid;
        for (std::size_t i = 2; i < size && offset + i - 2 < bytes.size(); ++i)
            bytes[offset + i - 2] = static_cast<char>(data[i]);
    }
    auto taken =
        schul::readSegment(std::as_bytes(std::span(bytes.data(), bytes.size())), kTerminal);
    if (!taken) return 0;
    schul::SegmentData& d = *taken;
    require(d.screen.row >= 1 && d.screen.row <= schul::kScreenRows);
    require(d.input.length <= schul::PendingInput::kCapacity);

    const schul::ColourDepth depth = static_cast<schul::ColourDepth>(size % 3);
    std::string out;
    schul::render(d.screen, d.shown, {depth, size % 2 == 0}, {25, 80, false}, out);
    schul::render(d.screen, d.shown, {depth, size % 2 == 0},
                  {20 + static_cast<int>(size % 12), 80, false}, out);
    schul::KeyReader reader(decoder, d.input);
    while (reader.takeKey()) {
    }
    for (char byte : {'\x1b', '[', 'A', 'x'}) reader.feed(byte);
    while (reader.awaitingMore())
        if (!reader.timeOut()) reader.takeKey();
    d.screen.printText("Zug Nr ");
    d.screen.printNumber(static_cast<double>(size));
    d.screen.endLine();
    return 0;
}
