// The terminal's traits, from the environment, terminfo and the locale.
#include "capabilities.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstdlib>

namespace schul {

TerminalTraits terminalTraits(const std::string& term, const std::string& colorterm,
                              const TerminfoEntry& entry) {
    setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    TerminalTraits traits;
    traits.depth = chooseColourDepth(term, colorterm, entry.rgb, entry.found ? entry.colours : -1);
    // Whoever asks for no colour gets none (no-color.org).
    if (const char* noColor = std::getenv("NO_COLOR"); noColor != nullptr && *noColor != '\0')
        traits.depth = ColourDepth::none;
    traits.utf8 = strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
    traits.eightBit = eightBitGlyphsOf(codeset);
    return traits;
}

}  // namespace schul
