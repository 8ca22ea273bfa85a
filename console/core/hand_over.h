// The order in which a program takes the terminal, hands it to the next program and takes it back,
// written once for every edge over the small steps each edge gives.
#pragma once

#include <string_view>

#include "picture_after_child.h"
#include "platform.h"
#include "segment_layout.h"

namespace schul {

// A new program starts in 7 on 0; screen and cursor are as the program before it left them. Also
// the rule of the page's program loader, which hands no terminal on.
void startWithPlainColours(ScreenModel& screen);

// Who holds the terminal once the program has handed it on.
enum class HandedTo {
    child,   // a child the program waits for
    nobody,  // the program that replaces this one, or whoever comes after its end
};

// How a child ended, as far as the hand-over cares.
struct ChildEnd {
    LaunchError error = 0;  // it could not be started: the error number
    // The program is to end by this signal once it has the terminal back: the child ended by an
    // interrupt (as shells do, its caller ends too), or an ending signal reached the waiting
    // program and was passed on to the child. 0: the program goes on.
    int endingSignal = 0;
    // The child was killed by another signal: nothing it left on the terminal is worth keeping.
    bool killed = false;
};

// The steps an edge gives. Each does one thing to the terminal, the segment or the process; the
// order in which they run is HandOver's alone.
class HandOverSteps {
public:
    virtual ~HandOverSteps() = default;

    // The program's copy of the console segment: the screen, the picture, the pending input.
    virtual SegmentData& segment() = 0;
    // The terminal brought to show the model.
    virtual void show() = 0;
    // The program's copy of the segment written out for the next program, and read back after a
    // child (a block the child spoilt gives a fresh one).
    virtual void storeSegment() = 0;
    virtual void reloadSegment() = 0;
    // Colours reset, the cursor shown at the program's position, the terminal's modes as they were
    // found; the terminal then belongs to `next`.
    virtual void handTerminalTo(HandedTo next) = 0;
    // The program's modes set again and the scrolling region reset, the terminal's size read.
    virtual void takeTerminalBack() = 0;

    // What is known of the picture: whoever had the terminal may have set colours and shown the
    // cursor; nothing of it is known (the next show paints it whole); what is known after a child
    // of the suite or a foreign one.
    virtual void forgetColoursAndCursor() = 0;
    virtual void forgetPicture() = 0;
    virtual void pictureAfterChild(ChildLeft left) = 0;
    // The cursor to column 1 of a line of its own, for the shell's prompt.
    virtual void leaveLineToShell() = 0;
    // The terminal cleared and the cursor at the top left when it is handed back at the end, as
    // F10 in the menu leaves it.
    virtual void clearWhenHandedBack() = 0;

    // Waiting tones played out, and the tone player gone.
    virtual void stopTones() = 0;

    // The launches: the program replaced by the file found for `file` (returns only when none
    // ran), `command` run as a child and waited for, the process ended.
    virtual LaunchError replaceBy(std::string_view file) = 0;
    virtual ChildEnd runChild(std::string_view command) = 0;
    [[noreturn]] virtual void endProcess(int status) = 0;
    [[noreturn]] virtual void endBySignal(int signal) = 0;

    // ---- Hooks, where the edges differ

    // Before the terminal is handed on. POSIX: exec and a child inherit every descriptor not
    // marked close-on-exec, so all but the segment's are marked; Windows hands on only handles
    // made inheritable, and the segment's is the only one.
    virtual void keepOnlyTheSegmentForTheNext() {}
    // After a child. POSIX: the stops, resumes and resizes signalled meanwhile were the child's
    // to handle; the Windows console has no such signals.
    virtual void forgetSignalsOfTheChild() {}
    // Keys wait that the terminal echoed while it was in its own modes: a POSIX terminal with ECHO
    // set echoes what is typed; the Windows console echoes only for a reader of lines.
    virtual bool echoedKeysWait() { return false; }
    // An end by `signal` leaves the screen cleared, as F10 does: the interrupt, and on POSIX also
    // the end and the hang-up; other signals (a quit, a fault) leave what the program showed.
    virtual bool endsLikeF10(int signal) const = 0;
};

// One program's side of every hand-over, over its edge's steps.
class HandOver {
public:
    explicit HandOver(HandOverSteps& steps) : steps_(steps) {}

    // The program starts on a terminal someone else had; with `keysEchoed`, keys typed before it
    // started were echoed onto the picture.
    void start(bool keysEchoed);
    // Platform::replaceProgram, runCommand and exitProgram.
    LaunchError replace(std::string_view file);
    LaunchError run(std::string_view command);
    [[noreturn]] void exit(int status);
    // The end by a signal, with the terminal handed back (cleared where the signal ends like F10).
    [[noreturn]] void endBySignal(int signal);
    // The platform goes while the program holds the terminal (its main returned).
    void leave();

private:
    // Shows the picture and hands the terminal with the segment to `next`; the picture stays
    // known for it only with `pictureStays`.
    void handOn(HandedTo next, bool pictureStays);

    HandOverSteps& steps_;
};

}  // namespace schul
