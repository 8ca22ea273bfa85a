// relay: prints "relay ready", takes one key and prints it as hex bytes, then replaces itself by
// the program named in its first argument (or in RELAY_NEXT). Keys typed ahead must reach the
// next program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console.h"
#include "open_platform.h"

int main(int argc, char** argv) {
    auto platform = schul::openPlatform(argv[0]);
    schul::Console console(*platform);
    const char* next = argc > 1 ? argv[1] : std::getenv("RELAY_NEXT");
    console.printText("relay ready");
    console.endLine();
    std::string shown;
    for (unsigned char byte : console.waitForKey()) {
        char hex[4];
        std::snprintf(hex, sizeof hex, shown.empty() ? "%02X" : " %02X", byte);
        shown += hex;
    }
    console.printText(shown);
    console.endLine();
    console.replaceProgram(next ? next : "");
}
