// Fuzz target: the key events of the Windows console and of the browser, as any values their
// records may hold, each give no key or one PC Key string: one byte, or NUL and a second byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "browser_keys.h"
#include "key_events.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void requirePcKey(const std::string& key) {
    require(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The Windows record: the first 10 bytes, as the record's fields.
    if (size >= 10) {
        schul::KeyEvent event;
        std::uint16_t character = 0;
        std::memcpy(&event.virtualKey, data, 2);
        std::memcpy(&event.scanCode, data + 2, 2);
        std::memcpy(&character, data + 4, 2);
        std::memcpy(&event.controlKeys, data + 6, 4);
        event.character = static_cast<char16_t>(character);
        if (const auto key = schul::keyFromEvent(event)) requirePcKey(*key);
    }
    // The browser's event: the modifiers in the first byte, then key and code split at the
    // first NUL, as any strings a browser may send.
    if (size >= 1) {
        const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
        const std::size_t split = rest.find('\0');
        const std::string_view key = rest.substr(0, split);
        const std::string_view code =
            split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
        const schul::BrowserKey mapped = schul::keyFromBrowser(key, code, data[0] & 15u);
        if (!mapped.key.empty()) requirePcKey(mapped.key);
        if (mapped.key.empty()) require(!mapped.takenFromBrowser);
    }
    return 0;
}
