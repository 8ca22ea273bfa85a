// The wait for a key: the picture first, changes, keys while visible, the deadline, a lost
// terminal.
#include "key_wait.h"

#include <algorithm>

namespace schul {

// Keys wait in the terminal while it is too small to show the screen; a deadline passes all the
// same.
std::optional<std::string> nextKey(KeyWaitSteps& steps, KeyWait wait, std::int64_t deadline) {
    steps.showPicture(false);
    for (;;) {
        if (steps.takeInChanges()) steps.showPicture(true);
        const bool visible = !steps.tooSmall();
        if (visible) {
            if (auto key = steps.takeKey()) return key;
        }
        if (steps.inputLost()) steps.endOnLostInput();
        if (wait == KeyWait::none) return std::nullopt;
        int limitMs = -1;
        if (wait == KeyWait::until) {
            const std::int64_t left = deadline - steps.now();
            if (left <= 0) return std::nullopt;
            limitMs = static_cast<int>(std::min(left, kLongestSleepMs));
        }
        steps.sleep(visible, limitMs);
        if (steps.inputLost()) steps.endOnLostInput();
    }
}

}  // namespace schul
