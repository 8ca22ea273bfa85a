// The tone player: the PC beep, queued, played on a thread of its own through the audio device,
// the terminal bell, or not at all.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace schul {

// The length of one tone: 144 x 2048 / 1193180 s.
inline constexpr double kToneSeconds = 144.0 * 2048.0 / 1193180.0;
inline constexpr double kToneHz = 1193180.0 / 1492.0;
inline constexpr int kMaxWaitingTones = 32;

// How one tone sounds. `playTone` starts it and returns once it has been handed over; the player
// does the timing.
class ToneBackend {
public:
    virtual ~ToneBackend() = default;
    virtual void playTone() = 0;
};

// Writes one BEL to the terminal, under the terminal's output lock.
using BellWriter = std::function<void()>;

class TonePlayer {
public:
    // `setting` is SCHULPROG_SOUND's value: "audio", "bell", "off" or "auto"/unset.
    TonePlayer(std::string_view setting, BellWriter bell);
    ~TonePlayer();  // lets waiting tones finish, then joins the thread
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    void beep();    // queues one tone; waits only while 32 tones wait
    void finish();  // returns when every queued tone has sounded

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace schul
