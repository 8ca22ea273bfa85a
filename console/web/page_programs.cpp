// The page's program loader: names to programs under the shared launch rules, the chain of images
// of a program and those that replace it, children one image deeper, the key row of each.
#include "page_programs.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "hand_over.h"
#include "launch_rules.h"

namespace schul {
namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);
constexpr LaunchError kNotFound = 53;
constexpr LaunchError kNoMemoryForChild = 7;

// File names compare as on the PC: letter case does not count.
bool sameFileName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The programs that read other keys than the menu's digits, h, space, Enter and F10.
constexpr struct {
    std::string_view file;
    KeyRow row;
} kKeyRows[] = {
    {"tippfix.tbc", KeyRow::typing},    // Fingerrennen: typed text
    {"blinkhol.tbc", KeyRow::special},  // Lichterlesen: every key of the keyboard
    {"funkhatz.tbc", KeyRow::arrows},   // Funkenhatz: the cursor keys
};

}  // namespace

KeyRow keyRowFor(std::string_view file) {
    for (const auto& [name, row] : kKeyRows)
        if (sameFileName(name, file)) return row;
    return KeyRow::menu;
}

std::size_t PagePrograms::find(std::string_view file, bool appendExtension) const {
    const std::string name = appendExtension ? withModuleExtension(file) : std::string(file);
    for (const std::string& candidate : programFileCandidates(name, "", ""))
        for (std::size_t i = 0; i < programs_.size(); ++i)
            if (sameFileName(candidate, programs_[i].file)) return i;
    return npos;
}

int PagePrograms::run(std::string_view file) {
    const std::size_t program = find(file, false);
    return program == npos ? kNotFound : runChain(program, 0);
}

int PagePrograms::runChain(std::size_t program, int depth) {
    for (;;) {
        const ImageEnd end = images_.runImage(program, depth);
        if (!end.replacedBy) return end.status;
        program = *end.replacedBy;
    }
}

void PagePrograms::start(Platform& platform, std::size_t program, int depth) {
    depth_ = depth;
    showRowOf(program);
    startWithPlainColours(platform.screen());
    programs_[program].run(platform);
    end(0);  // a main that returns ends as ordinarily as one that ends itself
}

void PagePrograms::showRowOf(std::size_t program) {
    running_ = program;
    keyRows_.showKeyRow(keyRowFor(programs_[program].file));
}

LaunchError PagePrograms::replace(std::string_view file) {
    const std::size_t program = find(file, true);
    if (program == npos) return kNotFound;
    images_.leaveImage({program, 0});
}

LaunchError PagePrograms::command(std::string_view command) {
    const std::size_t start = command.find_first_not_of(' ');
    if (start == std::string_view::npos) return kNotFound;
    command.remove_prefix(start);
    const std::size_t program = find(command.substr(0, command.find(' ')), false);
    if (program == npos) return kNotFound;
    if (depth_ == kMostNestedChildren) return kNoMemoryForChild;
    const std::size_t caller = running_;
    const int depth = depth_;
    runChain(program, depth + 1);  // the caller ignores its child's exit status
    depth_ = depth;
    showRowOf(caller);  // the caller goes on
    return 0;
}

void PagePrograms::end(int status) {
    images_.leaveImage({std::nullopt, status});
}

}  // namespace schul
