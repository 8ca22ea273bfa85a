// The processes the system lists and what each uses, read from /proc: to see what a program
// leaves running, and the CPU, wake-ups, memory and libraries of one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace schul::e2e {

struct Process {
    pid_t pid = 0, parent = 0, session = 0;
    char state = '?';
};

// Every process the system lists now (empty without /proc).
std::vector<Process> processes();
std::vector<Process> childrenOf(pid_t parent);
std::vector<Process> sessionOf(pid_t leader);
// " 123(S, parent 1) ...", or " none".
std::string describe(const std::vector<Process>& list);

// "/proc/PID/REST".
std::filesystem::path procPath(pid_t pid, const std::string& rest);
// utime + stime in clock ticks from a stat file (0 when it cannot be read).
long long cpuTicksIn(const std::filesystem::path& statPath);
// The number after `key` ("VmRSS:", "voluntary_ctxt_switches:") in a status-like file, -1 when
// the file lacks it.
long long statusValue(const std::filesystem::path& statusPath, const std::string& key);

struct Usage {
    long long processTicks = 0;  // the process's stat: all threads, ended ones included
    long long threadTicks = 0;   // the threads' stat files summed
    long long onCpuNs = 0;       // the threads' scheduler statistics summed (finer than ticks)
    long long switches = 0;      // voluntary and involuntary context switches of all threads
    // Of them those where a thread gave up the processor to wait: once for each wake-up.
    long long voluntarySwitches = 0;
    int threads = 0;
    std::map<pid_t, long long> switchesByThread;  // by thread id; the main thread's is the pid
};
Usage usageOf(pid_t pid);

// The shared libraries mapped into the process, by file name.
std::set<std::string> librariesOf(pid_t pid);

}  // namespace schul::e2e
