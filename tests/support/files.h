// Files for tests: a temporary folder removed with everything in it, and writing and reading
// files and scripts in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace schul::test {

namespace fs = std::filesystem;

// A folder of its own under $TMPDIR (or /tmp), its path with symbolic links resolved (so that it
// compares with what realpath gives), removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    fs::path path_;
};

inline constexpr auto kExecutable =
    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
inline constexpr auto kReadable = fs::perms::owner_read | fs::perms::owner_write;

// Writes the file (and the folders it needs) and gives it `mode`.
void writeFile(const fs::path& path, const std::string& content, fs::perms mode = kReadable);
// A shell script: "#!/bin/sh", then `body`.
void writeScript(const fs::path& path, const std::string& body, fs::perms mode = kExecutable);
// The file's content, or nothing when it cannot be read.
std::optional<std::string> readFile(const fs::path& path);

}  // namespace schul::test
