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
// A program may have one option of its own beside --help and --version: its name, and the
// answer, made only when it is asked for (UTF-8, in German where `german`).
struct ProgramUsage {
    std::string_view name;
    std::string_view english;
    std::string_view german;
    std::string_view ownOption = {};
    std::string (*ownAnswer)(const char* argv0, bool german) = nullptr;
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

// The locale variables of this process's environment.
LocaleSettings environmentLocale();

// A message for the user of a program (on standard error or output, not the screen): German
// where the locale is German, else English (both given in UTF-8), in the locale's character set.
// Every message a program prints follows this rule, as --help does.
std::string localMessage(std::string_view english, std::string_view german,
                         const LocaleSettings& locale);

// The text to print for the arguments after the program's name, or nothing when neither --help
// nor --version (nor the program's own option) is among them (the program then runs as usual).
// The first of them decides. The text is in the locale's character set, umlauts spelt out
// ("ae") where it has none. The help ends with what SCHULPROG_SOUND does, as every program beeps.
std::optional<std::string> commandLineReply(const ProgramUsage& usage,
                                            std::span<const char* const> arguments,
                                            const LocaleSettings& locale,
                                            const char* argv0 = nullptr);

// For a program's main: prints the reply, from the environment's locale, to standard output and
// says whether there was one. Uses the standard library alone, so every platform's main can.
bool answerCommandLine(const ProgramUsage& usage, int argc, const char* const* argv);

}  // namespace schul
