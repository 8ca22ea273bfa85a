// Fingerrennen's kept results, in the pupil's results file as lines a teacher can read:
//   lektion.3.anschlaege = 142          the best drill of lesson 3: keystrokes per minute,
//   lektion.3.fehler_promille = 18      its wrong keys per thousand characters,
//   lektion.3.datum = 2026-03-02        and its day;
//   lektion.3.bestanden = 2026-02-27    the day lesson 3 was first passed;
//   taste.oe.anschlaege = 311           how often the key came due in drills,
//   taste.oe.fehler = 9                 and how often a wrong key was pressed for it.
// The drill of the weak keys is the lesson "schwach". Pure: over the entries of the file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill.h"
#include "keyboard_layout.h"
#include "lessons.h"
#include "results.h"

namespace schul::fingerrennen {

// The program's results file: fingerrennen.txt.
inline constexpr std::string_view kResultsName = "fingerrennen";
// The lesson name of the weak keys' drill.
inline constexpr std::string_view kWeakKeysLesson = "schwach";

// A lesson's name in the results: its number from 1.
std::string lessonName(int index);

// The name of a key in the results: its letter or digit, or a word ("oe", "komma").
std::string keyName(const keyboard::Key& key);

struct Attempt {
    int strokesPerMinute = 0;
    int errorPerMille = 0;
    std::string date;
    bool passed() const;
    // Passed before not passed, then the faster.
    bool betterThan(const Attempt& other) const;
};

class Progress {
public:
    explicit Progress(ResultsEntries& entries) : entries_(entries) {}

    bool passed(std::string_view lesson) const;
    std::optional<Attempt> best(std::string_view lesson) const;
    // Keeps a finished drill of the lesson: its figures where they are the best, the day it was
    // first passed, and the counts of its keys. True when it is the best so far.
    bool record(std::string_view lesson, const Drill& drill, const keyboard::Layout& layout,
                std::string_view today);

    // The keys typed worst so far (the most wrong keys for the times they came due), at most
    // `count` of them, worst first; the space bar and Enter are left out.
    std::vector<const keyboard::Key*> weakestKeys(const keyboard::Layout& layout, int count) const;

private:
    ResultsEntries& entries_;
};

inline constexpr int kWeakKeysInDrill = 3;

// "Schwache Tasten: Ö E ," (code page 437): the title of the drill of those keys.
std::string weakKeysTitle(const std::vector<const keyboard::Key*>& keys);

// A drill of `keys`: a line of each key's character alone, then lines of the words of `lessons`
// that hold them, drawn by `random` (numbers from 0 up to 1).
Lesson weakKeysLesson(const std::vector<const keyboard::Key*>& keys,
                      const std::vector<Lesson>& lessons, const std::function<double()>& random);

}  // namespace schul::fingerrennen
