// The terminal's traits, from the environment, terminfo and the locale.
#include "capabilities.h"

#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <clocale>

// After our own headers: term.h defines many short macro names.
#include <term.h>

namespace schul {

TerminalTraits terminalTraits(const std::string& term, const std::string& colorterm, int fd) {
    bool rgb = false;
    int colours = -1;  // terminfo does not know the terminal
    int error = 0;
    if (!term.empty() && setupterm(term.c_str(), fd, &error) == 0) {  // 0 is OK
        char rgbName[] = "RGB";
        char coloursName[] = "colors";
        rgb = tigetflag(rgbName) > 0;
        colours = std::max(tigetnum(coloursName), -1);
    }
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    TerminalTraits traits;
    traits.depth = chooseColourDepth(term, colorterm, rgb, colours);
    traits.utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
    return traits;
}

}  // namespace schul
