// The key decoder: terminal input bytes to PC Key strings. Pure and table-driven: one call takes
// one key, or says that more bytes are needed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace schul {

struct DecodedKey {
    enum class Status { key, needMore } status = Status::needMore;
    std::string key;          // the Key string; NUL NUL for a sequence or character not known
    std::size_t consumed = 0; // bytes of the input that made the key
};

class KeyDecoder {
public:
    // `extra` are terminal sequences and their Key strings from the terminal's terminfo entry,
    // merged into the built-in table (the built-in entry wins where both name one sequence).
    explicit KeyDecoder(std::vector<std::pair<std::string, std::string>> extra = {});

    // Decodes the first key of `input`. With `timedOut` false, input that could still grow into
    // a longer sequence (a lone Escape, a partial sequence or UTF-8 character) gives needMore;
    // with `timedOut` true (the Escape wait has run out) whatever is there is taken as it is.
    DecodedKey decode(std::string_view input, bool timedOut) const;
};

// The key strings of the terminfo entry for `term` (key_f1.., key_up.., key_home..), as pairs
// of sequence and Key string; empty when there is no such entry.
std::vector<std::pair<std::string, std::string>> terminfoKeys(const char* term);

// The Escape wait in milliseconds: ESCDELAY where that is a number, else 25.
int escapeDelayMs(const char* escdelay);

}  // namespace schul
