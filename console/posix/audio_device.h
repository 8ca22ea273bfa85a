// The audio device as a tone backend: a square wave queued to the default output through SDL,
// which is loaded only when the device is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "square_wave.h"
#include "tone.h"

namespace schul {

// The shared library the audio device is played through.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

class SdlLibrary;

// The stream the device is opened with: signed 16-bit native-endian mono samples; SDL converts
// for the hardware.
inline constexpr int kAudioRate = 48000;
inline constexpr int kAudioPeriodFrames = 960;  // 20 ms per device buffer

// While the device is open, SDL's device thread streams silence between the tones.
class AudioDevice : public ToneBackend {
public:
    // Loads `library` and opens the default output device through it; returns nullptr when the
    // library is missing or lacks a function, or when no device opens. Nothing the audio
    // libraries report reaches standard output or standard error.
    static std::unique_ptr<AudioDevice> open(const char* library = kSdlLibrary);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void playTone() override;
    std::chrono::nanoseconds handOverAhead() const override;
    void drain() override;
    bool holdsDevice() const override { return true; }

    // Sample frames the device has taken from its queue so far: tells when a tone has started.
    std::uint64_t framesTaken() const;

private:
    AudioDevice(std::unique_ptr<const SdlLibrary> sdl, std::uint32_t device);

    std::unique_ptr<const SdlLibrary> sdl_;
    std::uint32_t device_;
    SquareWave wave_{kAudioRate};     // the tones since the device opened
    std::uint64_t framesQueued_ = 0;  // guarded by the device lock: read by other threads
    bool undrained_ = false;
    std::vector<std::int16_t> samples_;
};

}  // namespace schul
