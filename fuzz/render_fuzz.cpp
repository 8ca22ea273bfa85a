// Fuzz target: whatever the model goes through, the renderer's bytes replayed in a VT terminal
// (libvterm) show the model, and nothing outside the PC screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render.h"
#include "screen.h"
#include "vterm_screen.h"

namespace {

// The fuzzer's bytes as operands, zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    // Past the end the position stays put, so a change begun on the last byte still completes,
    // with zeros as its operands.
    int next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One change as a program makes it: cells, a printed text, a cleared screen, the cursor.
void edit(schul::ScreenModel& m, Bytes& in) {
    const int kind = in.next() % 5;
    if (kind == 0) {
        // One to eight cells are written straight into the model with any character and attribute
        // byte, without going through the cursor or the current colours.
        for (int n = 1 + in.next() % 8; n > 0; --n)
            m.at(1 + in.next() % schul::kScreenRows, 1 + in.next() % schul::kScreenCols) =
                schul::Cell{static_cast<std::uint8_t>(in.next()),
                            static_cast<schul::Attribute>(in.next())};
    } else if (kind == 1) {
        m.moveCursor(1 + in.next() % schul::kScreenRows, 1 + in.next() % schul::kScreenCols);
        m.setColours(in.next() % 32, in.next() % 16);
        // Up to 89 characters, so a text can run past column 80 from any starting column; the
        // codes are 32 to 255, which leaves out the control characters.
        std::string text(static_cast<std::size_t>(in.next() % 90), ' ');
        for (char& c : text) c = static_cast<char>(32 + in.next() % 224);
        m.printText(text);
    } else if (kind == 2) {
        m.setColours(in.next() % 32, in.next() % 16);
        m.clearScreen();
    } else if (kind == 3) {
        m.moveCursor(1 + in.next() % schul::kScreenRows, 1 + in.next() % schul::kScreenCols);
    } else {
        m.endLine();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    static constexpr int kSizes[][2] = {{25, 80}, {24, 80}, {30, 100}, {20, 60}};
    const auto& terminalSize = kSizes[in.next() % 4];
    const int rows = terminalSize[0], cols = terminalSize[1];
    // One byte sets all options: 20 (16 + 4) gives colour depth 20 % 3 = 2, the first switch off,
    // the second on, and a take-over before the first picture.
    const int flags = in.next();
    const schul::TerminalTraits traits{static_cast<schul::ColourDepth>(flags % 3), (flags & 4) == 0,
                                       (flags & 8) == 0};
    const schul::RenderRequest request{rows, cols, false};

    schul::test::Emulator term(rows, cols);
    // Carried from one render to the next, as the emulator's screen is, so each output builds on
    // the pictures before it.
    schul::ShownScreen shown;
    std::string out;
    if (flags & 16) schul::renderTakeOver(shown, out);
    term.feed(out);
    // Taken after the take-over but before the first render: the reference for cells that
    // rendering must leave alone.
    const std::u32string outside = schul::test::outsideCells(term);
    schul::ScreenModel model;
    while (!in.done()) {
        // One to four changes go into each render, so it also meets several at once; every round
        // reads at least one byte, which ends the loop.
        for (int n = 1 + in.next() % 4; n > 0; --n) edit(model, in);
        out.clear();
        schul::render(model, shown, traits, request, out);
        term.feed(out);
        // The size is fixed for the whole run, so in a terminal that is too small the rendering is
        // exercised but never compared.
        if (schul::terminalTooSmall(request)) continue;
        const std::string wrong = schul::test::differences(term, model, traits, false, outside);
        if (!wrong.empty()) {
            std::fprintf(stderr, "%s", wrong.c_str());
            std::abort();
        }
    }
    return 0;
}
