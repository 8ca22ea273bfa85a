// The audio device tone backend over SDL's audio queue, with SDL loaded at run time.
#include "audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <thread>

namespace schul {

// The SDL functions the device uses, resolved from the library when it is opened. Programs that
// never sound a tone through the device never load SDL nor the sound, display and message-bus
// libraries it pulls in: that keeps start-up short and a waiting program small.
class SdlLibrary {
public:
    // nullptr when the library is missing or lacks one of the functions.
    static std::unique_ptr<const SdlLibrary> load(const char* file);
    ~SdlLibrary() { dlclose(handle_); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    decltype(&SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_SetHintWithPriority) setHintWithPriority = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&SDL_QueueAudio) queueAudio = nullptr;
    decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize = nullptr;

private:
    explicit SdlLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

namespace {

// Looks up functions by name, remembering whether any was missing.
struct FunctionFinder {
    void* library;
    bool allFound = true;

    template <typename Function>
    void operator()(Function& slot, const char* name) {
        slot = reinterpret_cast<Function>(dlsym(library, name));
        allFound = allFound && slot != nullptr;
    }
};

}  // namespace

// The library stays loaded once loaded: SDL leaves threads and handlers behind in the libraries
// it loads itself, and the device, opened anew after every idle spell, then needs no second load.
std::unique_ptr<const SdlLibrary> SdlLibrary::load(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) return nullptr;
    std::unique_ptr<SdlLibrary> sdl(new SdlLibrary(handle));
    FunctionFinder find{handle};
    find(sdl->logSetOutputFunction, "SDL_LogSetOutputFunction");
    find(sdl->setHint, "SDL_SetHint");
    find(sdl->setHintWithPriority, "SDL_SetHintWithPriority");
    find(sdl->initSubSystem, "SDL_InitSubSystem");
    find(sdl->quitSubSystem, "SDL_QuitSubSystem");
    find(sdl->tlsCleanup, "SDL_TLSCleanup");
    find(sdl->openAudioDevice, "SDL_OpenAudioDevice");
    find(sdl->closeAudioDevice, "SDL_CloseAudioDevice");
    find(sdl->pauseAudioDevice, "SDL_PauseAudioDevice");
    find(sdl->lockAudioDevice, "SDL_LockAudioDevice");
    find(sdl->unlockAudioDevice, "SDL_UnlockAudioDevice");
    find(sdl->queueAudio, "SDL_QueueAudio");
    find(sdl->getQueuedAudioSize, "SDL_GetQueuedAudioSize");
    if (!find.allFound) return nullptr;
    return sdl;
}

namespace {

constexpr std::chrono::milliseconds kPeriod{1000 * kAudioPeriodFrames / kAudioRate};
// A tone is queued this long before the one before it runs out, so the device never starves
// between queued tones even when the tone thread wakes late.
constexpr auto kHandOverAhead = 5 * kPeriod;
constexpr int kDrainPolls = 50;  // at most one second of waiting for a device that hangs

void discardSdlLog(void*, int, SDL_LogPriority, const char*) {}
void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL's own messages are dropped through its log hook. ALSA writes its errors (no card, unknown
// PCM) straight to standard error unless given a handler; SDL offers no way to set one, so it is
// set here on the same library SDL uses. The library stays loaded so the handler stays in force.
void quietAudioLibraries(const SdlLibrary& sdl) {
    sdl.logSetOutputFunction(discardSdlLog, nullptr);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(discardAlsaError);
    }
}

// The device's number, or 0 when none opens.
SDL_AudioDeviceID openDefaultDevice(const SdlLibrary& sdl) {
    quietAudioLibraries(sdl);
    // The terminal owns SIGINT and SIGTERM.
    sdl.setHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    sdl.setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "schulprog");
    if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kAudioPeriodFrames;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts for the hardware, and the stream is exactly as asked.
    const SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) sdl.quitSubSystem(SDL_INIT_AUDIO);
    return device;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(const char* library) {
    std::unique_ptr<const SdlLibrary> sdl = SdlLibrary::load(library);
    if (!sdl) return nullptr;
    const SDL_AudioDeviceID device = openDefaultDevice(*sdl);
    // The drivers tried and refused leave their messages in this thread's SDL storage, which SDL
    // frees only for threads of its own.
    sdl->tlsCleanup();
    if (device == 0) return nullptr;
    sdl->pauseAudioDevice(device, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(sdl), device));
}

AudioDevice::AudioDevice(std::unique_ptr<const SdlLibrary> sdl, std::uint32_t device)
    : sdl_(std::move(sdl)), device_(device) {}

AudioDevice::~AudioDevice() {
    sdl_->closeAudioDevice(device_);
    sdl_->quitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::playTone() {
    wave_.nextTone(samples_);
    // Under the device's lock, so that framesTaken sees the queue and the count together.
    sdl_->lockAudioDevice(device_);
    sdl_->queueAudio(device_, samples_.data(),
                     static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
    framesQueued_ += samples_.size();
    sdl_->unlockAudioDevice(device_);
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
    for (int poll = 0; poll < kDrainPolls && sdl_->getQueuedAudioSize(device_) > 0; ++poll)
        std::this_thread::sleep_for(kPeriod);
    std::this_thread::sleep_for(2 * kPeriod);
}

std::uint64_t AudioDevice::framesTaken() const {
    sdl_->lockAudioDevice(device_);
    const std::uint64_t taken =
        framesQueued_ - sdl_->getQueuedAudioSize(device_) / sizeof(std::int16_t);
    sdl_->unlockAudioDevice(device_);
    return taken;
}

}  // namespace schul
