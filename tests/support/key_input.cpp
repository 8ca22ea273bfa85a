// Whole inputs taken apart into keys by the key decoder.
#include "key_input.h"

#include <gtest/gtest.h>

#include "text.h"

namespace schul::test {

// Cuts an input into keys by asking the decoder again at the first byte not yet consumed. When it
// needs more, it is asked once more about the same bytes with the flag set, as if the wait had run
// out.
DecodedInput decodeAll(const KeyDecoder& decoder, std::string_view input) {
    DecodedInput out;
    std::size_t pos = 0;
    while (pos < input.size()) {
        const std::string_view rest = input.substr(pos);
        DecodedKey r = decoder.decode(rest, false);
        if (r.status == DecodedKey::Status::needMore) {
            out.waited = true;
            r = decoder.decode(rest, true);
        }
        // Consuming nothing would loop forever, and consuming too much would run past the input.
        if (r.status != DecodedKey::Status::key || r.consumed == 0 || r.consumed > rest.size()) {
            ADD_FAILURE() << "no progress at byte " << pos << " of " << hexBytes(input);
            break;
        }
        out.keys.push_back(r.key);
        pos += r.consumed;
    }
    return out;
}

bool isWellFormedKey(const std::string& key) {
    return (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0');
}

}  // namespace schul::test
