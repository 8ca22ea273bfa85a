// The programs' command line: --help and --version answer without a terminal and exit 0; any
// other argument is ignored and the program starts as usual.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "harness.h"
#include "products.h"
#include "suite_layout.h"

namespace schul::e2e {
namespace {

struct Answer {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs the program in an environment of its own, with nothing but LANG, and no terminal.
Answer ask(std::string_view program, const std::string& argument, const std::string& lang) {
    const std::string command =
        "env -i LANG=" + lang + " " + std::string(program) + " " + argument + " </dev/null 2>&1";
    Answer answer;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return answer;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        answer.output.append(buffer, n);
    const int status = pclose(pipe);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutATerminal) {
    if (kWahl.empty() || kRuckel.empty()) GTEST_SKIP() << "the programs are not part of this build";
    const struct {
        std::string_view program;
        const char* argument;
        const char* lang;
        const char* firstLine;
    } cases[] = {
        {kWahl, "--help", "C.UTF-8", "Usage: wahl [--help | --version | --modules]\n"},
        {kWahl, "--help", "de_DE.UTF-8", "Aufruf: wahl [--help | --version | --modules]\n"},
        {kRuckel, "--help", "en_US.UTF-8", "Usage: ruckel [--help | --version]\n"},
        {kRuckel, "x --help", "de_AT.UTF-8", "Aufruf: ruckel [--help | --version]\n"},
        {kWahl, "--version", "de_DE.UTF-8", "wahl (schulprog) "},
        {kRuckel, "--version", "C", "ruckel (schulprog) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.argument + " with LANG=" + c.lang);
        const Answer answer = ask(c.program, c.argument, c.lang);
        EXPECT_EQ(answer.status, 0) << answer.output;
        EXPECT_TRUE(answer.output.starts_with(c.firstLine)) << answer.output;
    }
}

class IgnoredArguments : public SuiteLayout {};

TEST_F(IgnoredArguments, TheMenuStartsAsUsual) {
    start({(bin() / "wahl").string(), "tippfix", "-h", "--hilfe"});
    waitForStartScreen();
    menuPid = programPid();
    endWithF10();
}

}  // namespace
}  // namespace schul::e2e
