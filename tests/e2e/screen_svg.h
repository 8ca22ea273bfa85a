// A terminal screen as an SVG picture: each cell in its VGA colours, each glyph of a monospace
// font placed at its cell, so that frames join as on the PC.
#pragma once

#include <string>

#include "harness.h"

namespace schul::e2e {

inline constexpr double kSvgCellWidth = 10.8;
inline constexpr double kSvgCellHeight = 21;

// The picture of the screen's rows 1..25 and columns 1..80 (the PC screen), with `title` for
// readers that cannot see it.
std::string screenSvg(const Screen& screen, const std::string& title);

}  // namespace schul::e2e
