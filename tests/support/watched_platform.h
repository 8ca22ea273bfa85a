// The headless console with a pupil in front of it, for the training programs' tests: each time
// the program waits for a key and the typed keys are used up, the pupil looks at the screen and
// may type more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "headless.h"

namespace schul::test {

class WatchedPlatform : public HeadlessPlatform {
public:
    std::function<void(WatchedPlatform&)> pupil;
    int waitsWithDeadline = 0;
    std::vector<std::int64_t> wokeAt;  // the steady clock at each deadline wake-up

    std::string waitForKey() override {
        look();
        return HeadlessPlatform::waitForKey();
    }
    std::optional<std::string> waitForKeyUntil(std::int64_t deadline) override {
        ++waitsWithDeadline;
        look();
        std::optional<std::string> key = HeadlessPlatform::waitForKeyUntil(deadline);
        if (!key) wokeAt.push_back(nowMs);
        return key;
    }

private:
    void look() {
        if (keys.empty() && pupil) pupil(*this);
    }
};

}  // namespace schul::test
