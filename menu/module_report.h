// What `wahl --modules` prints: for each key of the menu that starts a program, the file it
// would start and each file passed over on the way, with the reason.
#pragma once

#include <string>

namespace schul {

// The report, in German where `german` (UTF-8). It looks the files up as the menu's launches
// do, and starts nothing.
std::string moduleReport(const char* argv0, bool german);

}  // namespace schul
