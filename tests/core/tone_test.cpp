// The tone player: the choice of backend, the queue and its timing, and the bell.
#include "tone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace schul {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// ---- Which backend a setting gives ----

// The audio device as a stand-in that knows itself, and an opener that gives one or none.
struct FakeDevice : ToneBackend {
    void playTone() override {}
    bool holdsDevice() const override { return true; }
};
BackendOpener deviceThatOpens(bool opens) {
    return [opens]() -> std::unique_ptr<ToneBackend> {
        if (!opens) return nullptr;
        return std::make_unique<FakeDevice>();
    };
}

enum class Sound { none, audio, bell, silent };

const char* name(Sound sound) {
    static const char* const names[] = {"none", "audio", "bell", "silent"};
    return names[static_cast<int>(sound)];
}

Sound soundOf(const BackendOpener& open, int& bells) {
    if (!open) return Sound::none;
    std::unique_ptr<ToneBackend> backend = open();
    if (dynamic_cast<FakeDevice*>(backend.get())) return Sound::audio;
    const int before = bells;
    backend->playTone();
    return bells > before ? Sound::bell : Sound::silent;
}

TEST(ToneChoice, SettingRemoteSessionAndDeviceDecideTheBackend) {
    const struct {
        const char* setting;
        bool remote;
        bool deviceOpens;
        Sound expected;
    } cases[] = {
        {"audio", false, true, Sound::audio}, {"audio", true, true, Sound::audio},
        {"audio", false, false, Sound::bell}, {"audio", true, false, Sound::bell},
        {"bell", false, true, Sound::bell},   {"off", false, true, Sound::none},
        {"auto", false, true, Sound::audio},  {"", false, true, Sound::audio},
        {"auto", true, true, Sound::bell},    {"auto", false, false, Sound::bell},
        {"loud", false, false, Sound::bell},
    };
    for (const auto& c : cases) {
        int bells = 0;
        const Sound got =
            soundOf(backendFor(
                        c.setting, [&bells] { ++bells; }, c.remote, deviceThatOpens(c.deviceOpens)),
                    bells);
        EXPECT_STREQ(name(got), name(c.expected))
            << "setting \"" << c.setting << "\" remote " << c.remote << " device " << c.deviceOpens;
    }
}

// A player for a setting, as a platform opens one, on a machine without an audio device.
std::unique_ptr<TonePlayer> playerFor(const char* setting, BellWriter bell) {
    return std::make_unique<TonePlayer>(
        backendFor(setting, std::move(bell), false, deviceThatOpens(false)));
}

// ---- The queue ----

// A backend that counts its tones and drains, made by an opener that waits until the test lets it
// finish: until then the player can take no tone.
struct GatedBackend {
    std::promise<void> release;
    std::shared_future<void> opened = release.get_future().share();
    std::atomic<int> played = 0;
    std::atomic<int> drained = 0;  // tones played when the player last drained the backend
    bool released = false;

    BackendOpener opener() {
        return [this]() -> std::unique_ptr<ToneBackend> {
            opened.wait();
            return std::make_unique<Counting>(played, drained);
        };
    }
    void open() {
        if (!released) release.set_value();
        released = true;
    }

    struct Counting : ToneBackend {
        Counting(std::atomic<int>& played, std::atomic<int>& drained)
            : played(played), drained(drained) {}
        void playTone() override { ++played; }
        void drain() override { drained = played.load(); }
        std::atomic<int>& played;
        std::atomic<int>& drained;
    };
};

// Opens the gate when the test leaves early, so that no beep stays blocked.
struct OpenOnExit {
    GatedBackend& gate;
    ~OpenOnExit() { gate.open(); }
};

TEST(ToneQueue, ThirtyThirdBeepWaitsUntilAToneHasBeenTaken) {
    GatedBackend gate;
    TonePlayer player(gate.opener(), 1ms);
    OpenOnExit guard{gate};

    auto first32 = std::async(std::launch::async, [&] {
        for (int i = 0; i < kMaxWaitingTones; ++i) player.beep();
    });
    ASSERT_EQ(first32.wait_for(10s), std::future_status::ready) << "a beep waited with room left";
    auto thirtyThird = std::async(std::launch::async, [&] { player.beep(); });
    EXPECT_EQ(thirtyThird.wait_for(100ms), std::future_status::timeout)
        << "the 33rd beep returned while 32 tones waited";

    gate.open();
    ASSERT_EQ(thirtyThird.wait_for(10s), std::future_status::ready);
    player.finish();
    EXPECT_EQ(gate.played, kMaxWaitingTones + 1);
    EXPECT_EQ(gate.drained, kMaxWaitingTones + 1) << "finish returned before the device drained";
}

// A device is drained and closed once idle, and opened again for the next tone; a backend that
// holds nothing (the bell) stays, so that the tone thread sleeps without a timeout while the
// program waits.
TEST(ToneQueue, AnIdleDeviceIsClosedAndOpenedAgainForTheNextTone) {
    struct Counted : ToneBackend {
        std::atomic<int>& alive;
        std::atomic<int>& drainedAtClose;
        const bool device;
        int drains = 0;
        Counted(std::atomic<int>& a, std::atomic<int>& d, bool holds)
            : alive(a), drainedAtClose(d), device(holds) {
            ++alive;
        }
        ~Counted() override {
            drainedAtClose = drains;
            --alive;
        }
        void playTone() override {}
        void drain() override { ++drains; }
        bool holdsDevice() const override { return device; }
    };
    for (const bool holdsDevice : {true, false}) {
        SCOPED_TRACE(holdsDevice ? "a device" : "nothing held");
        std::atomic<int> opened = 0, alive = 0, drainedAtClose = -1;
        TonePlayer player(
            [&]() -> std::unique_ptr<ToneBackend> {
                ++opened;
                return std::make_unique<Counted>(alive, drainedAtClose, holdsDevice);
            },
            1ms, 20ms);
        EXPECT_EQ(opened, 0) << "opened before the first tone";
        player.beep();
        player.beep();
        player.finish();
        EXPECT_EQ(opened, 1);
        const auto deadline = Clock::now() + (holdsDevice ? 10s : 200ms);
        while (alive > 0 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
        EXPECT_EQ(alive, holdsDevice ? 0 : 1);
        if (holdsDevice) {
            EXPECT_GE(drainedAtClose, 1) << "closed before it had sounded all";
        }
        player.beep();
        player.finish();
        EXPECT_EQ(opened, holdsDevice ? 2 : 1);
    }
}

TEST(ToneQueue, SoundOffNeverWaits) {
    int bells = 0;
    const auto player = playerFor("off", [&bells] { ++bells; });
    auto beeps = std::async(std::launch::async, [&] {
        for (int i = 0; i < 2 * kMaxWaitingTones; ++i) player->beep();
        player->finish();
    });
    ASSERT_EQ(beeps.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(bells, 0);
}

// ---- The bell ----

TEST(ToneBell, OneBelPerToneOneToneLengthApartAndAllSoundBeforeTheEnd) {
    std::mutex mutex;
    std::vector<Clock::time_point> bells;
    const Clock::time_point start = Clock::now();
    {
        const auto player = playerFor("bell", [&] {
            std::lock_guard lock(mutex);
            bells.push_back(Clock::now());
        });
        for (int i = 0; i < 3; ++i) player->beep();
    }
    const auto elapsed = Clock::now() - start;

    ASSERT_EQ(bells.size(), 3u);
    for (std::size_t i = 1; i < bells.size(); ++i)
        EXPECT_GE(bells[i] - bells[i - 1], 0.9 * kToneLength)
            << "between BEL " << i - 1 << " and " << i;
    EXPECT_GE(elapsed, 3 * kToneLength - 1ms);
}

}  // namespace
}  // namespace schul
