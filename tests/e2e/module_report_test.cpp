// `wahl --modules`: for each key the file the menu starts and every file it passes over, with
// the reason; the menu then does what the report says, for each kind of file that cannot run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "files.h"
#include "harness.h"
#include "products.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

class ModuleReport : public WithSiteFolder<SuiteLayout> {
protected:
    // What `wahl --modules` prints in work/, in English.
    std::string report() {
        const std::string command = "cd '" + work().string() + "' && LANG=C.UTF-8 '" +
                                    (bin() / "wahl").string() + "' --modules 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << output;
        return output;
    }

    // The lines about key h, up to the next key.
    std::string helpKeyLines() {
        const std::string all = report();
        const std::size_t start = all.find("Key h, hilfen.tbc:\n");
        if (start == std::string::npos) return all;
        return all.substr(start, all.find("Key ", start + 1) - start);
    }

    // The menu's error number after "h", read off its error report.
    std::string menuErrorAfterH() {
        startMenu();
        term->send("h");
        const auto status = term->wait();
        EXPECT_TRUE(status && status->exited && status->code != 0);
        const std::optional<Report> shown = parseReport(term->screen().rowText(24));
        EXPECT_TRUE(shown.has_value()) << term->screen().text();
        return shown ? shown->error : "";
    }
};

constexpr char kElfHeader[] =
    "\x7f"
    "ELF\x02\x01\x01";

// Each kind of file that cannot run, in the site folder, between the current folder and the
// program folder: passed over, with its reason, both when a module further on starts and when
// none does (the report's error is the one the menu ends with).
TEST_F(ModuleReport, NamesEachFilePassedOverWithTheReasonAndAgreesWithTheMenu) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
        const char* error;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder", "53"},
        {"a script without the execute permission",
         [](const fs::path& p) { test::writeScript(p, "exit 0\n", test::kReadable); },
         "not executable", "75"},
        {"a script without #!",
         [](const fs::path& p) { test::writeFile(p, "echo hallo\n", test::kExecutable); },
         "no #! line", "206"},
        {"no program at all",
         [](const fs::path& p) {
             test::writeFile(p, std::string("PK\x03\x04\x00\x00", 6), test::kExecutable);
         },
         "not a program", "206"},
        {"a program for another machine",
         [](const fs::path& p) {
             std::string header(kElfHeader, 7);
             header.resize(64, '\0');
             header[18] = '\x28';  // 32-bit ARM
             test::writeFile(p, header, test::kExecutable);
         },
         "not a program", "206"},
        {"a script whose interpreter is missing",
         [](const fs::path& p) {
             test::writeFile(p, "#!/no/such/shell -e\nexit 0\n", test::kExecutable);
         },
         "its #! line names no program that can run", "53"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(kSite / "hilfen.tbc");
        fs::remove_all(bin() / "hilfen.tbc");
        fs::remove(work() / "ran");
        c.make(kSite / "hilfen.tbc");
        const std::string passedOver = "Key h, hilfen.tbc:\n  passed over  " +
                                       (work() / "hilfen.tbc").string() +
                                       ": not there\n  passed over  " +
                                       (kSite / "hilfen.tbc").string() + ": " + c.reason + "\n";

        EXPECT_EQ(helpKeyLines(), passedOver + "  passed over  " + (bin() / "hilfen.tbc").string() +
                                      ": not there\n  none starts: the menu ends with Error " +
                                      c.error + "\n");
        EXPECT_EQ(menuErrorAfterH(), c.error);

        addModule(bin() / "hilfen.tbc");
        EXPECT_EQ(helpKeyLines(),
                  passedOver + "  starts       " + (bin() / "hilfen.tbc").string() + "\n");
        startMenu();
        term->send("h");
        ASSERT_EQ(term->wait(), ExitStatus::withCode(7));
        EXPECT_EQ(ran().substr(0, ran().find(' ')), (bin() / "hilfen.tbc").string());
    }
}

// Every key: the modules as the shipped ones lie beside the menu, and the puzzle as the command
// the shell finds first, the menu's own folder before PATH; in German where the locale is.
TEST_F(ModuleReport, CoversEveryKeyAndSpeaksTheUsersLanguage) {
    for (const char* name : {"tippfix.tbc", "blinkhol.tbc", "funkhatz.tbc"})
        addModule(bin() / name);
    test::writeScript(bin() / "ruckel", "exit 0\n");
    const std::string all = report();
    for (const char* key : {"Key 1, tippfix.tbc:\n", "Key 2, blinkhol.tbc:\n",
                            "Key 3, funkhatz.tbc:\n", "Key h, hilfen.tbc:\n"})
        EXPECT_NE(all.find(key), std::string::npos) << key << all;
    EXPECT_NE(all.find("Key 4, ruckel (a command):\n  starts       " + (bin() / "ruckel").string() +
                       "\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("  starts       " + (bin() / "funkhatz.tbc").string() + "\n"),
              std::string::npos)
        << all;

    const std::string command = "cd '" + work().string() + "' && LANG=de_DE.UTF-8 '" +
                                (bin() / "wahl").string() + "' --modules";
    FILE* pipe = popen(command.c_str(), "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_STREQ(line, "Taste 1, tippfix.tbc:\n");
}

}  // namespace
}  // namespace schul::e2e
