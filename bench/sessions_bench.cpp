// Many sessions on one machine: starts N menus in N pseudo-terminals at once and reports the CPU
// they use while they wait for a key, their context switches (wake-ups) and memory per session.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "processes.h"

namespace {

using schul::e2e::procPath;
using schul::e2e::statusValue;
using schul::e2e::Usage;
using schul::e2e::usageOf;

using Clock = std::chrono::steady_clock;

struct Session {
    pid_t pid = -1;
    int master = -1;
    std::size_t bytes = 0;
    Clock::time_point lastOutput{};
};

Session startSession(const char* program) {
    Session s;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    s.pid = forkpty(&s.master, nullptr, nullptr, &size);
    if (s.pid < 0) return s;  // no pseudo-terminal or process slot left
    if (s.pid == 0) {
        setenv("TERM", "xterm", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("SCHULPROG_SOUND", "bell", 1);
        unsetenv("COLORTERM");
        unsetenv("SCHULPROG_CONSOLE");
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(s.master, F_SETFL, O_NONBLOCK);
    return s;
}

// Reads whatever the sessions wrote, for up to `wait`.
void drain(std::vector<Session>& sessions, std::chrono::milliseconds wait) {
    std::vector<pollfd> fds;
    for (auto& s : sessions) fds.push_back({s.master, POLLIN, 0});
    if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) <= 0) return;
    char buffer[65536];
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        const ssize_t n = read(sessions[i].master, buffer, sizeof buffer);
        if (n > 0) {
            sessions[i].bytes += static_cast<std::size_t>(n);
            sessions[i].lastOutput = Clock::now();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const char* program = argc > 2 ? argv[2] : SCHUL_WAHL_PATH;
    const int waitSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
    std::vector<Session> sessions;
    for (int i = 0; i < count; ++i) {
        Session s = startSession(program);
        if (s.pid < 0) {
            std::perror("sessions_bench: forkpty");
            break;
        }
        sessions.push_back(s);
    }

    // Every session has drawn its screen once all have been quiet for half a second.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        drain(sessions, std::chrono::milliseconds(100));
        bool settled = true;
        for (const auto& s : sessions)
            if (s.bytes == 0 || Clock::now() - s.lastOutput < std::chrono::milliseconds(500))
                settled = false;
        if (settled || Clock::now() > deadline) break;
    }

    std::vector<Usage> before;
    for (const auto& s : sessions) before.push_back(usageOf(s.pid));
    const auto windowEnd = Clock::now() + std::chrono::seconds(waitSeconds);
    while (Clock::now() < windowEnd) drain(sessions, std::chrono::milliseconds(200));
    // A session counts when it drew its screen and still waits for a key at the end: one that
    // ended early would show as using no CPU.
    int waiting = 0;
    std::size_t fewestBytes = sessions.empty() ? 0 : sessions[0].bytes, mostBytes = 0;
    for (const auto& s : sessions) {
        siginfo_t ended{};  // looked at, not reaped: its /proc entries are read below
        waitid(P_PID, static_cast<id_t>(s.pid), &ended, WEXITED | WNOHANG | WNOWAIT);
        if (s.bytes > 0 && ended.si_pid == 0) ++waiting;
        fewestBytes = std::min(fewestBytes, s.bytes);
        mostBytes = std::max(mostBytes, s.bytes);
    }
    long long ticks = 0, switches = 0, pss = 0, rss = 0;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const Usage after = usageOf(sessions[i].pid);
        ticks += after.processTicks - before[i].processTicks;
        switches += after.switches - before[i].switches;
        // Pss: shared pages split between the processes that share them.
        pss += statusValue(procPath(sessions[i].pid, "smaps_rollup"), "Pss:");
        rss += statusValue(procPath(sessions[i].pid, "status"), "VmRSS:");
    }
    const double cpuSeconds =
        static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double started = std::max<double>(1, static_cast<double>(sessions.size()));
    const double pssPerSession = static_cast<double>(pss) / started / 1024.0;
    const double budgetPerSession = 1024.0 / 200.0;

    std::printf("sessions:                      %zu of %d started (%s)\n", sessions.size(), count,
                program);
    std::printf("drawn and waiting for a key:   %d   (bytes each: %zu to %zu)\n", waiting,
                fewestBytes, mostBytes);
    std::printf("CPU while waiting %2d s:        %.2f s in all   (budget: 0)\n", waitSeconds,
                cpuSeconds);
    std::printf("wake-ups while waiting:        %lld context switches in all   (budget: 0)\n",
                switches);
    std::printf("memory per session (PSS):      %.2f MiB   (budget: %.2f MiB, 200 in 1 GiB)\n",
                pssPerSession, budgetPerSession);
    std::printf("memory per session (RSS):      %.2f MiB\n",
                static_cast<double>(rss) / started / 1024.0);

    for (auto& s : sessions) {
        (void)!write(s.master, "\x1b[21~", 5);  // F10
    }
    for (auto& s : sessions) {
        int status = 0;
        for (int tries = 0; tries < 50 && waitpid(s.pid, &status, WNOHANG) == 0; ++tries) {
            drain(sessions, std::chrono::milliseconds(20));
        }
        if (waitpid(s.pid, &status, WNOHANG) == 0) {
            kill(s.pid, SIGKILL);
            waitpid(s.pid, &status, 0);
        }
        close(s.master);
    }
    const bool withinBudget =
        waiting == count && cpuSeconds == 0 && switches == 0 && pssPerSession <= budgetPerSession;
    std::printf("%s\n", withinBudget ? "within budget" : "OVER BUDGET");
    return withinBudget ? 0 : 1;
}
