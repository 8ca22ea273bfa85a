// What is known of the terminal's picture once someone else has had the terminal: which of what
// the renderer knew no longer holds, and a foreign child's output, which stands until the model
// changes.
#pragma once

#include <optional>

#include "screen.h"
#include "shown_screen.h"

namespace schul {

// What a child left on the terminal. A child of the suite left its picture in the segment; what
// a foreign one left stands while the model is unchanged, and is then painted over whole.
class PictureAfterChild {
public:
    // A child handed the terminal back to a program whose model is `model`: besides colours and
    // cursor, where the cursor stands is no longer known.
    void childEnded(ShownScreen& shown, const ScreenModel& model, bool suiteChild);
    // Before each show: once the model differs from what it was when a foreign child ended, the
    // picture counts as unknown.
    void beforeShow(ShownScreen& shown, const ScreenModel& model);

private:
    // What the model held when a foreign child handed the terminal back.
    std::optional<ScreenModel> modelThen_;
};

}  // namespace schul
