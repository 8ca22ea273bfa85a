// What is known of the terminal's picture after a child.
#include "picture_after_child.h"

#include <cstring>

namespace schul {

void PictureAfterChild::childEnded(ShownScreen& shown, const ScreenModel& model, ChildLeft left) {
    shown.forgetColoursAndCursor();
    shown.forgetCursorPosition();
    if (left == ChildLeft::itsOutput) modelThen_ = model;
    if (left == ChildLeft::nothingKnown) shown.forgetPicture();
}

void PictureAfterChild::beforeShow(ShownScreen& shown, const ScreenModel& model) {
    // Only the cells are compared, so a moved cursor alone leaves the child's output standing.
    // Dropping the copy afterwards makes the picture be forgotten once, not at every later show.
    if (modelThen_ && std::memcmp(modelThen_->cells, model.cells, sizeof model.cells) != 0) {
        shown.forgetPicture();
        modelThen_.reset();
    }
}

}  // namespace schul
