// The terminal's terminfo entry, read once through libtinfo.
#include "terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// After our own headers: these two define many short macros.
#include <curses.h>
#include <term.h>

namespace schul {
namespace {

// xterm numbers the modified function keys on in groups of twelve: kf13.. Shift, kf25.. Ctrl,
// kf37.. Ctrl and Shift (Ctrl counts), kf49.. Alt.
constexpr struct {
    int offset;
    Modifier modifier;
} kModifiedGroups[] = {
    {12, Modifier::shift}, {24, Modifier::ctrl}, {36, Modifier::ctrl}, {48, Modifier::alt}};

// n of a function key's capability "kfn", else 0.
int functionKeyNumber(std::string_view capability) {
    if (!capability.starts_with("kf")) return 0;
    int n = 0;
    for (const char digit : capability.substr(2)) n = n * 10 + (digit - '0');
    return n;
}

// A string capability of the current entry, or nullptr where it has none.
const char* stringCapability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

void addKey(KeySequences& keys, const char* name, const std::string& keyString) {
    if (const char* sequence = stringCapability(name); sequence && *sequence)
        keys.emplace_back(sequence, keyString);
}

// Other terminals (the Linux console, rxvt) number Shift-F1.. as F11.., so a kf13 and up counts
// as a modified key only where it carries xterm's modifier parameter.
void addModifiedKeys(KeySequences& keys) {
    for (const auto& [offset, modifier] : kModifiedGroups) {
        for (const PcKey& key : kPcKeys) {
            const int n = functionKeyNumber(key.terminal.terminfo);
            if (n == 0) continue;
            const std::string name = "kf" + std::to_string(n + offset);
            const char* sequence = stringCapability(name.c_str());
            if (sequence && std::strchr(sequence, ';'))
                keys.emplace_back(sequence, keyString(key, modifier));
        }
    }
}

// Where the common systems keep their terminfo database.
constexpr const char* kSystemFolders[] = {"/etc/terminfo",           "/lib/terminfo",
                                          "/usr/share/terminfo",     "/usr/lib/terminfo",
                                          "/usr/share/lib/terminfo", "/usr/local/share/terminfo"};

// The folders libtinfo may read an entry from: TERMINFO, ~/.terminfo, those of TERMINFO_DIRS (an
// empty one naming the system's) and the system's own, as the common systems place them.
std::vector<std::string> terminfoFolders() {
    std::vector<std::string> folders;
    if (const char* own = std::getenv("TERMINFO")) folders.emplace_back(own);
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS")) {
        for (std::string_view rest = list;;) {
            const std::size_t colon = rest.find(':');
            folders.emplace_back(rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    folders.insert(folders.end(), std::begin(kSystemFolders), std::end(kSystemFolders));
    for (std::string& folder : folders)
        if (folder.empty()) folder = "/usr/share/terminfo";
    return folders;
}

// Whether each place that may hold the entry of `term` holds a regular file or nothing: libtinfo
// opens and reads what it finds there, which for a FIFO or a terminal waits without end. The
// entry lies under the folder of its first letter, or of that letter's hex code.
bool entryPlacesHoldOnlyFiles(const char* term) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const std::string hex{kHexDigits[first >> 4], kHexDigits[first & 15]};
    for (const std::string& folder : terminfoFolders()) {
        for (const std::string& letter : {std::string(1, term[0]), hex}) {
            struct stat status;
            const std::string place = folder + "/" + letter + "/" + term;
            if (stat(place.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
        }
    }
    return true;
}

// What the entry says; setupterm replaces the current entry, which the caller puts back.
TerminfoEntry readEntry(const char* term, int fd) {
    TerminfoEntry entry;
    int error = 0;
    if (setupterm(term, fd, &error) != OK) return entry;
    char rgbName[] = "RGB";
    char coloursName[] = "colors";
    entry.found = true;
    entry.rgb = tigetflag(rgbName) > 0;
    entry.colours = std::max(tigetnum(coloursName), -1);
    for (const PcKey& key : kPcKeys) {
        if (!key.terminal.terminfo.empty())
            addKey(entry.keys, std::string(key.terminal.terminfo).c_str(), keyString(key));
        if (!key.terminal.shiftedTerminfo.empty())
            addKey(entry.keys, std::string(key.terminal.shiftedTerminfo).c_str(),
                   keyString(key, Modifier::shift));
    }
    addModifiedKeys(entry.keys);
    return entry;
}

}  // namespace

// libtinfo reads the entry once, with nothing to print on: it reports a damaged entry on
// standard error, which is the terminal. Standard error is put back as it was afterwards.
TerminfoEntry readTerminfo(const char* term) {
    if (term == nullptr || *term == '\0' || !entryPlacesHoldOnlyFiles(term)) return {};
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int savedError = nowhere >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (savedError >= 0) dup2(nowhere, STDERR_FILENO);
    TERMINAL* previous = set_curterm(nullptr);
    TerminfoEntry entry = readEntry(term, nowhere >= 0 ? nowhere : STDERR_FILENO);
    TERMINAL* ours = set_curterm(previous);
    if (ours != nullptr && ours != previous) del_curterm(ours);
    if (savedError >= 0) {
        dup2(savedError, STDERR_FILENO);
        close(savedError);
    }
    if (nowhere >= 0) close(nowhere);
    return entry;
}

}  // namespace schul
