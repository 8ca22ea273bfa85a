// The programs of the page and the program loader between them: replacing a program and running
// one as a child happen inside the one module the page loads; the loader tells the page which
// keys to offer for the program that runs.
#pragma once

#include <cstddef>
#include <string_view>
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

// Runs the page's programs on one platform. A program that replaces itself or ends leaves by
// an exception of this class's own, which the loop that started it catches: the road from a
// program to the one that replaces it, and back to a caller waiting for its child, is the call
// stack of the module.
class PagePrograms {
public:
    PagePrograms(std::vector<PageProgram> programs, KeyRowDisplay& keyRows)
        : programs_(std::move(programs)), keyRows_(keyRows) {}

    // Runs the program of file `file` and whatever replaces it, until one of them ends; gives the
    // status it ended with, or 53 when the page has no such program. Each program's key row is
    // shown as it starts, and the caller's again when a child has ended.
    int run(Platform& platform, std::string_view file);

    // Children nest in the module's stack; one more than this is refused as a lack of memory.
    static constexpr int kMostNestedChildren = 200;

    // The platform's launching, for programs that run inside `run`. `replace` returns only
    // when the page has no program of that file name (53); `command` runs the program that is
    // the command's first word as a child and returns when it has ended (0), or returns 53, or
    // 7 when kMostNestedChildren children are running already.
    LaunchError replace(std::string_view file);
    LaunchError command(Platform& platform, std::string_view command);
    [[noreturn]] void end(int status);

private:
    // The index of the program `file` names under the launch rules, or npos.
    std::size_t find(std::string_view file, bool appendExtension) const;
    int runFrom(Platform& platform, std::size_t program);
    void showRowOf(std::size_t program);

    std::vector<PageProgram> programs_;
    KeyRowDisplay& keyRows_;
    std::size_t running_ = 0;  // the program whose key row is shown
    int nestedChildren_ = 0;
};

}  // namespace schul
