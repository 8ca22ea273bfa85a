// The audio device tone backend over SDL's audio queue.
#include "audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <thread>

namespace schul {
namespace {

constexpr std::int16_t kAmplitude = 6000;  // about a fifth of full scale
constexpr std::chrono::milliseconds kPeriod{1000 * kAudioPeriodFrames / kAudioRate};
// A tone is queued this long before the one before it runs out, so the device never starves
// between queued tones even when the tone thread wakes late.
constexpr auto kHandOverAhead = 5 * kPeriod;
constexpr int kDrainPolls = 50;  // at most one second of waiting for a device that hangs

// Tone k covers the frames [toneStart(k), toneStart(k + 1)): kept exact over any number of tones,
// so tones played back to back are exactly as long as the same number of tones played singly.
std::uint64_t toneStart(std::uint64_t k) {
    return k * 144 * 2048 * kAudioRate / 1193180;
}

// The square wave is a function of the frame number, so its phase runs on across tones.
std::int16_t squareWave(std::uint64_t frame) {
    const std::uint64_t halfPeriods = frame * 2 * 1193180 / (1492ULL * kAudioRate);
    return halfPeriods % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
}

void discardSdlLog(void*, int, SDL_LogPriority, const char*) {}
void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL's own messages are dropped through its log hook. ALSA writes its errors (no card, unknown
// PCM) straight to standard error unless given a handler; SDL offers no way to set one, so it is
// set here on the same library SDL uses. The library stays loaded so the handler stays in force.
void quietAudioLibraries() {
    SDL_LogSetOutputFunction(discardSdlLog, nullptr);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(discardAlsaError);
    }
}

// The device's number, or 0 when none opens.
SDL_AudioDeviceID openDefaultDevice() {
    quietAudioLibraries();
    // The terminal owns SIGINT and SIGTERM.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "schulprog");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kAudioPeriodFrames;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts for the hardware, and the stream is exactly as asked.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open() {
    const SDL_AudioDeviceID device = openDefaultDevice();
    // The drivers tried and refused leave their messages in this thread's SDL storage, which SDL
    // frees only for threads of its own.
    SDL_TLSCleanup();
    if (device == 0) return nullptr;
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(device));
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::playTone() {
    const std::uint64_t first = toneStart(tonesMade_);
    const std::uint64_t end = toneStart(++tonesMade_);
    samples_.resize(end - first);
    for (std::uint64_t frame = first; frame < end; ++frame)
        samples_[frame - first] = squareWave(frame);
    // Under the device's lock, so that framesTaken sees the queue and the count together.
    SDL_LockAudioDevice(device_);
    SDL_QueueAudio(device_, samples_.data(),
                   static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
    framesQueued_ += samples_.size();
    SDL_UnlockAudioDevice(device_);
    undrained_ = true;
}

std::chrono::nanoseconds AudioDevice::handOverAhead() const {
    return kHandOverAhead;
}

// The queue empties when the device takes the last buffer; two more periods let that buffer play
// out before the device may be closed.
void AudioDevice::drain() {
    if (!undrained_) return;
    undrained_ = false;
    for (int poll = 0; poll < kDrainPolls && SDL_GetQueuedAudioSize(device_) > 0; ++poll)
        std::this_thread::sleep_for(kPeriod);
    std::this_thread::sleep_for(2 * kPeriod);
}

std::uint64_t AudioDevice::framesTaken() const {
    SDL_LockAudioDevice(device_);
    const std::uint64_t taken =
        framesQueued_ - SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
    SDL_UnlockAudioDevice(device_);
    return taken;
}

}  // namespace schul
