// The browser platform: the screen shown in the page's terminal, keys from the page's keyboard
// events, tones through Web Audio, and the page's programs run inside the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_programs.h"
#include "platform.h"
#include "screen.h"
#include "shown_screen.h"
#include "square_wave.h"

namespace schul {

class WebPlatform : public Platform {
public:
    explicit WebPlatform(PagePrograms& programs) : programs_(programs) {}

    // Runs the program of file `file` (and whatever replaces it) to its end, then shows the
    // screen it left with the cursor at its place; gives the status it ended with.
    int runSession(std::string_view file);

    ScreenModel& screen() override { return model_; }
    std::string pollKey() override;
    std::string waitForKey() override;
    void beep() override;
    void finishTones() override;
    TimeOfDay timeOfDay() override;
    LaunchError replaceProgram(std::string_view file) override;
    LaunchError runCommand(std::string_view command) override;
    [[noreturn]] void exitProgram(int status) override;

private:
    // Hands the page's terminal what changed on the screen since the last time. Called before
    // every wait, for the page shows nothing new while the program runs.
    void show(bool cursorVisible = false);

    PagePrograms& programs_;
    ScreenModel model_;
    ShownScreen shown_;
    std::string output_;
    SquareWave wave_{kToneSampleRate};
    std::vector<std::int16_t> samples_;

    static constexpr int kToneSampleRate = 48000;
};

// A Key string as the page passes keys: a character 1..255 as itself, NUL and a scan code as
// 256 plus the code.
std::string keyFromPageCode(int code);
int pageCodeFromKey(const std::string& key);

}  // namespace schul
