// The programs of the page and the program loader between them. Each program runs in an image of
// its own, as each program on the PC has a process of its own: replacing a program ends its image
// and the next program starts in a new one; a child runs in a new image while its caller's waits.
// The loader tells the page which keys to offer for the program that runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform.h"

namespace schul {

// One program of the page: the name of its program file and what its main does.
struct PageProgram {
    std::string_view file;
    void (*run)(Platform&);
};

// The on-screen keys the page offers below the screen, by the keys a program reads.
enum class KeyRow {
    menu,    // the digits, h, Leertaste, Eingabe and F10: the menu, the puzzle, the help
    arrows,  // the arrows, Pos1, Ende, Bild auf, Bild ab, Leertaste, Eingabe and F10
    typing,  // the device's own keyboard (every character a key) and F10
    // The device's own keyboard as for typing, and buttons for the special keys of the PC
    // keyboard (Esc, Tab, F1 to F9, the editing keys, the arrows, Leertaste, Eingabe,
    // Rücktaste), which a tablet's keyboard mostly lacks; F10
    special,
};

// The row for the program of file `file`: the training programs read other keys than the
// menu's.
KeyRow keyRowFor(std::string_view file);

// Where the loader shows the row of the program that runs: the page's platform.
class KeyRowDisplay {
public:
    virtual void showKeyRow(KeyRow row) = 0;

protected:
    ~KeyRowDisplay() = default;
};

// How an image ended: its program was replaced by the program of the list at `replacedBy`, or
// it ended with `status`.
struct ImageEnd {
    std::optional<std::size_t> replacedBy;
    int status = 0;
};

// The images the programs run in. On the page an image is a fresh instance of the module; the
// screen passes from each image to the next as the page keeps it.
class ProgramImages {
public:
    // Runs the program at `program` of the loader's list in a new image, `depth` children deep,
    // and returns when that image has ended.
    virtual ImageEnd runImage(std::size_t program, int depth) = 0;
    // Ends the image that runs this code.
    [[noreturn]] virtual void leaveImage(ImageEnd end) = 0;

protected:
    ~ProgramImages() = default;
};

class PagePrograms {
public:
    PagePrograms(std::vector<PageProgram> programs, KeyRowDisplay& keyRows, ProgramImages& images)
        : programs_(std::move(programs)), keyRows_(keyRows), images_(images) {}

    // Runs the program of file `file` and whatever replaces it, each in an image of its own,
    // until one of them ends; gives the status it ended with, or 53 when the page has no such
    // program.
    int run(std::string_view file);

    // In the image just started for it: runs the program at `program`, `depth` children deep,
    // in 7 on 0 with its key row shown; its main's return ends the image with status 0.
    [[noreturn]] void start(Platform& platform, std::size_t program, int depth);

    // Children nest as images; one more than this is refused as a lack of memory.
    static constexpr int kMostNestedChildren = 200;

    // The platform's launching, for the program of this image. `replace` returns only when the
    // page has no program of that file name (53); `command` runs the program that is the
    // command's first word as a child and returns when it has ended (0), or returns 53, or 7 when
    // the image is kMostNestedChildren children deep already; the caller's key row is shown again
    // after its child.
    LaunchError replace(std::string_view file);
    LaunchError command(std::string_view command);
    [[noreturn]] void end(int status);

private:
    // The index of the program `file` names under the launch rules, or npos.
    std::size_t find(std::string_view file, bool appendExtension) const;
    int runChain(std::size_t program, int depth);
    void showRowOf(std::size_t program);

    std::vector<PageProgram> programs_;
    KeyRowDisplay& keyRows_;
    ProgramImages& images_;
    std::size_t running_ = 0;  // this image's program, whose key row is shown
    int depth_ = 0;            // how many children deep this image runs
};

}  // namespace schul
