// The command-line reply: which arguments get an answer, in which language and character set.
#include "command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text.h"

namespace schul {
namespace {

constexpr ProgramUsage kUsage{"wahl", "Keys: F10 quit.\n", "Tasten: F10 Ende, Lücke.\n"};

std::optional<std::string> replyTo(const std::vector<const char*>& arguments,
                                   const LocaleSettings& locale = {}) {
    return commandLineReply(kUsage, arguments, locale);
}

TEST(CommandLine, OnlyHelpAndVersionGetAnAnswer) {
    const std::string help = "Usage: wahl [--help | --version]\nKeys: F10 quit.\n";
    const std::string version = std::string("wahl (schulprog) ") + SCHUL_TEST_VERSION + "\n";
    const struct {
        std::vector<const char*> arguments;
        std::optional<std::string> reply;
    } cases[] = {
        {{}, std::nullopt},
        {{"tippfix"}, std::nullopt},
        {{"-h"}, std::nullopt},
        {{"--HELP"}, std::nullopt},
        {{"--help=x"}, std::nullopt},
        {{"--help"}, help},
        {{"x", "--help"}, help},
        {{"--version"}, version},
        {{"--version", "--help"}, version},
        {{"--help", "--version"}, help},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(replyTo(c.arguments, {"", "", "", "C.UTF-8"}), c.reply);
    }
}

TEST(CommandLine, SpeaksGermanInAGermanLocaleInItsCharacterSet) {
    const std::string english = "Usage: wahl [--help | --version]\nKeys: F10 quit.\n";
    const std::string german = "Aufruf: wahl [--help | --version]\nTasten: F10 Ende, L";
    const struct {
        LocaleSettings locale;
        std::string reply;
    } cases[] = {
        {{}, english},
        {{"", "", "", "C"}, english},
        {{"", "", "", "en_GB.UTF-8"}, english},
        {{"", "", "", "de_DE.UTF-8"}, german + "ücke.\n"},
        {{"", "", "", "de_AT.utf8"}, german + "ücke.\n"},
        {{"", "", "", "de"}, german + "uecke.\n"},
        {{"", "", "", "de_DE@euro"}, german + "uecke.\n"},
        {{"", "", "", "de_DE.ISO-8859-1"},
         german + "\xFC"
                  "cke.\n"},
        {{"", "", "", "de_DE.iso885915@euro"},
         german + "\xFC"
                  "cke.\n"},
        {{"", "", "", "de_CH.KOI8-R"}, german + "uecke.\n"},
        {{"", "", "", "dev_IN.UTF-8"}, english},
        {{"C.UTF-8", "", "", "de_DE.UTF-8"}, english},
        {{"", "de_DE.UTF-8", "", "C"}, german + "uecke.\n"},
        {{"", "de_DE.UTF-8", "C.UTF-8", "C"}, german + "ücke.\n"},
        {{"", "en_US.UTF-8", "", "de_DE.UTF-8"}, english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale.lcAll) + "|" + std::string(c.locale.lcMessages) + "|" +
                     std::string(c.locale.lcCtype) + "|" + std::string(c.locale.lang));
        const std::optional<std::string> reply = replyTo({"--help"}, c.locale);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(test::printable(*reply), test::printable(c.reply));
    }
}

}  // namespace
}  // namespace schul
