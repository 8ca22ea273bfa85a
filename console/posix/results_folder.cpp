// The results folder on POSIX systems.
#include "results_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "descriptors.h"
#include "small_files.h"

namespace schul {
namespace {

// Creates `path` and the folders above it that are missing (as mkdir -p does).
bool makeFolders(const std::string& path) {
    struct stat info{};
    // An existing path ends the recursion: a folder is success, while anything else of that name
    // is failure.
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::size_t slash = path.find_last_of('/');
    // The parent is made first, since mkdir creates one level only. `slash > 0` stops the
    // recursion below the root.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    // Another program may create the folder between the stat and this mkdir, so EEXIST counts as
    // success.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// A file too large for the process's limit must fail the write, not end the program.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() { sigaction(SIGXFSZ, &ignore(), &before_); }
    // Puts back the handling found at construction, so SIGXFSZ is ignored only during this
    // object's lifetime.
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &before_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    static const struct sigaction& ignore() {
        static struct sigaction action = [] {
            struct sigaction a{};
            a.sa_handler = SIG_IGN;
            sigemptyset(&a.sa_mask);
            return a;
        }();
        return action;
    }
    struct sigaction before_{};
};

// The text written to a new file beside `target`, flushed to the disk: its name, or empty.
std::string writtenBeside(const std::string& target, std::string_view text) {
    // mkstemp fills in the X's with a unique name. Staying in the target's folder keeps the later
    // rename within one file system.
    std::string temporary = target + ".neu-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return {};
    // mkstemp creates the file with mode 0600, hence the fchmod. The fsync comes before the
    // caller's rename, so the target's name isn't given to text still unwritten.
    const bool written = fchmod(fd, 0644) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed write; its own error
    // also discards the file.
    if (close(fd) != 0 || !written) {
        unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

}  // namespace

std::string resultsFolderPath(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/schulprog";
    std::string base = home != nullptr ? home : "";
    // An unset, empty or relative HOME gives way to the user's entry in the password database.
    if (base.empty() || base[0] != '/') {
        const passwd* user = getpwuid(getuid());
        base = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    }
    if (base.empty() || base[0] != '/') return {};
    return base + "/.local/share/schulprog";
}

ResultsFolder::Read PosixResultsFolder::read(std::string_view file) {
    if (path_.empty()) return {};
    return readSmallFile(pathOf(file), kMostBytes);
}

bool PosixResultsFolder::setAside(std::string_view file, std::string_view aside) {
    return !path_.empty() && rename(pathOf(file).c_str(), pathOf(aside).c_str()) == 0;
}

bool PosixResultsFolder::replace(std::string_view file, std::string_view text) {
    if (path_.empty() || !makeFolders(path_)) return false;
    const FileSizeSignalIgnored fileSizeSignal;
    const std::string target = pathOf(file);
    const std::string temporary = writtenBeside(target, text);
    if (temporary.empty()) return false;
    // rename swaps the file in one step: a reader finds the old text or the new, and a failure
    // leaves the old one in place.
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string PosixResultsFolder::where() {
    if (path_.empty()) return "(kein Ordner: HOME fehlt)";
    // With home "/home/a", "/home/a/.local/share/schulprog" becomes "~/.local/share/schulprog".
    // The added slash keeps "/home/ab" from matching, and the size check excludes an empty home
    // and "/".
    if (home_.size() > 1 && path_.starts_with(home_ + "/")) return "~" + path_.substr(home_.size());
    return path_;
}

}  // namespace schul
