// keyshow: prints each key it receives as the hex bytes of its Key string, one key a line; F10
// (printed too) ends it. Lets the key decoder be watched through a real terminal.
#include <cstdio>
#include <string>

#include "console.h"
#include "open_platform.h"

namespace {

std::string hexBytes(const std::string& key) {
    std::string text;
    for (unsigned char byte : key) {
        char hex[4];
        std::snprintf(hex, sizeof hex, text.empty() ? "%02X" : " %02X", byte);
        text += hex;
    }
    return text;
}

}  // namespace

int main(int, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    for (;;) {
        const std::string key = console.waitForKey();
        console.printText(hexBytes(key));
        console.endLine();
        if (key == schul::kKeyF10) console.endProgram();
    }
}
