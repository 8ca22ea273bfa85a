// Started without a terminal, a program says so in one line on standard error, in the user's
// language, and fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "products.h"

namespace schul::e2e {
namespace {

struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs the program with /dev/null as standard input and output, in the locale `locale`.
Outcome runWithoutTerminal(const std::string& program, const std::string& locale) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        setsid();  // no controlling terminal either
        const std::string lang = "LANG=" + locale;
        const char* const env[] = {lang.c_str(), nullptr};
        execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), env);
        _exit(127);
    }
    close(pipeFds[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        outcome.errors.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(WithoutATerminal, EachProgramSaysSoInOneLineInTheUsersLanguageAndFails) {
    const struct {
        const char* locale;
        const char* line;
    } cases[] = {
        {"de_DE.UTF-8", ": Standardeingabe und -ausgabe müssen ein Terminal sein\n"},
        {"de_AT.ISO-8859-1", ": Standardeingabe und -ausgabe m\xFCssen ein Terminal sein\n"},
        {"C.UTF-8", ": standard input and output must be a terminal\n"},
    };
    for (std::string_view program : {kWahl, kRuckel}) {
        if (program.empty()) GTEST_SKIP() << "the programs are not part of this build";
        const std::string name(program.substr(program.rfind('/') + 1));
        for (const auto& c : cases) {
            SCOPED_TRACE(name + " in " + c.locale);
            const Outcome outcome = runWithoutTerminal(std::string(program), c.locale);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.errors, name + c.line);
        }
    }
}

}  // namespace
}  // namespace schul::e2e
