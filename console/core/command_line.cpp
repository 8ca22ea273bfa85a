// The command-line reply: which argument asks for what, in which language and character set.
#include "command_line.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#ifndef SCHUL_VERSION
// A build that defines no SCHUL_VERSION still compiles, and --version then prints "unknown" where
// the version belongs.
#define SCHUL_VERSION "unknown"
#endif

namespace schul {
namespace {

// The first of the variables that is set and not empty.
std::string_view firstSet(std::initializer_list<std::string_view> variables) {
    for (std::string_view value : variables)
        if (!value.empty()) return value;
    // An empty variable counts as unset, so an empty LC_ALL lets the next one decide. With all of
    // them empty the view is empty, which the callers take as not German and as plain ASCII.
    return {};
}

// Only the text is folded to lower case, so the prefix must be given in lower case: "DE_at" starts
// with "de", but a prefix "DE" matches nothing.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// The letters beyond ASCII that the replies use: UTF-8, Latin-1 byte, spelt out in ASCII.
struct Letter {
    std::string_view utf8, latin, ascii;
};
// A letter beyond ASCII that a reply uses must have its row here; without one, its UTF-8 bytes go
// unchanged into Latin-1 or ASCII output.
constexpr std::array<Letter, 7> kLetters = {{
    {"ä", "\xE4", "ae"},
    {"ö", "\xF6", "oe"},
    {"ü", "\xFC", "ue"},
    {"Ä", "\xC4", "Ae"},
    {"Ö", "\xD6", "Oe"},
    {"Ü", "\xDC", "Ue"},
    {"ß", "\xDF", "ss"},
}};

// Copies byte by byte until a table letter starts at i, then writes its replacement and skips the
// whole sequence: "für" becomes f, 0xFC, r in Latin-1 and "fuer" in ASCII.
std::string inCharacterSet(std::string_view utf8, CharacterSet set) {
    if (set == CharacterSet::utf8) return std::string(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const Letter* letter = nullptr;
        for (const Letter& candidate : kLetters)
            if (utf8.substr(i).starts_with(candidate.utf8)) letter = &candidate;
        if (letter == nullptr) {
            out += utf8[i++];
            continue;
        }
        out += set == CharacterSet::latin ? letter->latin : letter->ascii;
        i += letter->utf8.size();
    }
    return out;
}

// What every program's help says about the beep.
constexpr std::string_view kSoundEnglish =
    "SCHULPROG_SOUND sets how the beep sounds: audio (the sound card; the terminal bell where\n"
    "none can be opened), bell (the terminal bell), off, or auto (the default: the sound card,\n"
    "the bell where none can be opened or over SSH).\n";
// Appended directly after the program's own help text, so that text has to end its last line
// itself.
constexpr std::string_view kSoundGerman =
    "SCHULPROG_SOUND wählt, wie der Piepton klingt: audio (die Soundkarte; die Terminalglocke,\n"
    "wo sich keine öffnen lässt), bell (die Terminalglocke), off (kein Ton) oder auto\n"
    "(Voreinstellung: die Soundkarte, die Glocke, wo sich keine öffnen lässt oder über SSH).\n";

// A code set's name without case, '-' and '_': "UTF-8" and "utf8" both give "utf8".
std::string normalised(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return out;
}

}  // namespace

// Whatever follows "de" must be a separator or nothing: "de", "de_AT.UTF-8" and "de@euro" count,
// "deu" does not. The prefix test guarantees two characters and the size test comes next, so
// name[2] is read only when it exists.
bool prefersGerman(const LocaleSettings& locale) {
    const std::string_view name = firstSet({locale.lcAll, locale.lcMessages, locale.lang});
    return startsWithIgnoringCase(name, "de") &&
           (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

CharacterSet characterSetOf(const LocaleSettings& locale) {
    const std::string_view name = firstSet({locale.lcAll, locale.lcCtype, locale.lang});
    const std::size_t dot = name.find('.');
    // A name without a code set, such as "de_DE" or "C", gets ASCII, whatever set the system would
    // pair with it.
    if (dot == std::string_view::npos) return CharacterSet::ascii;
    // For "de_DE.ISO-8859-15@euro" the dot is at 5 and the '@' at 17, so 11 characters are taken,
    // giving "iso885915". Without an '@' the length is huge and substr stops at the end of the
    // name.
    const std::string codeset = normalised(name.substr(dot + 1, name.find('@', dot) - dot - 1));
    if (codeset == "utf8") return CharacterSet::utf8;
    if (codeset == "iso88591" || codeset == "iso885915") return CharacterSet::latin;
    return CharacterSet::ascii;
}

// Walks the arguments in order, builds the reply in UTF-8 for the first one it recognises and
// converts it once on the way out. A null argument is read as empty text and skipped like any
// other unknown one.
std::optional<std::string> commandLineReply(const ProgramUsage& usage,
                                            std::span<const char* const> arguments,
                                            const LocaleSettings& locale, const char* argv0) {
    const bool german = prefersGerman(locale);
    // Both parts are required: otherwise an empty argument would equal the empty ownOption and
    // call a null ownAnswer.
    const bool hasOwnOption = !usage.ownOption.empty() && usage.ownAnswer != nullptr;
    for (const char* argument : arguments) {
        const std::string_view text = argument != nullptr ? argument : "";
        std::string reply;
        if (text == "--version") {
            reply = std::string(usage.name) + " (schulprog) " + SCHUL_VERSION + "\n";
        } else if (text == "--help") {
            const std::string options =
                hasOwnOption ? " | " + std::string(usage.ownOption) : std::string();
            reply = std::string(german ? "Aufruf: " : "Usage: ") + std::string(usage.name) +
                    " [--help | --version" + options + "]\n" +
                    std::string(german ? usage.german : usage.english) +
                    std::string(german ? kSoundGerman : kSoundEnglish);
        } else if (hasOwnOption && text == usage.ownOption) {
            // argv0 is passed on as it came and may be null, so ownAnswer has to cope with that.
            reply = usage.ownAnswer(argv0, german);
        } else {
            continue;
        }
        // Language and character set follow different variables: German LC_MESSAGES with LC_CTYPE
        // "C" gives German text with "ae" for "ä".
        return inCharacterSet(reply, characterSetOf(locale));
    }
    return std::nullopt;
}

// The views point into the environment's own strings, so they must be used before anything changes
// these variables.
LocaleSettings environmentLocale() {
    const auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    return {variable("LC_ALL"), variable("LC_MESSAGES"), variable("LC_CTYPE"), variable("LANG")};
}

std::string localMessage(std::string_view english, std::string_view german,
                         const LocaleSettings& locale) {
    return inCharacterSet(prefersGerman(locale) ? german : english, characterSetOf(locale));
}

bool answerCommandLine(const ProgramUsage& usage, int argc, const char* const* argv) {
    const LocaleSettings locale = environmentLocale();
    // With argc 0 there is no program name to step over, and the span is empty.
    const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                                 argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    const std::optional<std::string> reply =
        commandLineReply(usage, arguments, locale, argc > 0 ? argv[0] : nullptr);
    if (!reply) return false;
    std::fwrite(reply->data(), 1, reply->size(), stdout);
    std::fflush(stdout);
    return true;
}

}  // namespace schul
