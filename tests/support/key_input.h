// Whole inputs taken apart into keys by the key decoder, as a key reader that has every byte
// does, for the tests of the decoder and of what reads its table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys.h"

namespace schul::test {

struct DecodedInput {
    std::vector<std::string> keys;
    bool waited = false;  // a key was only decided once the Escape wait ran out
};

// Decodes all of `input`, waiting out the Escape delay only where the decoder asks for more;
// a call that makes no progress is a test failure.
DecodedInput decodeAll(const KeyDecoder& decoder, std::string_view input);

// One character (not NUL), or NUL and a code.
bool isWellFormedKey(const std::string& key);

}  // namespace schul::test
