// The page's module: the menu, the puzzle and the training programs built so far, run on the
// browser platform, and the functions the page calls: the start of a session and the key mapping
// of its keyboard events.
#include <emscripten.h>

#include "browser_keys.h"
#include "console.h"
#include "cp437.h"
#include "funkenhatz.h"
#include "palette.h"
#include "menu.h"
#include "page_programs.h"
#include "puzzle.h"
#include "web_platform.h"

namespace {

void runMenu(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Menu menu{console, {}};
    menu.drawStartScreen();
    menu.selectionLoop();
}

void runPuzzle(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Puzzle puzzle(console);
    puzzle.run();
}

void runFunkenhatz(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Funkenhatz{console}.run();
}

schul::PagePrograms& programs() {
    static schul::PagePrograms page(
        {{"wahl", runMenu}, {"ruckel", runPuzzle}, {"funkhatz.tbc", runFunkenhatz}});
    return page;
}

schul::WebPlatform& platform() {
    static schul::WebPlatform web(programs());
    return web;
}

}  // namespace

extern "C" {

// Starts the menu on the screen as it stands and returns its exit status when the last program
// of the session has ended. The page calls it asynchronously: the program waits for keys.
EMSCRIPTEN_KEEPALIVE int schul_run_session() {
    return platform().runSession("wahl");
}

// A keyboard event's Key string as the page passes keys (see keyFromPageCode), or -1 for no
// key; plus 65536 when the page is to keep the browser from acting on the event.
EMSCRIPTEN_KEEPALIVE int schul_key_from_browser(const char* key, const char* code,
                                                unsigned modifiers) {
    const schul::BrowserKey mapped = schul::keyFromBrowser(key, code, modifiers);
    const int pageCode = schul::pageCodeFromKey(mapped.key);
    return pageCode < 0 ? -1 : pageCode + (mapped.takenFromBrowser ? 65536 : 0);
}

// The code point the page draws for a code page 437 byte.
EMSCRIPTEN_KEEPALIVE int schul_cp437_code_point(int byte) {
    return static_cast<int>(schul::kCp437ToUnicode[static_cast<unsigned char>(byte)]);
}

// The colour the page shows for PC colour 0..15, as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int schul_vga_colour(int pc) {
    const schul::Rgb c = schul::kVgaPalette[static_cast<std::size_t>(pc) & 15];
    return c.r << 16 | c.g << 8 | c.b;
}

}  // extern "C"
