// The results folder on Windows: %APPDATA%\schulprog, each file replaced whole through a
// temporary file in the same folder and one move over the old file.
#pragma once

#include <string>

#include "results.h"

namespace schul {

class WindowsResultsFolder final : public ResultsFolder {
public:
    // The folder under %APPDATA%; none (nothing kept) when that is not set.
    WindowsResultsFolder();

    Read read(std::string_view file) override;
    bool setAside(std::string_view file, std::string_view aside) override;
    bool replace(std::string_view file, std::string_view text) override;
    std::string where() override;

private:
    std::wstring pathOf(std::string_view file) const;

    std::wstring path_;
};

}  // namespace schul
