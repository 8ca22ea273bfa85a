// The module report: the launches' own lookup, told key by key.
#include "module_report.h"

#include <string_view>

#include "menu.h"
#include "open_platform.h"

namespace schul {
namespace {

// Turns the menu's table into a text in one of two languages: moduleReport writes a heading for
// each entry of kMenuChoices and adds the lines of either a module file or a command. Module files
// list the candidates of the lookup one by one, while a command gives a single line, found or not.
// All wording sits in Words pairs, and the `german` flag passed down through the calls picks the
// half to use.
struct Words {
    std::string_view english, german;
    std::string_view in(bool german_) const { return german_ ? german : english; }
};

// Why a candidate was passed over, by what the launch found there.
constexpr struct {
    CandidateFinding finding;
    Words reason;
} kReasons[] = {
    {CandidateFinding::missing, {"not there", "nicht vorhanden"}},
    {CandidateFinding::folder, {"a folder", "ein Ordner"}},
    {CandidateFinding::notExecutable, {"not executable", "nicht ausführbar"}},
    {CandidateFinding::noScriptLine, {"no #! line", "keine #!-Zeile"}},
    {CandidateFinding::noInterpreter,
     {"its #! line names no program that can run",
      "der Interpreter der #!-Zeile fehlt oder läuft nicht"}},
    {CandidateFinding::notAProgram, {"not a program", "keine Programmdatei"}},
};

constexpr Words kKey{"Key ", "Taste "};
constexpr Words kCommand{" (a command)", " (ein Befehl)"};
// Padded so that the paths line up with those after kPassedOver: both labels are 15 characters
// wide in English and 14 in German. Change the two together.
constexpr Words kStarts{"  starts       ", "  startet     "};
constexpr Words kPassedOver{"  passed over  ", "  übergangen  "};
constexpr Words kNoneStarts{"  none starts: the menu ends with Error ",
                            "  keine startet: das Menü endet mit Error "};
constexpr Words kNoCommand{"  not found on the search path (PATH)",
                           "  nicht im Suchpfad (PATH) gefunden"};

std::string_view reasonFor(CandidateFinding finding, bool german) {
    // A finding without an entry in kReasons gives an empty reason, and its line then ends after
    // the colon. A new CandidateFinding that means passed over therefore needs an entry there.
    for (const auto& entry : kReasons)
        if (entry.finding == finding) return entry.reason.in(german);
    return {};
}

std::string moduleLines(std::string_view file, const char* argv0, bool german) {
    const Lookup lookup = lookUpProgramFile(file, argv0);
    std::string lines;
    for (const Candidate& candidate : lookup.candidates) {
        if (candidate.finding == CandidateFinding::starts) {
            lines += std::string(kStarts.in(german)) + candidate.path + "\n";
        } else {
            lines += std::string(kPassedOver.in(german)) + candidate.path + ": " +
                     std::string(reasonFor(candidate.finding, german)) + "\n";
        }
    }
    // Comes after the candidates, so the reader sees first what was tried and then the error
    // number the lookup gave. Zero adds no line.
    if (lookup.error != 0)
        lines += std::string(kNoneStarts.in(german)) + std::to_string(lookup.error) + "\n";
    return lines;
}

std::string commandLines(std::string_view command, const char* argv0, bool german) {
    const std::string file = lookUpCommand(command, argv0);
    // An empty path is how the lookup says that it found nothing.
    if (file.empty()) return std::string(kNoCommand.in(german)) + "\n";
    return std::string(kStarts.in(german)) + file + "\n";
}

}  // namespace

std::string moduleReport(const char* argv0, bool german) {
    std::string report;
    for (const MenuChoice& choice : kMenuChoices) {
        // For the puzzle in English this gives "Key 4, ruckel (a command):".
        report += std::string(kKey.in(german)) + std::string(choice.key) + ", " +
                  std::string(choice.file) +
                  std::string(choice.command ? kCommand.in(german) : "") + ":\n";
        report += choice.command ? commandLines(choice.file, argv0, german)
                                 : moduleLines(choice.file, argv0, german);
    }
    return report;
}

}  // namespace schul
