// The page's program loader: names to programs under the shared launch rules, replacement and
// the end as exceptions caught by the loop that runs a chain of programs, the key row of each.
#include "page_programs.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "hand_over.h"
#include "launch_rules.h"

namespace schul {
namespace {

// How a program leaves: replaced by another program of the page, or ended with a status.
struct ReplacedBy {
    std::size_t program;
};
struct EndedWith {
    int status;
};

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

int PagePrograms::run(Platform& platform, std::string_view file) {
    const std::size_t program = find(file, false);
    return program == npos ? kNotFound : runFrom(platform, program);
}

void PagePrograms::showRowOf(std::size_t program) {
    running_ = program;
    keyRows_.showKeyRow(keyRowFor(programs_[program].file));
}

int PagePrograms::runFrom(Platform& platform, std::size_t program) {
    for (;;) {
        try {
            showRowOf(program);
            startWithPlainColours(platform.screen());
            programs_[program].run(platform);
            return 0;  // a main that returns ends as ordinarily as one that ends itself
        } catch (const ReplacedBy& replaced) {
            program = replaced.program;
        } catch (const EndedWith& ended) {
            return ended.status;
        }
    }
}

LaunchError PagePrograms::replace(std::string_view file) {
    const std::size_t program = find(file, true);
    if (program == npos) return kNotFound;
    throw ReplacedBy{program};
}

LaunchError PagePrograms::command(Platform& platform, std::string_view command) {
    const std::size_t start = command.find_first_not_of(' ');
    if (start == std::string_view::npos) return kNotFound;
    command.remove_prefix(start);
    const std::size_t program = find(command.substr(0, command.find(' ')), false);
    if (program == npos) return kNotFound;
    if (nestedChildren_ == kMostNestedChildren) return kNoMemoryForChild;
    const std::size_t caller = running_;
    ++nestedChildren_;
    try {
        runFrom(platform, program);  // the caller ignores its child's exit status
    } catch (...) {
        --nestedChildren_;
        throw;
    }
    --nestedChildren_;
    showRowOf(caller);  // the caller goes on
    return 0;
}

void PagePrograms::end(int status) {
    throw EndedWith{status};
}

}  // namespace schul
