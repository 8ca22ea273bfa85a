// Small text files read whole, as every edge reads them (results, lesson files): what reading
// gave, and the search for a data file that comes with the programs. Pure: the edge reads.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace schul {

// What reading a small file whole gave: nothing there, its text, or a refusal (a folder, a FIFO,
// a device, no permission, a read error).
struct SmallFile {
    enum class Status { absent, read, unreadable } status = Status::absent;
    // At most the reader's limit + 1 bytes: more than the limit says the file is too large.
    std::string text;
};

// A data file that comes with the programs (a lesson file), and where it was found.
struct DataFile {
    std::string path;  // as the user knows it (UTF-8)
    std::string text;  // at most kMostBytes + 1 bytes: more says it is too large
    static constexpr std::size_t kMostBytes = 1024 * 1024;
};

// `name` in the first of `folders` (empty ones skipped) where `read` finds a file it can read.
inline std::optional<DataFile> firstDataFile(
    std::initializer_list<std::string_view> folders, std::string_view name, char separator,
    const std::function<SmallFile(const std::string& path)>& read) {
    for (const std::string_view folder : folders) {
        if (folder.empty()) continue;
        const std::string path = std::string(folder) + separator + std::string(name);
        SmallFile file = read(path);
        if (file.status == SmallFile::Status::read) return DataFile{path, std::move(file.text)};
    }
    return std::nullopt;
}

}  // namespace schul
