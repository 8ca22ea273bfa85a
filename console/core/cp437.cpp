// Code page 437 conversions that run at run time.
#include "cp437.h"

namespace schul {

std::string utf8FromCp437(std::string_view cp437) {
    std::string out;
    for (char c : cp437) appendUtf8(out, kCp437ToUnicode[static_cast<unsigned char>(c)]);
    return out;
}

}  // namespace schul
