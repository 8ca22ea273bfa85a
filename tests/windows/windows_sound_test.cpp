// Sound in Windows: SCHULPROG_SOUND's choice plays queued tones and finishes them in their time,
// whether the audio device opens or not (under wine it may not).
#include <gtest/gtest.h>

#include <chrono>

#include "sound.h"

namespace schul {
namespace {

using Clock = std::chrono::steady_clock;

TEST(WindowsSound, EverySettingPlaysTheQueuedTonesInTheirTime) {
    const struct {
        const char* setting;
        bool timed;  // "off" plays nothing and never waits
    } cases[] = {{"bell", true}, {"audio", true}, {"auto", true}, {nullptr, true}, {"off", false}};
    for (const auto& c : cases) {
        Beeper beeper;
        auto player = openTonePlayer(c.setting, beeper);
        const auto start = Clock::now();
        player->beep();
        player->beep();
        player->finish();
        const auto took = Clock::now() - start;
        const char* name = c.setting ? c.setting : "(not set)";
        if (c.timed)
            EXPECT_GE(took, 2 * kToneLength - std::chrono::milliseconds(5)) << name;
        else
            EXPECT_LT(took, kToneLength) << name;
    }
}

}  // namespace
}  // namespace schul
