// What the native edges (a POSIX terminal, the Windows console) share as platforms: the screen in
// the console segment, the waits for a key (key_wait.h) and the launches by the hand-over
// (hand_over.h), written once over the steps each edge gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hand_over.h"
#include "key_wait.h"
#include "platform.h"

namespace schul {

class NativePlatform : public Platform, protected HandOverSteps, protected KeyWaitSteps {
public:
    ScreenModel& screen() final { return segment().screen; }
    std::string pollKey() final { return nextKey(*this, KeyWait::none).value_or(""); }
    std::string waitForKey() final { return *nextKey(*this, KeyWait::forever); }
    std::optional<std::string> waitForKeyUntil(std::int64_t deadline) final {
        return nextKey(*this, KeyWait::until, deadline);
    }
    LaunchError replaceProgram(std::string_view file) final { return handOver_.replace(file); }
    LaunchError runCommand(std::string_view command) final { return handOver_.run(command); }
    [[noreturn]] void exitProgram(int status) final { handOver_.exit(status); }

protected:
    // Where the edge starts and leaves: HandOver::start and HandOver::leave.
    HandOver& handOver() { return handOver_; }

    // The edge's own steps: the terminal brought to show the model (or the size notice, where
    // it is too small); and whether the terminal is cleared when it is handed back at the end.
    virtual void paint() = 0;
    virtual void clearOnHandBack(bool clear) = 0;

private:
    // A terminal handed back while it shows the size notice is cleared: the notice is no
    // picture of the program's to leave behind.
    void show() final {
        paint();
        clearOnHandBack(tooSmall());
    }
    void clearWhenHandedBack() final { clearOnHandBack(true); }
    void showPicture(bool whole) final {
        if (whole) forgetPicture();
        show();
    }
    std::int64_t now() final { return steadyMilliseconds(); }

    HandOver handOver_{*this};
};

}  // namespace schul
