// A VT terminal emulated by libvterm, to read back what programs and the renderer's bytes show,
// and how that differs from the screen model.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>
#include <utility>

#include "render.h"
#include "screen.h"

namespace schul::test {

// The one wrapper of libvterm: the renderer's tests and fuzzer read pictures back through it,
// the end-to-end harness reads a program's whole terminal. Rows and columns count from 1.
class Emulator {
public:
    Emulator(int rows, int cols);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(std::string_view bytes);
    // A new size; lines the shrinking pushes off the top count as scrolled.
    void resize(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    VTermScreenCell cell(int row, int col) const;
    char32_t charAt(int row, int col) const;  // a blank for an empty cell
    std::string rowText(int row) const;       // UTF-8, trailing blanks dropped
    std::pair<int, int> cursor() const;
    VTermValue pen(VTermAttr attribute) const;  // the attributes new text is written in
    // What the terminal answered to queries (a cursor position report, ...) since the last call.
    std::string takeAnswers() { return std::exchange(answers_, {}); }

    bool cursorVisible = true;
    bool altScreenUsed = false;
    int scrolledLines = 0;  // lines pushed off the top
    int bells = 0;

private:
    VTerm* vt_;
    VTermScreen* screen_;
    int rows_, cols_;
    std::string answers_;
};

// The characters of the cells outside rows 1-25, columns 1-80, in reading order.
std::u32string outsideCells(const Emulator& term);

// What differs between the emulator and the model as a terminal of its size should show it:
// rows 1..min(25, rows), columns 1..80, everything outside as it was before (`outside`), the
// cursor at the model's position (row 24 for row 25 on a 24-row terminal), no scrolling. Empty
// when all agrees.
std::string differences(const Emulator& term, const ScreenModel& model,
                        const TerminalTraits& traits, bool cursorVisible,
                        const std::u32string& outside);

}  // namespace schul::test
