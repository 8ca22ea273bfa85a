// What is known of the terminal's picture after a child.
#include "picture_after_child.h"

#include <cstring>

namespace schul {

void forgetColoursAndCursor(ShownScreen& shown) {
    shown.sgrKnown = false;
    shown.cursorVisible = true;
}

void PictureAfterChild::childEnded(ShownScreen& shown, const ScreenModel& model, bool suiteChild) {
    forgetColoursAndCursor(shown);
    shown.cursorRow = 0;
    if (!suiteChild) modelThen_ = model;
}

void PictureAfterChild::beforeShow(ShownScreen& shown, const ScreenModel& model) {
    if (modelThen_ && std::memcmp(modelThen_->cells, model.cells, sizeof model.cells) != 0) {
        shown.valid = false;
        modelThen_.reset();
    }
}

}  // namespace schul
