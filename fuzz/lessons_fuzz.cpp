// Fuzz target: any bytes as a school's lesson file either name a fault at a line of the file, or
// give lessons that a drill can be typed through: each line one to 72 characters the keyboard
// types, and the drill over every line ends after exactly its characters, Enter included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drill.h"
#include "lessons.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace schul::fingerrennen;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto& layout = schul::keyboard::typingLayout();
    const auto parsed = parseLessons(text, layout);
    if (const auto* fault = std::get_if<LessonFault>(&parsed)) {
        std::size_t lines = 1;
        for (const char c : text) lines += c == '\n';
        require(fault->line >= 0 && static_cast<std::size_t>(fault->line) <= lines);
        require(!fault->what.empty());
        return 0;
    }
    const auto& lessons = std::get<std::vector<Lesson>>(parsed);
    require(!lessons.empty() && lessons.size() <= static_cast<std::size_t>(kMostLessons));
    for (const Lesson& lesson : lessons) {
        require(!lesson.title.empty() && lesson.title.size() <= kMostTitleLength);
        require(!lesson.lines.empty());
        Drill drill(lesson);
        int presses = 0;
        while (!drill.finished()) {
            const char due = drill.due();
            require(layout.strokeFor(due).has_value());
            drill.press(std::string_view(&due, 1), presses++);
        }
        require(presses == drill.characters() && drill.passed());
        for (const std::string& line : lesson.lines)
            require(!line.empty() && line.size() <= kMostLineLength);
    }
    return 0;
}
