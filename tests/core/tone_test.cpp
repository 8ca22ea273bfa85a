// The tone player: the choice of backend, the queue and its timing, the bell, and what the audio
// device plays (captured by SDL's disk driver).
#include "tone.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_device.h"
#include "sound.h"

namespace schul {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string tempFile(const std::string& name) {
    return testing::TempDir() + "/schul_tone_" + std::to_string(getpid()) + "_" + name;
}

// An audio driver that always opens (writing to a file) and one that never does.
void useDiskDevice(ScopedEnv& env, const std::string& file) {
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", file.c_str());
}
void useNoDevice(ScopedEnv& env) {
    env.set("SDL_AUDIODRIVER", "schul-no-such-driver");
}

// ---- Which backend a setting gives ----

enum class Sound { none, audio, bell, silent };

const char* name(Sound sound) {
    static const char* const names[] = {"none", "audio", "bell", "silent"};
    return names[static_cast<int>(sound)];
}

Sound soundOf(const BackendOpener& open, int& bells) {
    if (!open) return Sound::none;
    std::unique_ptr<ToneBackend> backend = open();
    if (dynamic_cast<AudioDevice*>(backend.get())) return Sound::audio;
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
        {"audio", false, true, Sound::audio},   {"audio", true, true, Sound::audio},
        {"audio", false, false, Sound::silent}, {"bell", false, true, Sound::bell},
        {"off", false, true, Sound::none},      {"auto", false, true, Sound::audio},
        {"", false, true, Sound::audio},        {"auto", true, true, Sound::bell},
        {"auto", false, false, Sound::bell},    {"loud", false, false, Sound::bell},
    };
    const std::string file = tempFile("choice.raw");
    for (const auto& c : cases) {
        ScopedEnv env;
        if (c.deviceOpens)
            useDiskDevice(env, file);
        else
            useNoDevice(env);
        int bells = 0;
        const Sound got = soundOf(
            backendFor(
                c.setting, [&bells] { ++bells; }, c.remote, [] { return AudioDevice::open(); }),
            bells);
        EXPECT_STREQ(name(got), name(c.expected))
            << "setting \"" << c.setting << "\" remote " << c.remote << " device " << c.deviceOpens;
    }
    std::remove(file.c_str());
}

TEST(ToneChoice, OpeningTheDeviceWritesNothingToTheTerminal) {
    // The disk driver announces itself through SDL's log; ALSA reports an unknown device on
    // standard error by itself.
    const struct {
        const char* driver;
        const char* device;
    } cases[] = {{"disk", nullptr}, {"alsa", "schul-no-such-pcm"}};
    const std::string file = tempFile("quiet.raw");
    for (const auto& c : cases) {
        ScopedEnv env;
        env.set("SDL_AUDIODRIVER", c.driver);
        env.set("SDL_DISKAUDIOFILE", file.c_str());
        env.set("AUDIODEV", c.device);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        AudioDevice::open().reset();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out + err, "") << "driver " << c.driver;
    }
    std::remove(file.c_str());
}

// ---- Loading the audio library ----

TEST(ToneLibrary, WithoutAUsableLibraryNoDeviceOpensAndNothingIsPrinted) {
    const char* const libraries[] = {"libschul-no-such-library.so.0", "libm.so.6"};
    const std::string file = tempFile("nolib.raw");
    ScopedEnv env;
    useDiskDevice(env, file);
    for (const char* library : libraries) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool opened = AudioDevice::open(library) != nullptr;
        const std::string output =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened) << library;
        EXPECT_EQ(output, "") << library;
    }
    std::remove(file.c_str());
}

// In a process of its own, which has loaded nothing yet: the programs link no audio library, and
// the device loads it when it opens.
TEST(ToneLibrary, TheLibraryIsLoadedOnlyWhenTheDeviceOpens) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = tempFile("load.raw");
    const auto loaded = [] { return dlopen(kSdlLibrary, RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    EXPECT_EXIT(
        {
            ScopedEnv env;
            useDiskDevice(env, file);
            const bool before = loaded();
            const bool opened = AudioDevice::open() != nullptr;
            std::fprintf(stderr, "loaded before %d, opened %d, loaded after %d\n", before, opened,
                         loaded());
            // This runs in a process of its own (the test is run again there), which names the
            // file after itself: it removes what it made.
            std::remove(file.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "loaded before 0, opened 1, loaded after 1");
    GTEST_FLAG_SET(death_test_style, style);
    std::remove(file.c_str());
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
    const auto player = openTonePlayer("off", [&bells] { ++bells; });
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
        const auto player = openTonePlayer("bell", [&] {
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

// ---- What the audio device plays ----

std::vector<std::int16_t> readSamples(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

// A run of sound between silences: where it starts, how long it lasts, and its frequency from the
// sign changes between its first and its last.
struct SoundRun {
    std::size_t start = 0, frames = 0;
    double hz = 0;
};

std::vector<SoundRun> soundRuns(const std::vector<std::int16_t>& samples) {
    std::vector<SoundRun> runs;
    for (std::size_t i = 0; i < samples.size();) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        SoundRun run{i};
        std::size_t firstChange = 0, lastChange = 0, changes = 0;
        for (; i < samples.size() && samples[i] != 0; ++i) {
            if (i > run.start && (samples[i] > 0) != (samples[i - 1] > 0)) {
                if (changes++ == 0) firstChange = i;
                lastChange = i;
            }
        }
        run.frames = i - run.start;
        if (changes > 1)
            run.hz =
                (changes - 1) / 2.0 * kAudioRate / static_cast<double>(lastChange - firstChange);
        runs.push_back(run);
    }
    return runs;
}

TEST(ToneAudio, SquareWaveOfTheRightPitchAndLengthQueuedTonesBackToBack) {
    ScopedEnv env;
    const std::string file = tempFile("played.raw");
    useDiskDevice(env, file);
    {
        const auto player = openTonePlayer("audio", [] { ADD_FAILURE() << "the bell rang"; });
        player->beep();
        player->finish();
        std::this_thread::sleep_for(50ms);  // silence between the single tone and the pair
        player->beep();
        player->beep();
    }
    const std::vector<SoundRun> runs = soundRuns(readSamples(file));
    std::remove(file.c_str());

    const double toneFrames = kToneSeconds * kAudioRate;
    const double tolerance = 0.005 * kAudioRate;  // 5 ms
    ASSERT_EQ(runs.size(), 2u) << "a single tone, then two queued tones with no gap between";
    const int tones[] = {1, 2};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(runs[i].frames), tones[i] * toneFrames, tolerance)
            << "run " << i << " at frame " << runs[i].start;
        EXPECT_NEAR(runs[i].hz, kToneHz, 0.005 * kToneHz) << "run " << i;
    }
}

}  // namespace
}  // namespace schul
