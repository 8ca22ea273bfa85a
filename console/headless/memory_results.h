// The results folder in memory, for the headless console and the results file's fuzz target.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "results.h"

namespace schul {

// The results folder in memory: files by name, and switches for a folder that cannot be read
// or written.
class HeadlessResultsFolder : public ResultsFolder {
public:
    std::map<std::string, std::string, std::less<>> files;
    bool readable = true;
    bool writable = true;
    std::string folder = "/home/schueler/.local/share/schulprog";

    Read read(std::string_view file) override;
    bool setAside(std::string_view file, std::string_view aside) override;
    bool replace(std::string_view file, std::string_view text) override;
    std::string where() override { return folder; }
};

}  // namespace schul
