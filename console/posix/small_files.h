// Small regular files read whole: results, lesson files. Never blocks on a FIFO or a device.
#pragma once

#include <string>

#include "small_file.h"

namespace schul {

// The file at `path` when it is a regular file that can be read; a folder, FIFO or device is
// unreadable.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

}  // namespace schul
