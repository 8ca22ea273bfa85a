// The processes the system lists, read from /proc: to see what a program leaves running.
#pragma once

#include <sys/types.h>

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

}  // namespace schul::e2e
