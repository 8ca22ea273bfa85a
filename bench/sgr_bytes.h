// The SGR sequences in a program's output: the part of its bytes that grows with the colour depth.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace schul::bench {

// Where the SGR sequence starting at `i` ends (one past its 'm'), or npos when none starts there.
inline std::size_t sgrEnd(std::string_view out, std::size_t i) {
    if (out.substr(i, 2) != "\x1b[") return std::string_view::npos;
    const std::size_t end = out.find_first_not_of("0123456789;:", i + 2);
    return end != std::string_view::npos && out[end] == 'm' ? end + 1 : std::string_view::npos;
}

// Bytes spent in SGR sequences.
inline std::size_t colourBytes(std::string_view out) {
    std::size_t total = 0;
    for (std::size_t i = out.find("\x1b["); i != std::string_view::npos;
         i = out.find("\x1b[", i + 1))
        if (const std::size_t end = sgrEnd(out, i); end != std::string_view::npos) total += end - i;
    return total;
}

// The output with every SGR sequence replaced by one mark: what is left when colours are ignored.
inline std::string withColoursMarked(std::string_view out) {
    std::string marked;
    for (std::size_t i = 0; i < out.size();) {
        if (const std::size_t end = sgrEnd(out, i); end != std::string_view::npos) {
            marked += "\x1b[m";
            i = end;
        } else {
            marked += out[i++];
        }
    }
    return marked;
}

}  // namespace schul::bench
