// File descriptors: reading and writing whole buffers across interrupted and short transfers,
// and which of them a started program inherits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace schul {

// Everything up to the end of input, or nothing when it comes to more than `limit` bytes.
std::string readAll(int fd, std::size_t limit);

// Writes all of `bytes`, waiting while the descriptor takes no more; false when it refuses.
bool writeAll(int fd, std::string_view bytes);

// Opens /dev/null on each standard stream that is closed, so that no descriptor the program
// opens later (a pipe, the segment) takes its number and is handed on as a module's stream.
void openClosedStandardStreams();

// Marks every descriptor above standard error close-on-exec except `keep`, which is handed on: a
// program started next gets only its standard streams and `keep`.
void closeOnExecAllBut(int keep);

}  // namespace schul
