// Draws the README's pictures from the real programs (`make docs`): the menu's start screen, the
// puzzle's board, and a drill and a result screen of Fingerrennen, each read off a terminal and
// written as SVG into the folder given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "readme_screens.h"
#include "screen_svg.h"

namespace {

namespace fs = std::filesystem;
using schul::e2e::ReadmePicture;
using schul::e2e::Screen;

bool write(const fs::path& folder, const ReadmePicture& picture,
           const std::optional<Screen>& screen) {
    if (!screen) return false;
    const fs::path file = folder / picture.file;
    std::ofstream out(file);
    out << schul::e2e::screenSvg(*screen, picture.title);
    std::printf("%s\n", file.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    if (!write(folder, schul::e2e::kMenuPicture, schul::e2e::menuStartScreen()) ||
        !write(folder, schul::e2e::kBoardPicture, schul::e2e::puzzleBoardScreen()) ||
        !write(folder, schul::e2e::kDrillPicture, schul::e2e::fingerrennenDrillScreen()) ||
        !write(folder, schul::e2e::kResultPicture, schul::e2e::fingerrennenResultScreen())) {
        std::fprintf(stderr, "%s: a program did not show its screen\n", argv[0]);
        return 1;
    }
}
