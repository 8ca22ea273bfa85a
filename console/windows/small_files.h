// Small regular files read whole in Windows: results, lesson files.
#pragma once

#include <string>

#include "small_file.h"

namespace schul {

// The file at `path` (UTF-8) when it is a file that can be read; a folder is unreadable.
SmallFile readSmallFile(const std::string& path, std::size_t limit);

}  // namespace schul
