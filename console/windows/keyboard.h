// The keyboard in the Windows console: the console's input buffer read one record at a time, no
// further than the record of the key being taken, and waiting without using the CPU.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace schul {

class Keyboard {
public:
    explicit Keyboard(HANDLE input) : input_(input) {}

    // The next key, if one waits: the records before it that are no key (key releases,
    // modifiers alone, focus, menu, mouse and size events) are taken with it, the records after
    // it stay in the buffer for whoever reads next. A record that stands for a key repeated
    // gives that key as often.
    std::optional<std::string> take();

    // Waits, without using the CPU, until a record waits (when `forKeys`), or for a short while
    // (when not: the window is too small to show the screen, and the keys wait); at most
    // `limitMs` either way.
    void wait(bool forKeys, DWORD limitMs = INFINITE);

    // The console is gone: reading failed.
    bool lost() const { return lost_; }

private:
    const HANDLE input_;
    std::string repeated_;
    int repeats_ = 0;
    bool lost_ = false;
};

}  // namespace schul
