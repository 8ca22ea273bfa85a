// keyshow: prints each key it receives as the hex bytes of its Key string, one key a line; F10
// (printed too) ends it. Lets the key decoder be watched through a real terminal. With
// `--every MS` it waits for each key with a deadline MS milliseconds on and prints "-" each time
// the deadline comes first (on the line of the next key).
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int main(int argc, char** argv) {
    const long every = argc == 3 && std::strcmp(argv[1], "--every") == 0 ? std::atol(argv[2]) : 0;
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    for (;;) {
        const auto waited = every > 0 ? console.waitForKeyUntil(console.milliseconds() + every)
                                      : console.waitForKey();
        if (!waited) {
            console.printText("-");
            continue;
        }
        const std::string key = *waited;
        console.printText(hexBytes(key));
        console.endLine();
        if (key == schul::kKeyF10) console.endProgram();
    }
}
