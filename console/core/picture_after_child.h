// What is known of the terminal's picture once someone else has had the terminal: which of what
// the renderer knew no longer holds, and a foreign child's output, which stands until the model
// changes.
#pragma once

#include <optional>

#include "screen.h"
#include "shown_screen.h"

namespace schul {

// What a child left on the terminal, as far as its caller can tell.
enum class ChildLeft {
    itsPicture,    // a program of the suite: its picture, in the segment
    itsOutput,     // a foreign program: its output, which stands until the model changes
    nothingKnown,  // a child killed by a signal: the picture is painted again whole
};

// What is known of the picture after a child.
class PictureAfterChild {
public:
    // A child handed the terminal back to a program whose model is `model`: besides colours and
    // cursor, where the cursor stands is no longer known.
    void childEnded(ShownScreen& shown, const ScreenModel& model, ChildLeft left);
    // Before each show: once the model differs from what it was when a foreign child ended, the
    // picture counts as unknown.
    void beforeShow(ShownScreen& shown, const ScreenModel& model);

private:
    // What the model held when a foreign child handed the terminal back.
    std::optional<ScreenModel> modelThen_;
};

}  // namespace schul
