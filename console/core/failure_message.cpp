// The one line a program prints when the system refuses it what it needs to run.
#include "failure_message.h"

#include <array>
#include <utility>

namespace schul {
namespace {

// A shortage's words, and what leads to the detail where it takes one.
struct Wording {
    Shortage shortage;
    std::string_view german, english;
    std::string_view germanToDetail = {}, englishToDetail = {};
};

constexpr std::array<Wording, 6> kWordings = {{
    {Shortage::terminal, "Standardeingabe und -ausgabe müssen ein Terminal sein",
     "standard input and output must be a terminal"},
    {Shortage::memory, "nicht genug Speicher oder Prozessplätze frei",
     "not enough memory or process slots free"},
    {Shortage::fileSize, "die Dateigröße ist zu eng begrenzt (ulimit -f)",
     "the file size limit (ulimit -f) is too low", ", nötig sind ", ", it must allow "},
    {Shortage::space, "kein Platz mehr für den Bildschirmspeicher",
     "no space left for the screen memory"},
    {Shortage::openFiles, "zu viele offene Dateien", "too many open files"},
    {Shortage::other, "das Terminal lässt sich nicht einrichten", "the terminal cannot be set up",
     ": ", ": "},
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
    for (const auto& [condition, shortage] : kErrors)
        if (error == condition) return shortage;
    return Shortage::other;
}

std::string failureMessage(std::string_view program, Shortage shortage, std::string_view detail,
                           const LocaleSettings& locale) {
    const Wording* wording = &kWordings.back();
    for (const Wording& candidate : kWordings)
        if (candidate.shortage == shortage) wording = &candidate;
    const bool german = prefersGerman(locale);
    std::string text(german ? wording->german : wording->english);
    const std::string_view toDetail = german ? wording->germanToDetail : wording->englishToDetail;
    if (!toDetail.empty() && !detail.empty()) text.append(toDetail).append(detail);
    return std::string(program) + ": " + inCharacterSet(text, characterSetOf(locale)) + "\n";
}

}  // namespace schul
