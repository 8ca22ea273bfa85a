// The processes the system lists, read from /proc.
#include "processes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace schul::e2e {

namespace fs = std::filesystem;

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

}  // namespace schul::e2e
