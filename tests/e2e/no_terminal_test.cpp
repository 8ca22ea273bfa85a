// Started without a terminal, a program says so in one line on standard error, in the language
// and character set its --help uses, and fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "products.h"

namespace schul::e2e {
namespace {

// Runs a program with no terminal on its standard streams or behind its session, and checks its
// exit status and what it prints. The helper forks, wires the child to /dev/null and a pipe, and
// collects output until the pipe closes. Standard output and standard error share that pipe, so
// errors also holds the --help text. A status of -1 stands for a failed pipe or an end other than
// a normal exit.
struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs the program with /dev/null as standard input, its standard output and error read back,
// with `environment` alone as its environment.
Outcome runWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        setsid();  // no controlling terminal either
        // execve takes null-terminated arrays of char*, so the vectors just borrow the strings'
        // buffers, which outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    // While the parent holds its own write end, read never reports end of file and the loop below
    // would hang.
    close(pipeFds[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        outcome.errors.append(buffer, n);
    close(pipeFds[0]);
    // Reaping comes after the reading: a child blocked on a full pipe could not exit, and waiting
    // first would deadlock.
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(WithoutATerminal, EachProgramSaysSoInOneLineAndFails) {
    for (std::string_view program : {kWahl, kRuckel}) {
        if (program.empty()) GTEST_SKIP() << "the programs are not part of this build";
        const Outcome outcome = runWithoutTerminal(std::string(program), {}, {"LANG=C.UTF-8"});
        EXPECT_NE(outcome.status, 0) << program;
        EXPECT_NE(outcome.status, -1) << program << " ended by a signal";
        // Must precede the newline check: for an empty string size() - 1 wraps round to npos,
        // which is also what find returns, so silence would pass as one line.
        ASSERT_FALSE(outcome.errors.empty()) << program;
        EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1)
            << program << ": " << outcome.errors;
    }
}

// The message follows the locale as --help does: the same language, the same character set.
TEST(WithoutATerminal, TheMessageSpeaksTheLanguageOfTheHelp) {
    if (kWahl.empty()) GTEST_SKIP() << "the programs are not part of this build";
    const std::string english = "wahl: standard input and output must be a terminal\n";
    const std::string german = "wahl: Standardeingabe und -ausgabe m";
    // Stops before the umlaut, which each case adds in its own form: UTF-8, the single byte FC for
    // ISO-8859-1, or "ue" where the locale names no character set.
    const struct {
        std::vector<std::string> environment;
        std::string message, helpStart;
    } cases[] = {
        {{}, english, "Usage:"},
        {{"LANG=C.UTF-8"}, english, "Usage:"},
        {{"LANG=de_DE.UTF-8"}, german + "üssen ein Terminal sein\n", "Aufruf:"},
        {{"LANG=de_DE.ISO-8859-1"}, german + "\xFCssen ein Terminal sein\n", "Aufruf:"},
        {{"LANG=de_DE"}, german + "uessen ein Terminal sein\n", "Aufruf:"},
        {{"LANG=de_DE.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, english, "Usage:"},
        {{"LANG=en_GB.UTF-8", "LC_ALL=de_AT.UTF-8"},
         german + "üssen ein Terminal sein\n",
         "Aufruf:"},
    };
    // The last two cases set LANG against a stronger variable: LC_MESSAGES and LC_ALL each
    // override it.
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& entry : c.environment) shown += entry + " ";
        SCOPED_TRACE(shown);
        const std::string wahl(kWahl);
        EXPECT_EQ(runWithoutTerminal(wahl, {}, c.environment).errors, c.message);
        // rfind with position 0 can match at the very start alone, so this is a prefix test.
        EXPECT_EQ(runWithoutTerminal(wahl, {"--help"}, c.environment).errors.rfind(c.helpStart, 0),
                  0u);
    }
}

}  // namespace
}  // namespace schul::e2e
