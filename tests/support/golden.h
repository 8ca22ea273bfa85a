// Golden screen pictures kept as text fixtures in tests/fixtures, in the text form of dumpScreen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen.h"

namespace schul::test {

// The fixture's text; a missing fixture is a test failure and gives the empty string.
std::string fixtureText(std::string_view name);
// Its 25 text rows (UTF-8, trailing blanks dropped).
std::vector<std::string> fixtureRows(std::string_view name);
// The fixture to compare `actual` with. SCHUL_UPDATE_GOLDEN=1 writes `actual` there first, for
// reviewing a deliberate change.
std::string goldenScreen(std::string_view name, const ScreenModel& actual);
// A blank screen in 7 on 0 with the cursor at the top left, in the same text form.
std::string blankScreen();

}  // namespace schul::test
