// The results folder on POSIX systems: $XDG_DATA_HOME/schulprog, else ~/.local/share/schulprog,
// each file replaced whole through a temporary file in the same folder and a rename.
#pragma once

#include <string>

#include "results.h"

namespace schul {

// The folder for `xdgDataHome` and `home` (the variables' values, or null): XDG_DATA_HOME when
// it is an absolute path, else HOME's .local/share; empty when neither gives one.
std::string resultsFolderPath(const char* xdgDataHome, const char* home);

class PosixResultsFolder final : public ResultsFolder {
public:
    // `path` empty: there is no folder, and nothing is kept. `home` shortens the folder's name
    // on screen to ~/...
    PosixResultsFolder(std::string path, std::string home)
        : path_(std::move(path)), home_(std::move(home)) {}

    Read read(std::string_view file) override;
    bool setAside(std::string_view file, std::string_view aside) override;
    bool replace(std::string_view file, std::string_view text) override;
    std::string where() override;

private:
    std::string pathOf(std::string_view file) const { return path_ + "/" + std::string(file); }

    const std::string path_;
    const std::string home_;
};

}  // namespace schul
