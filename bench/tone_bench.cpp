// The tone player's costs: the time from beep to the start of the tone, what the audio backend
// adds to start-up and to resident memory, and the CPU an idle player uses.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "audio_device.h"
#include "sound.h"
#include "tone.h"

namespace schul {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where the audio backend goes: SDL's disk driver into /dev/null (a device that always opens,
// paced like a sound card), the system's own device, or a driver that never opens.
enum Device { disk, system, none };

void selectDevice(int device) {
    unsetenv("SDL_AUDIODRIVER");
    if (device == disk) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    } else if (device == none) {
        setenv("SDL_AUDIODRIVER", "schul-no-such-driver", 1);
    }
}

const char* deviceName(int device) {
    static const char* const names[] = {"disk", "system", "none"};
    return names[device];
}

double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A player on the audio device that lets the benchmark see the device.
struct AudioPlayer {
    std::atomic<AudioDevice*> device = nullptr;
    std::atomic<bool> opened = false;
    TonePlayer player{[this]() -> std::unique_ptr<ToneBackend> {
        auto audio = AudioDevice::open();
        device = audio.get();
        opened = true;
        if (!audio) return std::make_unique<ToneBackendStub>();
        return audio;
    }};

    struct ToneBackendStub : ToneBackend {
        void playTone() override {}
    };
    // The player opens its device for the first tone.
    void waitUntilOpen() {
        player.beep();
        while (!opened) std::this_thread::sleep_for(1ms);
    }
};

// Resident memory first, before the other benchmarks have loaded anything. Each figure is the
// process's resident size while the player of that kind is alive.
void residentMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.counters["0_base_KiB"] = residentKiB();
        {
            const auto off = openTonePlayer("off", [] {});
            state.counters["1_off_KiB"] = residentKiB();
        }
        {
            const auto bell = openTonePlayer("bell", [] {});
            bell->beep();
            bell->finish();
            state.counters["2_bell_KiB"] = residentKiB();
        }
        for (int device : {none, disk}) {
            selectDevice(device);
            AudioPlayer audio;
            audio.waitUntilOpen();
            state.counters[std::string("3_audio_") + deviceName(device) + "_KiB"] = residentKiB();
        }
        state.counters["4_after_KiB"] = residentKiB();
    }
}
BENCHMARK(residentMemory)->Iterations(1);

// Constructing the player, the part on the way to the first screen. The device opens on the
// tone thread; `open_ms` is how long that takes there, until the player could sound a tone.
void constructPlayer(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    selectDevice(static_cast<int>(state.range(1)));
    static const char* const settings[] = {"off", "bell", "audio"};
    state.SetLabel(std::string(settings[kind]) +
                   (kind == 2 ? std::string(" device ") + deviceName(state.range(1)) : ""));
    double openSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (kind == 2) {
            auto audio = std::make_unique<AudioPlayer>();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            audio->waitUntilOpen();
            openSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        } else {
            const auto player = openTonePlayer(settings[kind], [] {});
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    if (kind == 2) state.counters["open_ms"] = 1000 * openSeconds / state.iterations();
}
BENCHMARK(constructPlayer)
    ->Args({0, disk})
    ->Args({1, disk})
    ->Args({2, disk})
    ->Args({2, none})
    ->Args({2, system})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

// From beep to the moment the device takes the tone's first samples (the device's own output
// buffer comes on top of that on real hardware).
void beepToToneStart(benchmark::State& state) {
    const int device = static_cast<int>(state.range(0));
    selectDevice(device);
    state.SetLabel(deviceName(device));
    AudioPlayer audio;
    audio.waitUntilOpen();
    AudioDevice* const sound = audio.device;
    if (!sound) {
        state.SkipWithError("no audio device opens");
        return;
    }
    for (auto _ : state) {
        const std::uint64_t before = sound->framesTaken();
        const auto start = Clock::now();
        audio.player.beep();
        while (sound->framesTaken() == before) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        audio.player.finish();
    }
}
BENCHMARK(beepToToneStart)
    ->Arg(disk)
    ->Arg(system)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Process CPU while a player sits idle for a second: the tone thread sleeps on the empty queue,
// an open audio device keeps its stream of silence running.
void idleCpu(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    selectDevice(disk);
    state.SetLabel(kind == 0 ? "bell" : "audio device disk");
    for (auto _ : state) {
        std::unique_ptr<TonePlayer> bell;
        std::unique_ptr<AudioPlayer> audio;
        if (kind == 0) {
            bell = openTonePlayer("bell", [] {});
            bell->beep();
            bell->finish();
        } else {
            audio = std::make_unique<AudioPlayer>();
            audio->waitUntilOpen();
            audio->player.beep();
            audio->player.finish();
        }
        const double before = cpuSeconds();
        std::this_thread::sleep_for(1s);
        state.counters["cpu_percent"] = 100 * (cpuSeconds() - before);
    }
}
BENCHMARK(idleCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace schul

BENCHMARK_MAIN();
