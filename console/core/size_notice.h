// The short German notice a terminal too small for the screen shows instead of it.
#pragma once

#include <string>
#include <vector>

namespace schul {

inline constexpr int kNeededCols = 80;
inline constexpr int kNeededRows = 24;

// The notice for a terminal of `rows` x `cols`, broken at blanks into lines of at most `cols`
// characters (a longer word is cut), as many as fit into `rows`. A size ("80 x 24") is never
// broken.
std::vector<std::string> sizeNoticeLines(int rows, int cols);

}  // namespace schul
