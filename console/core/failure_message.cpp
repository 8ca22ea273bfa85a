// The one line a program prints when the system refuses it what it needs to run.
#include "failure_message.h"

#include <array>
#include <utility>

namespace schul {
namespace {

// A shortage's words, and what stands around the detail where it takes one.
struct Wording {
    Shortage shortage;
    std::string_view english, german;
    // An empty englishBeforeDetail marks a shortage that takes no detail; failureMessage tests
    // only the English one, so both languages need their lead-in together.
    std::string_view englishBeforeDetail = {}, germanBeforeDetail = {}, afterDetail = {};
};

// Shortage::other must stay last, since failureMessage falls back on the last entry.
constexpr std::array<Wording, 6> kWordings = {{
    {Shortage::terminal, "standard input and output must be a terminal",
     "Standardeingabe und -ausgabe müssen ein Terminal sein"},
    {Shortage::memory, "not enough memory or process slots free",
     "nicht genug Speicher oder Prozessplätze frei"},
    {Shortage::fileSize, "the file size limit (ulimit -f) is too low",
     "die Dateigröße ist zu eng begrenzt (ulimit -f)", ", it must allow ", ", nötig sind "},
    {Shortage::space, "no space left for the screen memory",
     "kein Platz mehr für den Bildschirmspeicher"},
    {Shortage::openFiles, "too many open files", "zu viele offene Dateien"},
    {Shortage::other, "the terminal cannot be taken over",
     "das Terminal lässt sich nicht übernehmen", " (", " (", ")"},
}};

constexpr std::pair<std::errc, Shortage> kErrors[] = {
    {std::errc::not_enough_memory, Shortage::memory},
    {std::errc::resource_unavailable_try_again, Shortage::memory},
    {std::errc::file_too_large, Shortage::fileSize},
    {std::errc::no_space_on_device, Shortage::space},
    {std::errc::too_many_files_open, Shortage::openFiles},
    {std::errc::too_many_files_open_in_system, Shortage::openFiles},
};

}  // namespace

Shortage shortageOf(std::error_code error) {
    // Comparing with std::errc goes through the error's category, so a system's own code matches
    // where its category maps it to the condition. Anything unlisted ends as Shortage::other.
    for (const auto& [condition, shortage] : kErrors)
        if (error == condition) return shortage;
    return Shortage::other;
}

std::string failureMessage(std::string_view program, Shortage shortage, std::string_view detail,
                           const LocaleSettings& locale) {
    const Wording* wording = &kWordings.back();
    for (const Wording& candidate : kWordings)
        if (candidate.shortage == shortage) wording = &candidate;
    std::string english(wording->english), german(wording->german);
    // A detail given for a shortage without a place for it is dropped, and an empty one leaves the
    // plain sentence. For fileSize, the detail "64 KB" gives "the file size limit (ulimit -f) is
    // too low, it must allow 64 KB"; for other, the detail stands in brackets.
    if (!wording->englishBeforeDetail.empty() && !detail.empty()) {
        english.append(wording->englishBeforeDetail).append(detail).append(wording->afterDetail);
        german.append(wording->germanBeforeDetail).append(detail).append(wording->afterDetail);
    }
    // Both languages are complete by now, so localMessage only has to choose by the locale.
    return std::string(program) + ": " + localMessage(english, german, locale) + "\n";
}

}  // namespace schul
