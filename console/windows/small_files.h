// Small regular files read whole in Windows: results, lesson files.
#pragma once

#include <string>

namespace schul {

struct SmallFile {
    enum class Status { absent, read, unreadable } status = Status::absent;
    // The text, at most `limit` + 1 bytes of it: more than `limit` says the file is too large.
    std::string text;
};

// The file at `path` (UTF-8) when it is a file that can be read; a folder is unreadable.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

}  // namespace schul
