// The terminal's terminfo entry: what the renderer and the key decoder take from it, read once
// at start, before raw mode is set and before anything is drawn.
#pragma once

#include "keys.h"

namespace schul {

struct TerminfoEntry {
    bool found = false;  // false: no entry, a damaged one, or none could be read
    bool rgb = false;    // the RGB flag: direct colour
    int colours = -1;    // the number of colours; -1 where the entry does not say
    KeySequences keys;   // key strings and their Key strings (key_f1.., key_up.., key_home..)
};

// The entry for `term` (TERM's value); an empty one when there is none, it cannot be read, or a
// place it may lie in holds something other than a regular file (a FIFO, a link to a terminal).
TerminfoEntry readTerminfo(const char* term);

}  // namespace schul
