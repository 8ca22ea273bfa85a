// The command-line reply: which arguments get an answer, in which language and character set.
#include "command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "text.h"

namespace schul {
namespace {

// Checks commandLineReply by handing it argument lists and locale settings as plain values and
// comparing the text it returns. The first three tests share one usage text, whose German half
// contains a single ü: how that letter comes out shows the character set chosen. The tests of
// whole replies go through replyTo, which cuts off the common ending about the sound; the last
// test builds a usage of its own with an extra option and a function that answers it.
constexpr ProgramUsage kUsage{"wahl", "Keys: F10 quit.\n", "Tasten: F10 Ende, Lücke.\n"};

// The reply up to the lines every program's help ends with (about the sound).
std::optional<std::string> replyTo(const std::vector<const char*>& arguments,
                                   const LocaleSettings& locale = {}) {
    std::optional<std::string> reply = commandLineReply(kUsage, arguments, locale);
    // A reply without the marker, such as the version, makes find return npos; the minimum then
    // keeps the full length, where resizing to npos would throw.
    if (reply) reply->resize(std::min(reply->size(), reply->find("SCHULPROG_SOUND")));
    return reply;
}

// An option must match exactly, so -h, --HELP and --help=x give no answer. Unknown arguments are
// passed over, and the first option that is known decides: --version before --help gives the
// version.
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
        // Joins the arguments into one trace text, so that a failure names its row of the table.
        std::string shown;
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(replyTo(c.arguments, {"", "", "", "C.UTF-8"}), c.reply);
    }
}

// The language comes from the first non-empty setting among lcAll, lcMessages and lang, the
// character set from the first among lcAll, lcCtype and lang. German messages with lang "C"
// therefore give "uecke", and adding lcCtype "C.UTF-8" brings the ü back. A locale with no
// character set, or with KOI8-R, also gets "ue". The language code has to be "de" as a whole:
// "dev_IN" stays English.
TEST(CommandLine, SpeaksGermanInAGermanLocaleInItsCharacterSet) {
    const std::string english = "Usage: wahl [--help | --version]\nKeys: F10 quit.\n";
    // Stops before the ü, which each row adds in its own bytes. In those rows "\xFC" is a separate
    // literal, because a hex escape would swallow the c of "cke" as another digit.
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
        // Has to be an ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(test::printable(*reply), test::printable(c.reply));
    }
}

// Every help ends with what SCHULPROG_SOUND does, in the help's language and character set:
// "audio" falls back to the bell where no sound card opens.
TEST(CommandLine, EveryHelpSaysHowTheBeepSoundsAndWhatAudioFallsBackTo) {
    // The line breaks inside the parts belong to the match, so wrapping the help text differently
    // means changing these rows too.
    const struct {
        LocaleSettings locale;
        std::string part;
    } cases[] = {
        {{"", "", "", "C.UTF-8"},
         "audio (the sound card; the terminal bell where\nnone can be opened)"},
        {{"", "", "", "de_DE.UTF-8"}, "SCHULPROG_SOUND wählt"},
        {{"", "", "", "de_DE.ISO-8859-1"}, "SCHULPROG_SOUND w\xE4hlt"},
        {{"", "", "", "de_DE.UTF-8"}, "audio (die Soundkarte; die Terminalglocke,\nwo sich keine"},
    };
    for (const auto& c : cases) {
        // Calls commandLineReply directly, since replyTo would cut away the very text searched for
        // here.
        const std::optional<std::string> reply =
            commandLineReply(kUsage, std::vector<const char*>{"--help"}, c.locale);
        ASSERT_TRUE(reply.has_value());
        EXPECT_NE(reply->find(c.part), std::string::npos) << test::printable(*reply);
    }
}

// A program's own option: named in the usage line, answered when asked for (the first of the
// options decides), in the locale's language and character set; no answer is made otherwise.
TEST(CommandLine, AProgramsOwnOptionIsNamedAndAnswered) {
    // Static, so that the lambda in the usage can count its calls without a capture.
    static int answersMade = 0;
    const ProgramUsage usage{"wahl", "Keys.\n", "Tasten.\n", "--modules",
                             [](const char* argv0, bool german) {
                                 ++answersMade;
                                 return std::string(argv0) + (german ? ": Lücke\n" : ": gap\n");
                             }};
    const auto reply = [&](std::vector<const char*> arguments, std::string_view lang) {
        return commandLineReply(usage, arguments, {"", "", "", lang}, "/bin/wahl");
    };
    // Help only names the option and must not run its function, hence the count of 0 below.
    EXPECT_TRUE(
        reply({"--help"}, "C")->starts_with("Usage: wahl [--help | --version | --modules]\n"));
    EXPECT_EQ(answersMade, 0);
    EXPECT_EQ(reply({"x", "--modules", "--help"}, "C"), "/bin/wahl: gap\n");
    // The function returns its ü as written in this source; the reply carries it as the single
    // byte FC that ISO-8859-15 asks for.
    EXPECT_EQ(reply({"--modules"}, "de_DE.ISO-8859-15"),
              "/bin/wahl: L\xFC"
              "cke\n");
    EXPECT_EQ(answersMade, 2);
    // Here --version comes first and --module is no exact match, so neither runs the function and
    // the count stays at 2.
    EXPECT_TRUE(reply({"--version", "--modules"}, "C")->starts_with("wahl (schulprog) "));
    EXPECT_EQ(reply({"--module"}, "C"), std::nullopt);
    EXPECT_EQ(answersMade, 2);
}

}  // namespace
}  // namespace schul
