// The browser platform: the screen drawn by the page on a canvas, keys from the page's keyboard
// events and on-screen keys, tones through Web Audio, and the page's programs run in instances of
// the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page_programs.h"
#include "platform.h"
#include "screen.h"
#include "square_wave.h"

namespace schul {

// The results folder in the page's local storage: one entry per file, named schulprog/FILE.
class WebResultsFolder final : public ResultsFolder {
public:
    Read read(std::string_view file) override;
    bool setAside(std::string_view file, std::string_view aside) override;
    bool replace(std::string_view file, std::string_view text) override;
    std::string where() override { return "der Speicher dieses Browsers"; }
};

// The platform of one instance of the page's module: the instance that runs the session, or an
// image that runs one program (page_programs.h).
class WebPlatform : public Platform, private KeyRowDisplay, private ProgramImages {
public:
    explicit WebPlatform(std::vector<PageProgram> programs)
        : programs_(std::move(programs), *this, *this) {}

    // Runs the program of file `file` and whatever replaces it, each in an image of its own, on
    // the screen as the page keeps it, to the end of the last; then shows the screen it left with
    // the cursor at its place; gives the status it ended with.
    int runSession(std::string_view file);
    // In the image just started for it: runs the program at `program` of the list, `depth`
    // children deep, on the screen as the page keeps it, until the image ends.
    [[noreturn]] void runImageProgram(std::size_t program, int depth);

    ScreenModel& screen() override { return model_; }
    std::string pollKey() override;
    std::string waitForKey() override;
    std::optional<std::string> waitForKeyUntil(std::int64_t deadline) override;
    void beep() override;
    void finishTones() override;
    TimeOfDay timeOfDay() override;
    CalendarDate today() override;
    std::int64_t steadyMilliseconds() override;
    ResultsFolder& resultsFolder() override { return results_; }
    // The page has no files: the programs use the data they were built with.
    std::optional<DataFile> readDataFile(std::string_view) override { return std::nullopt; }
    LaunchError replaceProgram(std::string_view file) override;
    LaunchError runCommand(std::string_view command) override;
    [[noreturn]] void exitProgram(int status) override;

private:
    // Hands the page the screen when it changed since the last time. Called before every wait:
    // while the program runs, the page shows nothing new.
    void show(bool cursorVisible = false);
    void showKeyRow(KeyRow row) override;
    ImageEnd runImage(std::size_t program, int depth) override;
    [[noreturn]] void leaveImage(ImageEnd end) override;

    PagePrograms programs_;
    ScreenModel model_;
    ScreenModel shown_;  // what the page was last given
    bool shownCursorVisible_ = false;
    bool shownOnce_ = false;
    SquareWave wave_{kToneSampleRate};
    std::vector<std::int16_t> samples_;
    WebResultsFolder results_;

    static constexpr int kToneSampleRate = 48000;
};

// A Key string as the page passes keys: a character 1..255 as itself, NUL and a scan code as
// 256 plus the code.
std::string keyFromPageCode(int code);
int pageCodeFromKey(const std::string& key);

}  // namespace schul
