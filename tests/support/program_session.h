// The training programs on the headless console as their tests run them: a program run until it
// waits for a key nobody types or goes back to the menu, a row of its title and result screens'
// panel read off, and a scripted pupil in front of a program of levels, who looks at each round
// before a key and answers each result screen in turn.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "headless.h"
#include "screen.h"
#include "text.h"
#include "watched_platform.h"

namespace schul::test {

// Runs `program` until it waits for a key nobody types or is replaced (F10 goes back to the
// menu); the file it was replaced by, nothing when the keys ran out.
std::optional<std::string> runUntilStopped(const std::function<void()>& program);

// A text row of the title and result screens' panel, inside its frame (UTF-8, trailing blanks
// dropped).
std::string panelRow(const ScreenModel& screen, int row);

// Everything outside the 80 x 24 that many terminals show stays blank.
void expectFitsIn80By24(const ScreenModel& screen);
// The panel's right edge stands on each of its text rows `rows`: no text spilt over it.
void expectPanelEdges(const ScreenModel& screen, std::initializer_list<int> rows);

// A results folder of a long name with blanks, longer than any row of the screen.
std::string longFolderName();
// The notice the results store gives when `program`'s results are saved into `folder` as it
// stands (one that cannot be written, say).
std::string saveNotice(HeadlessResultsFolder folder, std::string_view program);

// What the pupil does at a result screen; `typing` types the keys.
using AtResult = std::function<void(WatchedPlatform&)>;
AtResult typing(std::vector<std::string> keys);

// `Program` (run by its run()) on the watched console, played by a `Pupil`: while the screen
// shows a round (`inRound`) the pupil looks at it before each key (Pupil::look); at each result
// screen (`atResult`) the next of atResults answers it, and the pupil's next round begins
// (Pupil::roundOver). The pupil keeps what it met, a list per round (Pupil::rounds).
template <typename Program, typename Pupil>
class PupilSession {
public:
    using ScreenTest = bool (*)(const ScreenModel&);
    PupilSession(TimeOfDay clock, ScreenTest inRound, ScreenTest atResult)
        : inRound_(inRound), atResult_(atResult) {
        platform.clock = clock;
        platform.pupil = [this](WatchedPlatform& p) { look(p); };
    }
    PupilSession(const PupilSession&) = delete;
    PupilSession& operator=(const PupilSession&) = delete;

    // Runs the program until it waits for a key nobody types; the event that ended it ("replace
    // wahl.exe"), or "" when the keys ran out.
    std::string run() {
        const std::optional<std::string> file = runUntilStopped([this] { Program{console}.run(); });
        return file ? "replace " + *file : "";
    }

    std::string screen() const { return utf8FromCp437(dumpScreen(platform.model)); }
    std::string row(int r) const { return utf8FromCp437(rowText(platform.model, r)); }
    std::string panel(int r) const { return panelRow(platform.model, r); }
    // What the pupil met in round `n` (1 the first).
    const auto& round(int n = 1) const { return pupil->rounds.at(static_cast<std::size_t>(n - 1)); }

    WatchedPlatform platform;
    Console console{platform};
    std::optional<Pupil> pupil;
    std::deque<AtResult> atResults;  // one for each result screen, in turn

private:
    void look(WatchedPlatform& p) {
        if (inRound_(p.model)) {
            if (pupil) pupil->look(p);
        } else if (atResult_(p.model) && !atResults.empty()) {
            atResults.front()(p);
            atResults.pop_front();
            if (pupil) pupil->roundOver();
        }
    }

    ScreenTest inRound_, atResult_;
};

}  // namespace schul::test
