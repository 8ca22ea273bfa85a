// The processes the system lists and what each uses, read from /proc.
#include "processes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files.h"

namespace schul::e2e {

namespace fs = std::filesystem;

// Takes snapshots of /proc and turns its text files into process lists, CPU time, context switches
// and library names. The child and session queries filter a fresh full listing, while usageOf adds
// up figures thread by thread through the small file readers. Processes and threads may end
// between listing and reading, so unreadable files are skipped or give a fallback value. Stat
// lines are split after the last ')', since "42 (a) b) S 1 42 40" has one inside the command;
// there the state is S, the parent 1 and the session 40.
std::vector<Process> processes() {
    std::vector<Process> all;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;  // gone meanwhile
        // "pid (command) state ppid pgrp session ...": the command may hold blanks and ')'.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        Process p;
        p.pid = std::stoi(name);
        pid_t group = 0;
        rest >> p.state >> p.parent >> group >> p.session;
        all.push_back(p);
    }
    return all;
}

std::vector<Process> childrenOf(pid_t parent) {
    std::vector<Process> found = processes();
    std::erase_if(found, [&](const Process& p) { return p.parent != parent; });
    return found;
}

// The leader is in the result too while it is listed, since its session number is its own pid.
std::vector<Process> sessionOf(pid_t leader) {
    std::vector<Process> found = processes();
    std::erase_if(found, [&](const Process& p) { return p.session != leader; });
    return found;
}

std::string describe(const std::vector<Process>& list) {
    std::string text;
    for (const Process& p : list)
        text += " " + std::to_string(p.pid) + "(" + p.state + ", parent " +
                std::to_string(p.parent) + ")";
    return text.empty() ? " none" : text;
}

// rest must not start with a slash: joining an absolute path would discard the /proc/PID part.
fs::path procPath(pid_t pid, const std::string& rest) {
    return fs::path("/proc") / std::to_string(pid) / rest;
}

long long cpuTicksIn(const fs::path& statPath) {
    const std::string text = test::readFile(statPath).value_or("");
    // The fields after the command's closing paren start with field 3, the state.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    long long ticks = 0;
    // Fields are read as strings because the first is a letter. Counting from 3, the 12th and 13th
    // words are fields 14 and 15, user and system time; a line that ends early leaves the sum so
    // far.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number == 14 || number == 15) ticks += std::stoll(field);
    return ticks;
}

long long statusValue(const fs::path& statusPath, const std::string& key) {
    std::ifstream status(statusPath);
    std::string word;
    long long value = 0;
    // Words are split at blanks, so the key must include its colon. From "VmRSS: 1234 kB" this
    // returns 1234 and drops the unit; a key without a number after it ends the loop and gives -1.
    while (status >> word)
        if (word == key && status >> value) return value;
    return -1;
}

Usage usageOf(pid_t pid) {
    Usage usage;
    usage.processTicks = cpuTicksIn(procPath(pid, "stat"));
    std::error_code error;
    for (const auto& task : fs::directory_iterator(procPath(pid, "task"), error)) {
        ++usage.threads;
        usage.threadTicks += cpuTicksIn(task.path() / "stat");
        const fs::path status = task.path() / "status";
        // The clamp turns the -1 of a missing entry into 0, so a thread that has just ended does
        // not lower the sums. It still counts in threads.
        const long long voluntary = std::max(0LL, statusValue(status, "voluntary_ctxt_switches:"));
        const long long switches =
            voluntary + std::max(0LL, statusValue(status, "nonvoluntary_ctxt_switches:"));
        usage.switches += switches;
        usage.voluntarySwitches += voluntary;
        usage.switchesByThread[std::stoi(task.path().filename().string())] = switches;
        std::istringstream schedstat(test::readFile(task.path() / "schedstat").value_or(""));
        long long ns = 0;
        // The first number in schedstat is the time spent on the CPU in nanoseconds; without the
        // file nothing is added.
        if (schedstat >> ns) usage.onCpuNs += ns;
    }
    return usage;
}

std::set<std::string> librariesOf(pid_t pid) {
    std::istringstream maps(test::readFile(procPath(pid, "maps")).value_or(""));
    std::set<std::string> names;
    std::string line;
    while (std::getline(maps, line)) {
        // The path is the last column of a maps line and holds its first slash; anonymous memory
        // and entries such as [heap] have none. Searching for ".so" anywhere in the name also
        // finds libc.so.6, and the set merges a library's several mappings.
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string name = fs::path(line.substr(slash)).filename();
        if (name.find(".so") != std::string::npos) names.insert(name);
    }
    return names;
}

}  // namespace schul::e2e
