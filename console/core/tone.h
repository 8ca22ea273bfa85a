// The tone player: the PC beep, queued, played on a thread of its own through the audio device,
// the terminal bell, or not at all.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace schul {

// The length of one tone: 144 x 2048 / 1193180 s.
inline constexpr double kToneSeconds = 144.0 * 2048.0 / 1193180.0;
inline constexpr double kToneHz = 1193180.0 / 1492.0;
inline constexpr int kMaxWaitingTones = 32;
inline constexpr std::chrono::nanoseconds kToneLength{
    static_cast<long long>(kToneSeconds * 1e9 + 0.5)};
// An audio device is kept open this long after its last tone, so that beeps in quick succession
// do not each pay for opening it; then it is closed, and nothing wakes while the program waits.
inline constexpr std::chrono::nanoseconds kDeviceIdleBeforeClose = std::chrono::milliseconds(250);

// How one tone sounds. The player does the timing: it hands each tone over when it is due, and
// a tone lasts the player's tone length.
class ToneBackend {
public:
    virtual ~ToneBackend() = default;
    // Starts one tone, right after the one before it if that is still sounding; returns at once.
    virtual void playTone() = 0;
    // How long before its start a tone is to be handed over, so that a device that buffers plays
    // it right after the tone before it, without a gap.
    virtual std::chrono::nanoseconds handOverAhead() const { return {}; }
    // Called once the last tone's time is up: returns when the device has sounded all of it.
    virtual void drain() {}
    // The backend holds a device that works while open (an audio device streams silence): it is
    // closed as soon as it falls idle. One that holds nothing stays, so that no thread wakes
    // while the program waits.
    virtual bool holdsDevice() const { return false; }
};

// Writes one BEL to the terminal, under the terminal's output lock.
using BellWriter = std::function<void()>;

// Makes the backend. It runs on the tone thread, so a slow device does not hold up the program;
// tones queued meanwhile sound once it has returned.
using BackendOpener = std::function<std::unique_ptr<ToneBackend>()>;

// The backend for a SCHULPROG_SOUND value: "audio" (the audio device `audio` opens, the bell
// when none opens), "bell", "off" (an empty opener: no tones at all), and anything else as
// "auto": the audio device unless `remote`, falling back to the bell when no device opens.
BackendOpener backendFor(std::string_view setting, BellWriter bell, bool remote,
                         BackendOpener audio);

class TonePlayer {
public:
    // A player over the given backend, played on a thread of its own; an empty opener makes a
    // player that plays nothing and never waits. Tones last `toneLength`; a backend that holds a
    // device is drained and closed when idle for `idleBeforeClose` after its last tone, and
    // opened again for the next tone.
    explicit TonePlayer(BackendOpener open, std::chrono::nanoseconds toneLength = kToneLength,
                        std::chrono::nanoseconds idleBeforeClose = kDeviceIdleBeforeClose);
    ~TonePlayer();  // lets waiting tones finish, then joins the thread
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Queues one tone; waits only while 32 tones wait. A tone handed to the backend no longer
    // waits.
    void beep();
    // Returns when every queued tone has sounded (at once with an empty opener).
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace schul
