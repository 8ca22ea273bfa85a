// The wait for a key on a terminal a program holds, written once for the native edges over the
// small steps each gives: the picture brought up to date first, what happened to the terminal
// meanwhile taken in, keys taken only while the screen can be seen, a deadline on the steady
// clock that passes all the same, and the end when the terminal is gone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace schul {

// How long a wait may last: not at all (a poll), until a key comes, or until the deadline too.
enum class KeyWait { none, forever, until };

// The steps an edge gives. The order in which they run is nextKey's alone.
class KeyWaitSteps {
public:
    virtual ~KeyWaitSteps() = default;

    // The terminal brought to show the model; with `whole` everything is painted again.
    virtual void showPicture(bool whole) = 0;
    // What happened to the terminal since the last look, taken in: a resize, and on POSIX a stop
    // and resume (which takes the terminal back). Whether it has to be painted whole.
    virtual bool takeInChanges() = 0;
    // The terminal is smaller than the screen and shows the size notice: keys wait there.
    virtual bool tooSmall() const = 0;
    // A key that can be had without waiting.
    virtual std::optional<std::string> takeKey() = 0;
    // The terminal is gone (hung up, closed, reading failed), and the end that follows.
    virtual bool inputLost() const = 0;
    [[noreturn]] virtual void endOnLostInput() = 0;
    // Sleeps, without using the CPU, until a change comes, input waits (when `forKeys`), or
    // `limitMs` have passed (-1: no limit).
    virtual void sleep(bool forKeys, int limitMs) = 0;
    // The steady clock, in milliseconds, that the deadline is on.
    virtual std::int64_t now() = 0;
};

// The longest single sleep: a deadline further off is slept towards in steps of this.
inline constexpr std::int64_t kLongestSleepMs = 24LL * 3600 * 1000;

// The oldest waiting key, waiting as `wait` says; nothing when a poll found none or the deadline
// came first.
std::optional<std::string> nextKey(KeyWaitSteps& steps, KeyWait wait, std::int64_t deadline = 0);

}  // namespace schul
