// The one line a program prints when the system refuses it what it needs to run (a terminal,
// memory, a file of the console segment's size), in the user's language.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "command_line.h"

namespace schul {

// What was refused, as far as the user can do something about it.
enum class Shortage {
    terminal,   // standard input and output are no terminal
    memory,     // memory, or process slots for a thread
    fileSize,   // the file size limit is below the console segment's size
    space,      // no room left where the segment is kept
    openFiles,  // the program's or the system's limit of open files
    other,      // anything else: the detail says what
};

// The shortage a refused call's error stands for.
Shortage shortageOf(std::error_code error);

// "wahl: nicht genug Speicher oder Prozessplätze frei" and a line end, as localMessage gives
// it (German in a German locale, as --help). `detail` goes where the text has a place for one:
// the size needed (fileSize), the system's words (other).
std::string failureMessage(std::string_view program, Shortage shortage, std::string_view detail,
                           const LocaleSettings& locale);

}  // namespace schul
