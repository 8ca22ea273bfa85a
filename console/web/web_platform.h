// The browser platform: the screen drawn by the page on a canvas, keys from the page's keyboard
// events, tones through Web Audio, and the page's programs run inside the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_programs.h"
#include "platform.h"
#include "screen.h"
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
    std::string siteFolder() override { return {}; }  // the page has no folder of module files
    [[noreturn]] void exitProgram(int status) override;

private:
    // Hands the page the screen when it changed since the last time. Called before every wait:
    // while the program runs, the page shows nothing new.
    void show(bool cursorVisible = false);

    PagePrograms& programs_;
    ScreenModel model_;
    ScreenModel shown_;  // what the page was last given
    bool shownCursorVisible_ = false;
    bool shownOnce_ = false;
    SquareWave wave_{kToneSampleRate};
    std::vector<std::int16_t> samples_;

    static constexpr int kToneSampleRate = 48000;
};

// A Key string as the page passes keys: a character 1..255 as itself, NUL and a scan code as
// 256 plus the code.
std::string keyFromPageCode(int code);
int pageCodeFromKey(const std::string& key);

}  // namespace schul
