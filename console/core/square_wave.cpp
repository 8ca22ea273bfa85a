// The PC speaker's tone as samples.
#include "square_wave.h"

namespace schul {

std::uint64_t SquareWave::toneStart(std::uint64_t k) const {
    return k * 144 * 2048 * rate_ / 1193180;
}

// A function of the frame number, so that the phase runs on across tones.
std::int16_t SquareWave::sampleAt(std::uint64_t frame) const {
    const std::uint64_t halfPeriods = frame * 2 * 1193180 / (1492ULL * rate_);
    return halfPeriods % 2 == 0 ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
}

void SquareWave::nextTone(std::vector<std::int16_t>& samples) {
    const std::uint64_t first = toneStart(tones_);
    const std::uint64_t end = toneStart(++tones_);
    samples.resize(end - first);
    for (std::uint64_t frame = first; frame < end; ++frame)
        samples[frame - first] = sampleAt(frame);
}

}  // namespace schul
