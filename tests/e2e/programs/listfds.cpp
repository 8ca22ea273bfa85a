// listfds: a module that writes the descriptors it was handed to the file "fds" of the current
// folder, one line: each open descriptor's number, the console segment's marked as "segment".
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

int main() {
    const char* segment = std::getenv("SCHULPROG_CONSOLE");
    std::set<int> open;
    if (DIR* listing = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.') open.insert(std::atoi(entry->d_name));
        open.erase(dirfd(listing));
        closedir(listing);
    }
    std::string line;
    for (const int fd : open) {
        if (!line.empty()) line += ' ';
        line += segment && std::to_string(fd) == segment ? "segment" : std::to_string(fd);
    }
    std::ofstream("fds") << line << "\n";
}
