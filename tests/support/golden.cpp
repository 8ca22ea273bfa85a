// Golden screen pictures.
#include "golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "headless.h"

namespace schul::test {
namespace {

// Reads screen pictures from the folder named by SCHUL_FIXTURE_DIR and makes the dumps they are
// compared with. Both fixtureRows and goldenScreen read through fixtureText, which reports a
// missing file and lets the test go on with empty text.
std::string fixturePath(std::string_view name) {
    return std::string(SCHUL_FIXTURE_DIR) + "/" + std::string(name);
}

}  // namespace

std::string fixtureText(std::string_view name) {
    std::ifstream in(fixturePath(name));
    if (!in) ADD_FAILURE() << "missing fixture " << fixturePath(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> fixtureRows(std::string_view name) {
    std::istringstream in(fixtureText(name));
    std::vector<std::string> rows;
    for (std::string line; rows.size() < kScreenRows && std::getline(in, line);) {
        // For a line of blanks only, npos + 1 wraps to 0 and the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    rows.resize(kScreenRows);
    return rows;
}

std::string goldenScreen(std::string_view name, const ScreenModel& actual) {
    // The stream closes with its statement, so the read below already sees the new picture.
    if (const char* update = std::getenv("SCHUL_UPDATE_GOLDEN"); update && *update == '1')
        std::ofstream(fixturePath(name)) << dumpScreen(actual);
    return fixtureText(name);
}

std::string blankScreen() {
    return dumpScreen(ScreenModel{});
}

}  // namespace schul::test
