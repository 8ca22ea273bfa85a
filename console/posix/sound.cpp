// The tone player on POSIX systems.
#include "sound.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>

#include "audio_device.h"

namespace schul {
namespace {

bool sessionIsRemote() {
    const char* ssh = std::getenv("SSH_CONNECTION");
    return ssh != nullptr && *ssh != '\0';
}

// Runs `make` with every asynchronous signal blocked, so that the threads it starts (the tone
// thread, and the audio libraries' threads that one starts) take none of them: those signals
// belong to the terminal, handled on the main thread.
template <typename Make>
auto withSignalsBlocked(Make make) {
    sigset_t blocked, previous;
    sigfillset(&blocked);
    for (int synchronous : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
        sigdelset(&blocked, synchronous);
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    auto made = make();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return made;
}

}  // namespace

std::unique_ptr<TonePlayer> openTonePlayer(const char* setting, BellWriter bell) {
    BackendOpener backend = backendFor(setting ? setting : "", std::move(bell), sessionIsRemote(),
                                       [] { return AudioDevice::open(); });
    return withSignalsBlocked([&] { return std::make_unique<TonePlayer>(std::move(backend)); });
}

}  // namespace schul
