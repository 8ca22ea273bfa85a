// The display on a POSIX terminal: the terminal's traits and size, the output and its lock, and
// what the terminal shows. Besides the renderer it is the only writer of that picture.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "picture_after_child.h"
#include "render.h"
#include "screen.h"
#include "shown_screen.h"

namespace schul {

class Display {
public:
    // `shown` is the picture of the console segment; it outlives the display.
    Display(int fd, ShownScreen& shown, TerminalTraits traits);

    // Brings the terminal to show `model`, writing only what differs.
    void show(const ScreenModel& model);
    // Paints everything again at the next show (after a resize, a resume, echoed keys).
    void repaintAll() { shown_.forgetPicture(); }
    // Whoever had the terminal may have set colours and shown the cursor.
    void forgetColoursAndCursor() { shown_.forgetColoursAndCursor(); }

    // Reads the terminal's size again.
    void readSize();
    // The terminal is smaller than the screen and shows the size notice instead.
    bool tooSmall() const;

    // Writes one BEL, never inside another write's escape sequence.
    void bell();

    // Colours reset and the cursor shown at the program's position, for whoever has the
    // terminal next.
    void handOver();
    // The terminal taken back from whoever had it: the scrolling region reset.
    void takeOver();
    // After a child: where the cursor stands and which colours are set is no longer known; what
    // is known of the picture is by what the child `left` (ChildLeft).
    void afterChild(const ScreenModel& model, ChildLeft left);

    // For a program that ends to the shell: the cursor to column 1 of the next line when it is
    // not in column 1, so that the shell's prompt begins on a line of its own. The picture then
    // counts as unknown.
    void leaveLineToShell();

private:
    void write(std::string_view bytes);

    const int fd_;
    ShownScreen& shown_;
    const TerminalTraits traits_;
    RenderRequest request_;
    std::mutex output_;  // the program's writes and the tone thread's bell take turns
    std::string pending_;
    PictureAfterChild afterChild_;
};

}  // namespace schul
