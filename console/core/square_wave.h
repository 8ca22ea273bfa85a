// The PC speaker's tone as samples: a square wave of 1193180 / 1492 Hz, each tone 144 x 2048 /
// 1193180 s long, whose phase runs on across tones played back to back.
#pragma once

#include <cstdint>
#include <vector>

namespace schul {

class SquareWave {
public:
    // `rate` sample frames per second; samples are signed 16-bit mono of `amplitude` (the
    // default about a fifth of full scale).
    explicit SquareWave(int rate, std::int16_t amplitude = 6000)
        : rate_(rate), amplitude_(amplitude) {}

    // The samples of the next tone, right after the one before it. Tone k covers the frames
    // [start(k), start(k + 1)), kept exact over any number of tones, so tones played back to back
    // are exactly as long as the same number of tones played singly.
    void nextTone(std::vector<std::int16_t>& samples);

    std::uint64_t tonesMade() const { return tones_; }

private:
    std::uint64_t toneStart(std::uint64_t k) const;
    std::int16_t sampleAt(std::uint64_t frame) const;

    const std::uint64_t rate_;
    const std::int16_t amplitude_;
    std::uint64_t tones_ = 0;
};

}  // namespace schul
