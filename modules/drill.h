// Fingerrennen's drill of one lesson, apart from its drawing: the character due next, the right
// and wrong keys, and the figures (keystrokes per minute, errors per cent, passed or not).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lessons.h"

namespace schul::fingerrennen {

// A lesson is passed with at most this many errors per hundred characters.
inline constexpr int kMostErrorPercent = 3;

class Drill {
public:
    explicit Drill(const Lesson& lesson) : lesson_(lesson) {}

    const Lesson& lesson() const { return lesson_; }
    // The line being typed (its index) and the column of the character due in it: the line's
    // length when the Enter key at its end is due.
    int lineIndex() const { return line_; }
    int column() const { return column_; }
    const std::string& line() const { return lesson_.lines[static_cast<std::size_t>(line_)]; }
    bool finished() const { return line_ == static_cast<int>(lesson_.lines.size()); }
    // The character due next (code page 437): one of the line, or 13 for Enter at its end.
    char due() const;
    // The wrong key pressed last for the character due, while it is still due.
    const std::optional<std::string>& wrongKey() const { return wrongKey_; }

    enum class Outcome { right, wrong, lineDone, finished };
    // The pupil pressed `key` (a Key string) at `nowMs` on the steady clock. The right key moves
    // on; any other beeps, counts as an error and leaves the same character due.
    Outcome press(std::string_view key, std::int64_t nowMs);

    // The characters of the whole drill, the Enter at the end of each line included.
    int characters() const;
    int rightKeys() const { return right_; }
    int wrongKeys() const { return wrong_; }
    // Keystrokes per minute (Anschläge pro Minute): the right keys after the first key of the
    // drill, over the time from that first key to the last; 0 until there is such a time.
    int strokesPerMinute() const;
    // The wrong keys per thousand characters of the whole drill, rounded up, so that a figure
    // shown as at most 3.0 % always passes. Live, it only grows: a pupil sees at once how much of
    // the 3 % the wrong keys so far have used, and no early slip shows as hundreds of per cent.
    int errorPerMille() const;
    // Finished with at most kMostErrorPercent wrong keys per hundred characters.
    bool passed() const;

    // How often each character came due, and how often a wrong key was pressed for it.
    struct Count {
        int due = 0, wrong = 0;
    };
    const std::map<char, Count>& counts() const { return counts_; }

private:
    const Lesson& lesson_;
    int line_ = 0, column_ = 0;
    int right_ = 0, wrong_ = 0;
    std::optional<std::int64_t> firstKeyAt_, lastKeyAt_;
    bool firstKeyWasRight_ = false;
    std::optional<std::string> wrongKey_;
    std::map<char, Count> counts_;
};

// "1,8" for 18 per mille, "0,0", "100,0": one decimal with a comma.
std::string perCentText(int perMille);

}  // namespace schul::fingerrennen
