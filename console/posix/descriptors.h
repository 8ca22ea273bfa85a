// Reading and writing whole buffers through file descriptors, across interrupted and short
// transfers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace schul {

// Everything up to the end of input, or nothing when it comes to more than `limit` bytes.
std::string readAll(int fd, std::size_t limit);

// Writes all of `bytes`, waiting while the descriptor takes no more; false when it refuses.
bool writeAll(int fd, std::string_view bytes);

}  // namespace schul
