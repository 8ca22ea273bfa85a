// The line a program ends with when the system refuses it what it needs: which error is which
// shortage, and the words in the user's language and character set.
#include "failure_message.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace schul {
namespace {

// Checks the two steps from a system error to the line the user reads. First shortageOf sorts an
// error code into a kind of shortage, with Shortage::other for what fits none. Then failureMessage
// turns the kind, a detail and the locale settings into one complete line. The two are tested
// apart, so the second table names its shortages directly.
TEST(FailureMessage, EachErrorTheUserCanActOnHasItsShortage) {
    const struct {
        std::errc error;
        Shortage shortage;
    } cases[] = {
        {std::errc::not_enough_memory, Shortage::memory},
        {std::errc::resource_unavailable_try_again, Shortage::memory},  // a thread's stack
        {std::errc::file_too_large, Shortage::fileSize},
        {std::errc::no_space_on_device, Shortage::space},
        {std::errc::too_many_files_open, Shortage::openFiles},
        {std::errc::too_many_files_open_in_system, Shortage::openFiles},
        {std::errc::io_error, Shortage::other},
        {std::errc::permission_denied, Shortage::other},
    };
    for (const auto& c : cases) {
        const std::error_code code = std::make_error_code(c.error);
        EXPECT_EQ(shortageOf(code), c.shortage) << code.message();
    }
}

TEST(FailureMessage, OneLineInTheUsersLanguageWithTheDetailWhereItHasAPlace) {
    // The locale name may stand in the first or the last field with the others empty. Its part
    // after the dot picks the characters: ä is written as UTF-8, as the single byte E4 for
    // ISO-8859-15, and as ae when no character set is named.
    const LocaleSettings german{"", "", "", "de_DE.UTF-8"}, latin{"de_CH.ISO-8859-15", "", "", ""},
        plainGerman{"", "", "", "de_DE"}, english{"", "", "", "en_GB.UTF-8"};
    // The detail is used only where the sentence has room for it: the file size ends with it, the
    // terminal message puts it in brackets and drops the brackets when it is empty, and the memory
    // message ignores it.
    const struct {
        Shortage shortage;
        const char* detail;
        LocaleSettings locale;
        std::string line;
    } cases[] = {
        {Shortage::memory, "", german, "ruckel: nicht genug Speicher oder Prozessplätze frei\n"},
        {Shortage::memory, "", latin, "ruckel: nicht genug Speicher oder Prozesspl\xE4tze frei\n"},
        {Shortage::memory, "", plainGerman,
         "ruckel: nicht genug Speicher oder Prozessplaetze frei\n"},
        {Shortage::memory, "ignored", english, "ruckel: not enough memory or process slots free\n"},
        {Shortage::fileSize, "8 KB", german,
         "ruckel: die Dateigröße ist zu eng begrenzt (ulimit -f), nötig sind 8 KB\n"},
        {Shortage::space, "", english, "ruckel: no space left for the screen memory\n"},
        {Shortage::openFiles, "", german, "ruckel: zu viele offene Dateien\n"},
        {Shortage::other, "terminal modes: Input/output error", english,
         "ruckel: the terminal cannot be taken over (terminal modes: Input/output error)\n"},
        {Shortage::other, "", german, "ruckel: das Terminal lässt sich nicht übernehmen\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The program's name begins the line and the newline belongs to the result, so the caller
        // need not add one.
        EXPECT_EQ(failureMessage("ruckel", c.shortage, c.detail, c.locale), c.line);
    }
}

}  // namespace
}  // namespace schul
