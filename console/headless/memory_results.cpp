// The results folder in memory.
#include "memory_results.h"

namespace schul {

ResultsFolder::Read HeadlessResultsFolder::read(std::string_view file) {
    const auto it = files.find(file);
    // Checked before the readable switch, so a missing file gives a default Read even in an
    // unreadable folder.
    if (it == files.end()) return {};
    if (!readable) return {Read::Status::unreadable, {}};
    // The extra byte lets an overlong text still show as longer than kMostBytes.
    return {Read::Status::read, it->second.substr(0, kMostBytes + 1)};
}

bool HeadlessResultsFolder::setAside(std::string_view file, std::string_view aside) {
    const auto it = files.find(file);
    if (!writable || it == files.end()) return false;
    // Moved out before erase invalidates `it`; storing last overwrites any earlier `aside` and
    // keeps the text if both names are equal.
    std::string text = std::move(it->second);
    files.erase(it);
    files[std::string(aside)] = std::move(text);
    return true;
}

bool HeadlessResultsFolder::replace(std::string_view file, std::string_view text) {
    if (!writable) return false;
    files[std::string(file)] = std::string(text);
    return true;
}

}  // namespace schul
