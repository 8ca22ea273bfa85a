// What a program of the suite answers on its command line before it takes the console: a short
// usage for --help (German in a German locale, else English) and its version for --version.
// Every other argument is left alone, for a module may start a program with arguments of its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace schul {

// A program's usage: its name and what follows the "Usage:" line, in both languages (UTF-8).
struct ProgramUsage {
    std::string_view name;
    std::string_view english;
    std::string_view german;
};

// The locale variables as the environment gives them (empty when not set).
struct LocaleSettings {
    std::string_view lcAll, lcMessages, lcCtype, lang;
};

// German when the locale that messages follow (LC_ALL, else LC_MESSAGES, else LANG) is one.
bool prefersGerman(const LocaleSettings& locale);
// The character set of the locale (LC_ALL, else LC_CTYPE, else LANG) as far as the replies
// care: UTF-8, one with the umlauts at their Latin-1 places (ISO-8859-1, -15), or plain ASCII.
enum class CharacterSet { utf8, latin, ascii };
CharacterSet characterSetOf(const LocaleSettings& locale);
// UTF-8 text in `set`: the umlauts and sharp s at their Latin-1 places, or spelt out ("ae").
std::string inCharacterSet(std::string_view utf8, CharacterSet set);
// The locale variables of the environment.
LocaleSettings environmentLocale();

// The text to print for the arguments after the program's name, or nothing when neither --help
// nor --version is among them (the program then runs as usual). The first of the two decides.
// The text is in the locale's character set, umlauts spelt out ("ae") where it has none.
std::optional<std::string> commandLineReply(const ProgramUsage& usage,
                                            std::span<const char* const> arguments,
                                            const LocaleSettings& locale);

// For a program's main: prints the reply, from the environment's locale, to standard output and
// says whether there was one. Uses the standard library alone, so every platform's main can.
bool answerCommandLine(const ProgramUsage& usage, int argc, const char* const* argv);

}  // namespace schul
