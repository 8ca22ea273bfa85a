// The menu's start screen as the menu draws it, drawn on a headless console: the picture the
// renderer's tests and the benchmarks paint.
#pragma once

#include "screen.h"

namespace schul {

ScreenModel startScreenPicture();

}  // namespace schul
