// The README's pictures as SVG viewers draw them: rendered by librsvg (rsvg-convert; GNOME's
// image viewer and many file managers draw with it) and by Chromium, each cell of the picture
// shows ink exactly where the screen has a glyph, so that no blank is lost and no frame breaks;
// and the menu's picture in docs/ is the one the menu draws now.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "readme_screens.h"
#include "screen_svg.h"

namespace schul::e2e {
namespace {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

std::optional<Image> readPng(const fs::path& file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
    return image;
}

// Whether the pixels of [x0, x1) x [y0, y1) hold a colour other than `background`.
bool hasInk(const Image& image, int x0, int x1, int y0, int y1, std::uint32_t background) {
    for (int y = y0; y < y1 && y < image.height; ++y) {
        for (int x = x0; x < x1 && x < image.width; ++x) {
            const std::uint8_t* pixel =
                &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
            for (int channel = 0; channel < 3; ++channel) {
                const int expected = static_cast<int>((background >> (16 - 8 * channel)) & 0xFF);
                if (std::abs(pixel[channel] - expected) > 64) return true;
            }
        }
    }
    return false;
}

// The cells the image draws otherwise than the screen: a glyph without ink in its cell, or ink
// well inside a blank cell (its edges may take a neighbour's antialiasing).
std::vector<std::string> cellsThatDisagree(const Screen& screen, const Image& image) {
    std::vector<std::string> wrong;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenCols; ++col) {
            const TermCell& cell = screen.at(row, col);
            const int x0 = static_cast<int>((col - 1) * kSvgCellWidth + 0.5);
            const int x1 = static_cast<int>(col * kSvgCellWidth + 0.5);
            const int y0 = static_cast<int>((row - 1) * kSvgCellHeight);
            const int y1 = static_cast<int>(row * kSvgCellHeight);
            const std::uint32_t background = vgaRgb(cell.bg);
            const bool blank = cell.utf8 == " ";
            const bool ink = blank ? hasInk(image, x0 + 2, x1 - 2, y0 + 2, y1 - 2, background)
                                   : hasInk(image, x0, x1, y0, y1, background);
            if (ink == blank)
                wrong.push_back(std::to_string(row) + "," + std::to_string(col) + " '" + cell.utf8 +
                                "'");
        }
    }
    return wrong;
}

bool succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The commands that render `svg` into `png` at the picture's size, by the renderers this machine
// has: librsvg always (the tests' packages hold it), Chromium where it is installed.
struct Renderer {
    const char* name;
    std::string command;
};

std::vector<Renderer> renderers(const fs::path& svg, const fs::path& png, const fs::path& scratch) {
    const std::string size = std::to_string(static_cast<int>(kScreenCols * kSvgCellWidth)) + "," +
                             std::to_string(static_cast<int>(kScreenRows * kSvgCellHeight));
    std::vector<Renderer> found{
        {"librsvg", "rsvg-convert -o '" + png.string() + "' '" + svg.string() + "'"}};
    if (succeeds("command -v chromium")) {
        found.push_back({"Chromium", "HOME='" + scratch.string() + "' TMPDIR='" + scratch.string() +
                                         "' chromium --headless --no-sandbox --disable-gpu "
                                         "--hide-scrollbars --user-data-dir='" +
                                         (scratch / "profile").string() +
                                         "' --window-size=" + size + " --screenshot='" +
                                         png.string() + "' 'file://" + svg.string() + "'"});
    } else {
        std::fprintf(stderr, "chromium is missing: the pictures are checked in librsvg alone\n");
    }
    return found;
}

TEST(ReadmePictures, EachCellShowsItsGlyphOrNothingInLibrsvgAndChromium) {
    ASSERT_TRUE(succeeds("command -v rsvg-convert"))
        << "rsvg-convert is missing: scripts/install-deps.sh test installs it";
    const struct {
        const ReadmePicture& picture;
        std::optional<Screen> screen;
    } pictures[] = {{kMenuPicture, menuStartScreen()}, {kBoardPicture, puzzleBoardScreen()}};
    test::TempDir scratch;
    for (const auto& p : pictures) {
        ASSERT_TRUE(p.screen.has_value()) << p.picture.file << ": the program showed no screen";
        const fs::path svg = scratch.path() / p.picture.file;
        std::ofstream(svg) << screenSvg(*p.screen, p.picture.title);
        for (const Renderer& renderer :
             renderers(svg, scratch.path() / "drawn.png", scratch.path())) {
            SCOPED_TRACE(std::string(renderer.name) + ", " + p.picture.file);
            fs::remove(scratch.path() / "drawn.png");
            ASSERT_TRUE(succeeds(renderer.command)) << renderer.command;
            const std::optional<Image> image = readPng(scratch.path() / "drawn.png");
            ASSERT_TRUE(image.has_value());
            const std::vector<std::string> wrong = cellsThatDisagree(*p.screen, *image);
            std::ostringstream cells;
            for (const auto& cell : wrong) cells << cell << "  ";
            EXPECT_TRUE(wrong.empty()) << wrong.size() << " cells drawn wrong: " << cells.str();
        }
    }
}

TEST(ReadmePictures, TheMenusPictureInDocsIsTheOneTheMenuDraws) {
    const std::optional<Screen> screen = menuStartScreen();
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(test::readFile(fs::path(SCHUL_SOURCE_DIR) / "docs" / kMenuPicture.file),
              screenSvg(*screen, kMenuPicture.title))
        << "docs/ is out of date: make docs draws it again";
}

}  // namespace
}  // namespace schul::e2e
