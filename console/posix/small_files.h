// Small regular files read whole: results, lesson files. Never blocks on a FIFO or a device.
#pragma once

#include <string>

namespace schul {

struct SmallFile {
    enum class Status { absent, read, unreadable } status = Status::absent;
    // The text, at most `limit` + 1 bytes of it: more than `limit` says the file is too large.
    std::string text;
};

// The file at `path` when it is a regular file that can be read; a folder, FIFO or device is
// unreadable.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

}  // namespace schul
