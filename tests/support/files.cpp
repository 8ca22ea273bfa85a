// Files for tests.
#include "files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <process.h>
#endif

namespace schul::test {

#ifdef _WIN32
// Windows has no mkdtemp: a name of this process and a counter, until one is new.
TempDir::TempDir() {
    // Shared by all objects of the process and raised on each attempt, so a name already taken is
    // not tried again.
    static int made = 0;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path candidate =
            base / ("schul-test-" + std::to_string(_getpid()) + "-" + std::to_string(made++));
        // False means that the folder already exists, and the next number is tried; other errors
        // throw.
        if (fs::create_directory(candidate)) {
            path_ = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}
#else
TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/schul-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    path_ = fs::canonical(pattern);
}
#endif

TempDir::~TempDir() {
    // With an error code remove_all does not throw for a file it cannot remove, which a destructor
    // must not let out.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& path, const std::string& content, fs::perms mode) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the content is written before
    // `mode` can take away the right to write.
    std::ofstream(path) << content;
    fs::permissions(path, mode);
}

void writeScript(const fs::path& path, const std::string& body, fs::perms mode) {
    writeFile(path, "#!/bin/sh\n" + body, mode);
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, not nothing.
    return text.str();
}

}  // namespace schul::test
