// The tone player on POSIX systems: what the audio device plays (captured by SDL's disk driver),
// and SDL loaded only when a device opens, silently.
#include "audio_device.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound.h"

namespace schul {
namespace {

using namespace std::chrono_literals;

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

// An audio driver that always opens, writing what it plays to a file.
void useDiskDevice(ScopedEnv& env, const std::string& file) {
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", file.c_str());
}

// ---- Opening the device ----

// A device opens where its driver does, and says nothing either way: the disk driver announces
// itself through SDL's log; ALSA reports an unknown device on standard error by itself.
TEST(AudioDevice, OpensWhereTheDriverDoesAndWritesNothingToTheTerminal) {
    enum class Opens { yes, no, either };
    const struct {
        const char* driver;
        const char* device;
        Opens opens;
    } cases[] = {{"disk", nullptr, Opens::yes},
                 {"schul-no-such-driver", nullptr, Opens::no},
                 {"alsa", "schul-no-such-pcm", Opens::either}};
    const std::string file = tempFile("quiet.raw");
    for (const auto& c : cases) {
        ScopedEnv env;
        env.set("SDL_AUDIODRIVER", c.driver);
        env.set("SDL_DISKAUDIOFILE", file.c_str());
        env.set("AUDIODEV", c.device);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool opened = AudioDevice::open() != nullptr;
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out + err, "") << "driver " << c.driver;
        if (c.opens != Opens::either) {
            EXPECT_EQ(opened, c.opens == Opens::yes) << "driver " << c.driver;
        }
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
