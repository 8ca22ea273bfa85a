// The terminal's traits, from the environment, terminfo and the locale.
#include "capabilities.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

namespace schul {

TerminalTraits terminalTraits(const std::string& term, const std::string& colorterm,
                              const TerminfoEntry& entry) {
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    TerminalTraits traits;
    traits.depth = chooseColourDepth(term, colorterm, entry.rgb, entry.found ? entry.colours : -1);
    traits.utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
    return traits;
}

}  // namespace schul
