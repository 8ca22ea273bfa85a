// Fingerrennen (tippfix.tbc): touch typing on the German keyboard. A title screen, the choice of
// a lesson, the drill with the keyboard picture, and the result screen, until F10.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "drill.h"
#include "keyboard_picture.h"
#include "lessons.h"
#include "progress.h"
#include "results.h"

namespace schul::fingerrennen {

class Fingerrennen {
public:
    explicit Fingerrennen(Console& console);

    // Runs until F10 returns to the menu.
    [[noreturn]] void run();

private:
    // The lessons: the school's file or the one beside the program, else the shipped ones, with
    // a notice (code page 437) when a file found was damaged.
    void readLessons();
    void showTitle();
    // Lets the pupil choose a lesson, `offered` chosen at first; gives its index (one past the
    // file's lessons for the weak keys' drill).
    int chooseLesson(int offered);
    // Drills the lesson, keeps its figures and shows them, again on the space bar; gives the
    // index of the lesson to offer next.
    int drillAndShowResult(int index);
    void drill(Drill& drill, std::string_view heading);
    void showResult(int index, const Drill& drill, bool newBest, int next);
    // The first lesson not yet passed; when all are, the weak keys' drill if there is one.
    int firstNotPassed() const;

    std::string nameOf(int index) const;  // in the results
    // The choice's row of a lesson: its number, title, whether passed, and its best speed.
    std::string entryOf(int index, const std::string& weakTitle) const;
    // "Lektion 3: Neue Tasten: e und i" (code page 437)
    std::string headingOf(int index) const;
    int weakKeysIndex() const { return static_cast<int>(lessons_.size()); }
    std::vector<const keyboard::Key*> weakKeys() const;

    Console& console_;
    const keyboard::Layout& layout_;
    std::vector<Lesson> lessons_;
    std::string lessonNotice_;
    ResultsFile results_;
    Progress progress_;
    Lesson weakLesson_;
};

}  // namespace schul::fingerrennen
