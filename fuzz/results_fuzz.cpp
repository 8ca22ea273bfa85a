// Fuzz target: any bytes as a training program's results file, which a teacher may edit. The
// store either finds it senseless (and sets it aside, starting afresh) or reads entries that it
// writes back and reads again as the same; numbers read are within the range asked for; and
// whatever the file held, the next save writes a file that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory_results.h"
#include "results.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using schul::ResultsEntries;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto entries = ResultsEntries::parse(text)) {
        const std::string written = entries->format("Ergebnisse: fuzz");
        const auto again = ResultsEntries::parse(written);
        require(again.has_value());
        require(again->format("Ergebnisse: fuzz") == written);
        if (const auto n = entries->number("stufe.1.runden", 0, 1000)) require(*n >= 0 && *n <= 1000);
    }

    schul::HeadlessResultsFolder folder;
    folder.files["fuzz.txt"] = std::string(text);
    {
        schul::ResultsFile results(folder, "fuzz");
        results.entries().set("stufe.1.runden", 1);
        results.entries().set("stufe.1.datum", text.substr(0, 40));
        require(results.save());
    }
    const auto kept = ResultsEntries::parse(folder.files["fuzz.txt"]);
    require(kept.has_value());
    require(kept->number("stufe.1.runden", 1, 1) == 1);
    return 0;
}
