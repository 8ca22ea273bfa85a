// The hand-over's order: taking the terminal, handing it on, taking it back, and the ways out.
#include "hand_over.h"

#include <cstdlib>

#include "launch_rules.h"

namespace schul {

void startWithPlainColours(ScreenModel& screen) {
    screen.colours = kLightGreyOnBlack;
}

void HandOver::start(bool keysEchoed) {
    startWithPlainColours(steps_.segment().screen);
    steps_.forgetColoursAndCursor();
    if (keysEchoed) steps_.forgetPicture();
    steps_.takeTerminalBack();
}

void HandOver::handOn(HandedTo next, bool pictureStays) {
    steps_.show();
    steps_.keepOnlyTheSegmentForTheNext();
    if (!pictureStays) steps_.forgetPicture();
    steps_.storeSegment();
    steps_.handTerminalTo(next);
}

// A module file may be a program that is not built on this console (a school's script) and
// leaves the terminal as it likes, without a word in the segment: the picture it is handed is
// unknown, so that the program of the suite after it paints its screen whole. Between the
// suite's own programs the picture stays known, and the hand-over is exact and cheap.
LaunchError HandOver::replace(std::string_view file) {
    handOn(HandedTo::nobody, startsProgramOfTheSuite(file));
    const LaunchError error = steps_.replaceBy(file);
    steps_.takeTerminalBack();
    return error;
}

// The child owns screen and keyboard while it runs. Afterwards the terminal shows what the child
// left, and nothing of it is painted over: a program of the suite left its picture in the
// segment; a foreign one leaves the model's cells as they were and the picture unknown, which
// stands until the model changes. A child killed by a signal left nothing worth keeping.
LaunchError HandOver::run(std::string_view command) {
    const ChildWait childWait(steps_.segment());
    handOn(HandedTo::child, true);
    const ChildEnd end = steps_.runChild(command);
    steps_.takeTerminalBack();
    steps_.forgetSignalsOfTheChild();
    steps_.reloadSegment();
    const bool suiteChild = childWait.ended(steps_.segment());
    steps_.pictureAfterChild(end.killed   ? ChildLeft::nothingKnown
                             : suiteChild ? ChildLeft::itsPicture
                                          : ChildLeft::itsOutput);
    // After a program of the suite the model is the picture, so painting it again only wipes the
    // echo of keys typed since the child handed the terminal back.
    if (suiteChild && steps_.echoedKeysWait()) steps_.forgetPicture();
    if (end.endingSignal != 0) endBySignal(end.endingSignal);
    return end.error;
}

void HandOver::exit(int status) {
    steps_.show();
    if (endsToTheShell(steps_.segment())) steps_.leaveLineToShell();
    steps_.storeSegment();
    steps_.handTerminalTo(HandedTo::nobody);
    steps_.stopTones();
    steps_.endProcess(status);
    std::abort();  // an edge's endProcess does not return
}

// As the signal's own handler ends a program that holds the terminal.
void HandOver::endBySignal(int signal) {
    if (steps_.endsLikeF10(signal)) steps_.clearWhenHandedBack();
    steps_.handTerminalTo(HandedTo::nobody);
    steps_.stopTones();
    steps_.endBySignal(signal);
    std::abort();  // nor does its endBySignal
}

void HandOver::leave() {
    steps_.show();
    steps_.handTerminalTo(HandedTo::nobody);
}

}  // namespace schul
