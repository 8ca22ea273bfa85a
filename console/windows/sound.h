// The tone player in Windows: SCHULPROG_SOUND's choice over the audio device (waveOut, fed the
// shared square wave) and the speaker's Beep, which sounds on a thread of its own.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "tone.h"

namespace schul {

// Beep(800, 247) calls on a thread of their own, one for each ring, one after the other: Beep
// returns only when its tone is over (or at once, where the system has no speaker to wait for).
class Beeper {
public:
    Beeper();
    ~Beeper();  // lets the rings asked for sound, then joins the thread
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    void ring();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable rung_;
    int waiting_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// `setting` is SCHULPROG_SOUND's value, or nullptr when it is not set; a session with
// SSH_CONNECTION counts as remote. The bell is `beeper`'s ring; it outlives the player.
std::unique_ptr<TonePlayer> openTonePlayer(const char* setting, Beeper& beeper);

}  // namespace schul
