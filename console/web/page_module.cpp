// The functions the page calls: the start of a session on the browser platform, the key mapping
// of its keyboard events, and the module's tables of glyphs and colours.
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
