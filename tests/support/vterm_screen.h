// A VT terminal emulated by libvterm, to read back what the renderer's bytes show, and how that
// differs from the screen model.
#pragma once

#include <vterm.h>

#include <string>
#include <utility>

#include "render.h"
#include "screen.h"

namespace schul::test {

class Emulator {
public:
    Emulator(int rows, int cols) : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks c{};
            c.settermprop = [](VTermProp prop, VTermValue* val, void* self) {
                if (prop == VTERM_PROP_CURSORVISIBLE)
                    static_cast<Emulator*>(self)->cursorVisible = val->boolean;
                return 1;
            };
            c.sb_pushline = [](int, const VTermScreenCell*, void* self) {
                ++static_cast<Emulator*>(self)->scrolledLines;
                return 1;
            };
            return c;
        }();
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void resize(int rows, int cols) {
        vterm_set_size(vt_, rows, cols);
        rows_ = rows, cols_ = cols;
        scrolledLines = 0;
    }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

    VTermScreenCell cell(int row, int col) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
        return c;
    }
    char32_t charAt(int row, int col) const {
        const char32_t ch = cell(row, col).chars[0];
        return ch == 0 ? U' ' : ch;
    }
    std::string rowText(int row) const {
        std::string s;
        for (int c = 1; c <= cols_; ++c) appendUtf8(s, charAt(row, c));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::pair<int, int> cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return {pos.row + 1, pos.col + 1};
    }

    bool cursorVisible = true;
    int scrolledLines = 0;

private:
    VTerm* vt_;
    VTermScreen* screen_;
    int rows_, cols_;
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
