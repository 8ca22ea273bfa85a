// The display in the Windows console: the route chosen at start (the console's cell API, or the
// shared VT renderer where the console really acts on VT sequences), the window's size, and what
// the console shows. Besides the route's writes nothing changes that picture.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

#include "picture_after_child.h"
#include "render.h"
#include "screen.h"
#include "shown_screen.h"

namespace schul {

enum class DisplayRoute { cells, vt };

// The route for the console on `output`, found in `foundMode`: VT where the console takes
// VT processing and acts on a sequence written in it (one written as text moves the cursor;
// whatever it wrote is put back); else the cells, which every console has. The VT route leaves
// VT processing set.
DisplayRoute chooseRoute(HANDLE output, DWORD foundMode);

// The output mode a route works in.
DWORD outputModeFor(DisplayRoute route, DWORD foundMode);

class Display {
public:
    // `shown` is the picture of the console segment; it outlives the display. Writes take
    // `lock`.
    Display(HANDLE output, ShownScreen& shown, DisplayRoute route, std::mutex& lock);

    // Brings the console to show `model`, writing only what differs, the cursor at the model's
    // position afterwards.
    void show(const ScreenModel& model);
    // Paints everything again at the next show.
    void repaintAll() { shown_.forgetPicture(); }
    // Whoever had the console may have set colours and shown the cursor.
    void forgetColoursAndCursor() { shown_.forgetColoursAndCursor(); }

    // Reads the window's size again; true when it changed.
    bool readSize();
    // The window is smaller than the screen and shows the size notice instead.
    bool tooSmall() const;

    DisplayRoute route() const { return route_; }

    // The VT route's colours reset and cursor shown, for whoever has the console next.
    void handOver();
    // The console taken back from whoever had it: the window shows the top left of the buffer,
    // where the screen is; on the VT route the scrolling region is reset.
    void takeOver();
    // After a child: where the cursor stands is no longer known; what is known of the picture is
    // by what the child `left` (ChildLeft).
    void afterChild(const ScreenModel& model, ChildLeft left);
    // For a program that ends to the shell: the cursor to column 1 of the next line when it is
    // not in column 1. The picture then counts as unknown.
    void leaveLineToShell();

private:
    void showCells(const ScreenModel& model);
    void showVt(const ScreenModel& model);
    void writeVt(const std::string& utf8);

    const HANDLE output_;
    ShownScreen& shown_;
    const DisplayRoute route_;
    std::mutex& lock_;
    const TerminalTraits traits_;
    RenderRequest request_;
    std::string pending_;
    PictureAfterChild afterChild_;
};

}  // namespace schul
