// Started without a terminal, a program says so in one line on standard error and fails.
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

// Runs the program with /dev/null as standard input and output.
Outcome runWithoutTerminal(const std::string& program) {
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
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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

TEST(WithoutATerminal, EachProgramSaysSoInOneLineAndFails) {
    for (std::string_view program : {kWahl, kRuckel}) {
        if (program.empty()) GTEST_SKIP() << "the programs are not part of this build";
        const Outcome outcome = runWithoutTerminal(std::string(program));
        EXPECT_NE(outcome.status, 0) << program;
        EXPECT_NE(outcome.status, -1) << program << " ended by a signal";
        ASSERT_FALSE(outcome.errors.empty()) << program;
        EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1)
            << program << ": " << outcome.errors;
        EXPECT_NE(outcome.errors.find("Terminal"), std::string::npos) << outcome.errors;
    }
}

}  // namespace
}  // namespace schul::e2e
