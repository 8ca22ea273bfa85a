// What a page's module is made of: the programs its main file names, and the functions the page
// (web/page.js) calls, which run them on the browser platform.
#pragma once

#include <vector>

#include "page_programs.h"

namespace schul {

// The programs of the module, named by its main file (web/main.cpp for the suite's page). A
// session starts with the one of file "wahl".
std::vector<PageProgram> modulePrograms();

}  // namespace schul
