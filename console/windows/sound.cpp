// The tone player in Windows: the waveOut device as a tone backend, and the Beep thread.
#include "sound.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <chrono>
#include <cstdlib>
#include <list>
#include <vector>

#include "square_wave.h"

namespace schul {
namespace {

constexpr int kAudioRate = 48000;
constexpr DWORD kBeepHz = 800, kBeepMs = 247;
// A tone is queued this long before the one before it runs out, so that the device never runs
// dry between tones even when the tone thread wakes late.
constexpr std::chrono::milliseconds kHandOverAhead{100};
constexpr std::chrono::milliseconds kDrainPoll{10};
constexpr int kDrainPolls = 100;  // at most a second of waiting for a device that hangs

// The default output device, fed one buffer per tone. Buffers are queued in order, so tones
// handed over ahead follow one another without a gap.
class WaveOutDevice : public ToneBackend {
public:
    static std::unique_ptr<WaveOutDevice> open() {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = kAudioRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = kAudioRate * 2;
        HWAVEOUT device = nullptr;
        if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
            return nullptr;
        return std::unique_ptr<WaveOutDevice>(new WaveOutDevice(device));
    }

    ~WaveOutDevice() override {
        waveOutReset(device_);
        releaseDone(true);
        waveOutClose(device_);
    }

    void playTone() override {
        releaseDone(false);
        Buffer& buffer = buffers_.emplace_back();
        wave_.nextTone(buffer.samples);
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
        buffer.header.dwBufferLength =
            static_cast<DWORD>(buffer.samples.size() * sizeof(std::int16_t));
        if (waveOutPrepareHeader(device_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
            waveOutWrite(device_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR));
            buffers_.pop_back();
        }
    }

    std::chrono::nanoseconds handOverAhead() const override { return kHandOverAhead; }

    void drain() override {
        for (int poll = 0; poll < kDrainPolls && !allDone(); ++poll)
            std::this_thread::sleep_for(kDrainPoll);
        releaseDone(false);
    }

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<std::int16_t> samples;
    };

    explicit WaveOutDevice(HWAVEOUT device) : device_(device) {}

    bool allDone() const {
        for (const Buffer& buffer : buffers_)
            if (!(buffer.header.dwFlags & WHDR_DONE)) return false;
        return true;
    }

    // Buffers the device has played are given back (all of them after a reset).
    void releaseDone(bool all) {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (!all && !(it->header.dwFlags & WHDR_DONE)) {
                ++it;
                continue;
            }
            waveOutUnprepareHeader(device_, &it->header, sizeof(WAVEHDR));
            it = buffers_.erase(it);
        }
    }

    HWAVEOUT device_;
    SquareWave wave_{kAudioRate};
    std::list<Buffer> buffers_;  // the device holds their addresses while it plays them
};

bool sessionIsRemote() {
    const char* ssh = std::getenv("SSH_CONNECTION");
    return ssh != nullptr && *ssh != '\0';
}

}  // namespace

Beeper::Beeper() : thread_([this] { run(); }) {}

Beeper::~Beeper() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    rung_.notify_one();
    thread_.join();
}

void Beeper::ring() {
    {
        std::lock_guard lock(mutex_);
        ++waiting_;
    }
    rung_.notify_one();
}

void Beeper::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        rung_.wait(lock, [this] { return waiting_ > 0 || stopping_; });
        if (waiting_ == 0) return;
        --waiting_;
        lock.unlock();
        Beep(kBeepHz, kBeepMs);
        lock.lock();
    }
}

std::unique_ptr<TonePlayer> openTonePlayer(const char* setting, Beeper& beeper) {
    BackendOpener backend = backendFor(
        setting ? setting : "", [&beeper] { beeper.ring(); }, sessionIsRemote(),
        [] { return WaveOutDevice::open(); });
    return std::make_unique<TonePlayer>(std::move(backend));
}

}  // namespace schul
