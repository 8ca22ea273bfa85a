// What a terminal currently shows, as far as the program knows: the picture, the cursor and the
// colours in force. Every change is one method, named for what happened on the terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "screen.h"

namespace schul {

// Trivially copyable: it lives in the console segment, so that the next program of the session
// knows it too. Rows beyond the terminal's height are not shown and their cells mean nothing; so
// do all cells while the terminal is too small and shows the notice instead.
//
// Who writes what: the renderer (and the console's cell route) records what it painted; the
// display records what the hand-over's steps and the rules of what is known after a child make
// of it. Nothing else changes it.
class ShownScreen {
public:
    // ---- What is known

    // The picture is known, painted for a terminal of `rows` x `cols`.
    bool knownFor(int rows, int cols) const { return valid_ && rows_ == rows && cols_ == cols; }
    // Some picture is known (for the size it was painted for).
    bool pictureKnown() const { return valid_; }
    const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
    // The cells of a row, 1-based, as one block of kScreenCols.
    const Cell* row(int row) const { return cells_[row - 1]; }
    int cursorRow() const { return cursorRow_; }  // 0: the cursor's position is unknown
    int cursorCol() const { return cursorCol_; }  // 0 with a known row: the column is unknown
    bool cursorVisible() const { return cursorVisible_; }
    // The colours in force, where they are one PC attribute that is known.
    std::optional<Attribute> colours() const {
        return sgrKnown_ ? std::optional<Attribute>(sgr_) : std::nullopt;
    }
    // The scrolling region is the whole screen, so that moves up and down relative to the cursor
    // reach every row.
    bool wholeScrollRegion() const { return wholeScrollRegion_; }

    // ---- What the renderer painted

    void cleared(Attribute blank) {
        for (auto& line : cells_)
            for (auto& cell : line) cell = Cell{' ', blank};
    }
    void wrote(int row, int col, const Cell& cell) { cells_[row - 1][col - 1] = cell; }
    void cursorAt(int row, int col) {
        cursorRow_ = static_cast<std::uint8_t>(row);
        cursorCol_ = static_cast<std::uint8_t>(col);
    }
    void coloursAre(std::optional<Attribute> colours) {
        sgrKnown_ = colours.has_value();
        if (colours) sgr_ = *colours;
    }
    void cursorShown(bool visible) { cursorVisible_ = visible; }
    // What was painted is the picture, for a terminal of `rows` x `cols`.
    void painted(int rows, int cols);

    // ---- What the hand-over and the ways out make of it

    // Nothing of the picture is known any more: the next show paints it whole.
    void forgetPicture() { valid_ = false; }
    // Everything a paint relies on is unknown: the picture, the cursor's place and the colours.
    void forgetAll() {
        forgetPicture();
        forgetCursorPosition();
        coloursAre(std::nullopt);
    }
    void forgetCursorPosition() { cursorRow_ = cursorCol_ = 0; }
    // Someone else had the terminal: which colours are set and whether the cursor is shown are
    // no longer known (it counts as shown, so that the next show hides it).
    void forgetColoursAndCursor() {
        coloursAre(std::nullopt);
        cursorVisible_ = true;
    }
    // The hand-over was written: colours reset to the terminal's own, the cursor shown, and the
    // next owner may set margins.
    void handedOver() {
        forgetColoursAndCursor();
        wholeScrollRegion_ = false;
    }
    // The take-over was written: the scrolling region is the whole screen and the cursor stands
    // at the top left, which is not recorded.
    void takenOver() {
        forgetCursorPosition();
        wholeScrollRegion_ = true;
    }

    // ---- Checking a block someone else wrote

    // The places of its flags, each of which must hold 0 or 1.
    static constexpr std::array<std::size_t, 4> flagOffsets() {
        return {offsetof(ShownScreen, valid_), offsetof(ShownScreen, cursorVisible_),
                offsetof(ShownScreen, sgrKnown_), offsetof(ShownScreen, wholeScrollRegion_)};
    }
    bool cursorInRange() const { return cursorRow_ <= kScreenRows && cursorCol_ <= kScreenCols; }

private:
    Cell cells_[kScreenRows][kScreenCols];
    bool valid_ = false;  // false: nothing is known, the next render paints everything
    std::uint8_t cursorRow_ = 0;
    std::uint8_t cursorCol_ = 0;
    bool cursorVisible_ = true;
    bool sgrKnown_ = false;  // the terminal's current SGR state is `sgr_`
    Attribute sgr_ = kLightGreyOnBlack;
    bool wholeScrollRegion_ = false;
    std::uint16_t rows_ = 0;  // terminal size the picture was painted for
    std::uint16_t cols_ = 0;
};

inline void ShownScreen::painted(int rows, int cols) {
    const auto clamped = [](int n) {
        return static_cast<std::uint16_t>(n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : n);
    };
    valid_ = true;
    rows_ = clamped(rows);
    cols_ = clamped(cols);
}

}  // namespace schul
