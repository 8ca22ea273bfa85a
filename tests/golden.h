// Golden screen pictures kept as text fixtures.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "headless.h"

namespace schul {

// The fixture's text, or the empty string when it is missing. SCHUL_UPDATE_GOLDEN=1 writes the
// current screen instead, for reviewing a deliberate change.
inline std::string goldenScreen(const std::string& name, const ScreenModel& actual) {
    const std::string path = std::string(SCHUL_FIXTURE_DIR) + "/" + name;
    if (const char* update = std::getenv("SCHUL_UPDATE_GOLDEN"); update && *update == '1')
        std::ofstream(path) << dumpScreen(actual);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace schul
