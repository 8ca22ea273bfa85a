// A terminal that the renderer brings along, in process: the bytes it would be sent for each
// picture, as the terminal edge renders the model before each wait for a key.
#pragma once

#include <cstddef>
#include <string>

#include "render.h"
#include "screen.h"
#include "shown_screen.h"

namespace schul::bench {

class RenderedTerminal {
public:
    // A terminal of `depth` and 25 x 80, taken over (what taking it over costs is not counted).
    explicit RenderedTerminal(ColourDepth depth) : traits_{depth, true} {
        std::string takeOver;
        renderTakeOver(shown_, takeOver);
    }

    // The bytes that bring the terminal from the picture before to `model`.
    std::size_t bytesFor(const ScreenModel& model) {
        out_.clear();
        render(model, shown_, traits_, RenderRequest{kScreenRows, kScreenCols, false}, out_);
        return out_.size();
    }

private:
    const TerminalTraits traits_;
    ShownScreen shown_;
    std::string out_;
};

}  // namespace schul::bench
