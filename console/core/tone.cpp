// The tone player: a thread that plays the tone queue one tone after the other, and the choice of
// how a tone sounds.
#include "tone.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace schul {
namespace {

using Clock = std::chrono::steady_clock;

class BellBackend : public ToneBackend {
public:
    explicit BellBackend(BellWriter bell) : bell_(std::move(bell)) {}
    void playTone() override {
        if (bell_) bell_();
    }

private:
    BellWriter bell_;
};

// Tones that keep their time but make no sound.
class SilentBackend : public ToneBackend {
public:
    void playTone() override {}
};

// The audio device, or the fallback when none opens. A device that failed to open once is not
// tried again: the player opens its backend anew after every idle spell.
BackendOpener audioOr(BackendOpener audio, BackendOpener fallback) {
    auto failed = std::make_shared<bool>(false);
    return [audio = std::move(audio), fallback = std::move(fallback),
            failed]() -> std::unique_ptr<ToneBackend> {
        if (!*failed && audio) {
            if (auto device = audio()) return device;
            *failed = true;
        }
        return fallback();
    };
}

}  // namespace

BackendOpener backendFor(std::string_view setting, BellWriter bell, bool remote,
                         BackendOpener audio) {
    BackendOpener bellOpener = [bell] { return std::make_unique<BellBackend>(bell); };
    if (setting == "off") return {};
    if (setting == "bell") return bellOpener;
    // "audio" asks for the device; where none opens, the bell says at least that a tone came.
    if (setting == "audio") return audioOr(std::move(audio), bellOpener);
    if (remote) return bellOpener;
    return audioOr(std::move(audio), bellOpener);
}

struct TonePlayer::State {
    BackendOpener open;
    std::chrono::nanoseconds toneLength;
    // A backend that holds a device is closed this long after its last tone, so that a program
    // waiting for a key has no thread left that wakes up (an open audio device streams silence
    // all the time).
    std::chrono::nanoseconds idleBeforeClose;

    std::mutex mutex;
    std::condition_variable toneQueued;  // to the tone thread: a tone waits, or the player stops
    std::condition_variable toneTaken;   // to beep and finish: a tone was taken or handed over
    int waiting = 0;
    bool handingOver = false;  // the tone thread is in playTone
    bool stopping = false;
    int draining = 0;                      // finish() is using the backend outside the lock
    Clock::time_point soundingUntil{};     // when the last tone handed over ends
    std::unique_ptr<ToneBackend> backend;  // open only while tones come
    std::thread thread;

    void run();
    void waitForWork(std::unique_lock<std::mutex>& lock);
    void openBackend(std::unique_lock<std::mutex>& lock);
    void takeTone(std::unique_lock<std::mutex>& lock);
};

// Sleeps on the queue while it is empty, and on a timed wait while a tone sounds and another
// waits. The backend is opened for the first tone and closed again once it has been idle a while.
void TonePlayer::State::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        waitForWork(lock);
        if (waiting == 0 && stopping) return;
        if (waiting == 0) continue;
        if (!backend) openBackend(lock);
        takeTone(lock);
    }
}

// Returns when a tone waits or the player stops, closing an idle device on the way. While the
// queue is empty and no device is open, the thread sleeps without a timeout.
void TonePlayer::State::waitForWork(std::unique_lock<std::mutex>& lock) {
    const auto work = [this] { return waiting > 0 || stopping; };
    if (!backend || !backend->holdsDevice() || draining > 0) {
        toneQueued.wait(lock, work);
        return;
    }
    if (toneQueued.wait_until(lock, soundingUntil + idleBeforeClose, work)) return;
    std::unique_ptr<ToneBackend> idle = std::move(backend);
    lock.unlock();
    idle->drain();
    idle.reset();
    lock.lock();
}

// Opening may take a while (or fail); tones queued meanwhile sound once it has returned.
void TonePlayer::State::openBackend(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::unique_ptr<ToneBackend> opened = open();
    if (!opened) opened = std::make_unique<SilentBackend>();
    lock.lock();
    backend = std::move(opened);
}

// Waits until the next tone is due and hands it to the backend. A tone is due when the one before
// it ends, less the backend's hand-over time; one queued while all is quiet starts at once.
void TonePlayer::State::takeTone(std::unique_lock<std::mutex>& lock) {
    const Clock::time_point handOver = soundingUntil - backend->handOverAhead();
    while (Clock::now() < handOver) toneQueued.wait_until(lock, handOver);
    --waiting;
    soundingUntil = std::max(Clock::now(), soundingUntil) + toneLength;
    handingOver = true;
    toneTaken.notify_all();
    lock.unlock();
    backend->playTone();
    lock.lock();
    handingOver = false;
    toneTaken.notify_all();
}

TonePlayer::TonePlayer(BackendOpener open, std::chrono::nanoseconds toneLength,
                       std::chrono::nanoseconds idleBeforeClose) {
    if (!open) return;
    state_ = std::make_unique<State>();
    state_->open = std::move(open);
    state_->toneLength = toneLength;
    state_->idleBeforeClose = idleBeforeClose;
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

TonePlayer::~TonePlayer() {
    if (!state_) return;
    finish();
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->toneQueued.notify_one();
    state_->thread.join();
}

void TonePlayer::beep() {
    if (!state_) return;
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.toneTaken.wait(lock, [&s] { return s.waiting < kMaxWaitingTones; });
    if (s.waiting++ == 0) s.toneQueued.notify_one();
}

void TonePlayer::finish() {
    if (!state_) return;
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.waiting > 0 || s.handingOver)
            s.toneTaken.wait(lock);
        else if (Clock::now() < s.soundingUntil)
            s.toneTaken.wait_until(lock, s.soundingUntil);
        else
            break;
    }
    // Nothing is queued and the program's thread is here, so the backend is idle; `draining`
    // keeps the tone thread from closing it meanwhile.
    ToneBackend* backend = s.backend.get();
    if (!backend) return;
    ++s.draining;
    lock.unlock();
    backend->drain();
    lock.lock();
    --s.draining;
    s.toneQueued.notify_one();
}

}  // namespace schul
