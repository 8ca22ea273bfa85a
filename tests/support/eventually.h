// Waiting in a test for something that shows outside the program's output (a file a program
// writes), by looking again every few milliseconds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace schul::test {

// Whether `condition` holds within `timeout`.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace schul::test
