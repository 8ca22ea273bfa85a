// A module for the page's tests: the menu, and under the training programs' names a program that
// writes the bytes of each key it gets on a row of its own, so that the tests see the keys the
// page's rows and the device's keyboard give. F1 waits 300 ms for a key and writes "F1" and the
// key's bytes, or "F1 --" when the time came first. ~ stops the program by a fault of the module
// (a trap), as a broken program would. F10 goes back to the menu.
#include <cstdio>
#include <optional>
#include <string>

#include "console.h"
#include "menu.h"
#include "page_module.h"

namespace {

void runMenu(schul::Platform& platform) {
    schul::Console console(platform);
    schul::Menu{console, {}}.run();
}

std::string bytesOf(const std::string& key) {
    std::string bytes;
    for (const char byte : key) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(byte));
        bytes += hex;
    }
    return bytes;
}

void echoKeys(schul::Platform& platform) {
    const std::string keyF1{"\0\x3b", 2};
    schul::Console console(platform);
    console.clearScreen();
    console.printText("Tasten:");
    for (int row = 2;; row = row == 24 ? 2 : row + 1) {
        const std::string key = console.waitForKey();
        if (key == schul::kKeyF10) console.replaceProgram("wahl.exe");
        if (key == "~") __builtin_trap();
        std::string text = bytesOf(key);
        if (key == keyF1) {
            const auto timed = console.waitForKeyUntil(console.milliseconds() + 300);
            text = "F1 " + (timed ? bytesOf(*timed) : std::string("--"));
        }
        console.moveCursor(row, 1);
        console.printText(text);
    }
}

}  // namespace

std::vector<schul::PageProgram> schul::modulePrograms() {
    return {{"wahl", runMenu},
            {"tippfix.tbc", echoKeys},
            {"blinkhol.tbc", echoKeys},
            {"funkhatz.tbc", echoKeys}};
}
