// The functions the page calls: the start of a session and of a program's image on the browser
// platform, the key mapping of its keyboard events, and the module's tables of glyphs and colours.
#include <emscripten.h>

#include "browser_keys.h"
#include "cp437.h"
#include "page_module.h"
#include "palette.h"
#include "web_platform.h"

namespace {

schul::WebPlatform& platform() {
    static schul::WebPlatform web(schul::modulePrograms());
    return web;
}

}  // namespace

extern "C" {

// Starts the menu on the screen as it stands and returns its exit status when the last program
// of the session has ended. The page calls it asynchronously in the instance that runs the
// session: it waits for the programs' images.
EMSCRIPTEN_KEEPALIVE int schul_run_session() {
    return platform().runSession("wahl");
}

// Runs the program at `program` of the module's list in this fresh instance, its image, `depth`
// children deep; the image ends through the page (pageLeaveImage), never by a return. The page
// calls it asynchronously: the program waits for keys.
EMSCRIPTEN_KEEPALIVE void schul_run_image(int program, int depth) {
    platform().runImageProgram(static_cast<std::size_t>(program), depth);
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
