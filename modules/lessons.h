// Fingerrennen's lessons: the lesson file's format read into lessons, each checked against the
// keyboard, with the first fault named by its line.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "keyboard_layout.h"

namespace schul::fingerrennen {

// The name of the lesson file: beside the program, or a school's in the site folder.
inline constexpr std::string_view kLessonFileName = "fingerrennen-lektionen.txt";

inline constexpr int kMostLineLength = 72;   // characters of a line to type
inline constexpr int kMostTitleLength = 50;  // characters of a lesson's heading
inline constexpr int kMostLessons = 99;

struct Lesson {
    std::string title;               // code page 437
    std::vector<std::string> lines;  // code page 437, none empty or longer than kMostLineLength
};

// What is wrong with a lesson file: the line (1 for the first; 0 for the file as a whole) and
// what is wrong there (code page 437).
struct LessonFault {
    int line = 0;
    std::string what;
    friend bool operator==(const LessonFault&, const LessonFault&) = default;
};

// Reads a lesson file (UTF-8):
//   # a comment                     lines that begin with '#'
//   [Grundreihe links]              a heading in brackets begins a lesson
//   asdf fdsa                       the lines of the lesson to type, one each
//   \# is typed                     a '\' before a first '#', '[' or '\' makes it text
// Blank lines are left out, blanks at the end of a line too; a line end may be CR LF. Every
// character must be one the keyboard types (with Shift or AltGr as well).
std::variant<std::vector<Lesson>, LessonFault> parseLessons(std::string_view utf8,
                                                            const keyboard::Layout& layout);

// "Zeile 12: ..." or, for the file as a whole, the fault alone (code page 437).
std::string describe(const LessonFault& fault);

// The lessons that come with the program, the same text as the lesson file shipped beside it.
std::string_view shippedLessonText();

}  // namespace schul::fingerrennen
