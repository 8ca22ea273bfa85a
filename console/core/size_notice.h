// The notice a screen too small for the PC screen shows instead: its German text, broken into
// lines that fit.
#pragma once

#include <string>
#include <vector>

namespace schul {

// The notice for a screen of `rows` x `cols` cells, broken at blanks into lines of at most `cols`
// characters (a longer word is cut), as many as fit into `rows`.
std::vector<std::string> sizeNoticeLines(int rows, int cols);

}  // namespace schul
