// The terminal's terminfo entry, read once through libtinfo in a child process.
#include "terminfo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "descriptors.h"

// After our own headers: these two define many short macros.
#include <curses.h>
#include <term.h>

namespace schul {
namespace {

struct Capability {
    const char* name;
    int scanCode;
};

constexpr Capability kPlainKeys[] = {
    {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
    {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134},
    {"khome", 71}, {"kcuu1", 72}, {"kpp", 73},   {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79},
    {"kcud1", 80}, {"knp", 81},   {"kich1", 82}, {"kdch1", 83},
};

// xterm numbers the modified function keys on in groups of twelve: kf13.. Shift, kf25.. Ctrl,
// kf37.. Ctrl and Shift (Ctrl counts), kf49.. Alt. Scan codes of F1..F10 and F11, F12 for each.
struct ModifiedGroup {
    int firstCapability, firstFunctionCode, f11Code, f12Code;
};
constexpr ModifiedGroup kModifiedGroups[] = {
    {13, 84, 135, 136}, {25, 94, 137, 138}, {37, 94, 137, 138}, {49, 104, 139, 140}};

// A string capability of the current entry, or nullptr where it has none.
const char* stringCapability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

void addKey(KeySequences& keys, const char* name, int scanCode) {
    if (const char* sequence = stringCapability(name); sequence && *sequence)
        keys.emplace_back(sequence, scanCodeKey(scanCode));
}

// Other terminals (the Linux console, rxvt) number Shift-F1.. as F11.., so a kf13 and up counts
// as a modified key only where it carries xterm's modifier parameter.
void addModifiedKeys(KeySequences& keys) {
    for (const auto& group : kModifiedGroups) {
        for (int i = 0; i < 12; ++i) {
            const std::string name = "kf" + std::to_string(group.firstCapability + i);
            const char* sequence = stringCapability(name.c_str());
            if (!sequence || !std::strchr(sequence, ';')) continue;
            const int code = i < 10    ? group.firstFunctionCode + i
                             : i == 10 ? group.f11Code
                                       : group.f12Code;
            keys.emplace_back(sequence, scanCodeKey(code));
        }
    }
}

// What the child reports: the entry's flags and numbers, then each key as a sequence and its
// Key string, each with a length byte in front.
void appendField(std::string& out, std::string_view field) {
    out += static_cast<char>(std::min<std::size_t>(field.size(), 255));
    out.append(field.substr(0, 255));
}

std::string readEntry(const char* term, int fd) {
    std::string report;
    int error = 0;
    if (setupterm(term, fd, &error) != OK) return report;
    char rgbName[] = "RGB";
    char coloursName[] = "colors";
    report += tigetflag(rgbName) > 0 ? 'R' : '-';
    report += std::to_string(std::max(tigetnum(coloursName), -1)) + ' ';
    KeySequences keys;
    for (const auto& [name, code] : kPlainKeys) addKey(keys, name, code);
    addModifiedKeys(keys);
    for (const auto& [sequence, key] : keys) {
        appendField(report, sequence);
        appendField(report, key);
    }
    return report;
}

// The report read back; nothing of a report cut short or malformed is used.
TerminfoEntry parseReport(std::string_view report) {
    TerminfoEntry entry;
    if (report.size() < 3 || (report[0] != 'R' && report[0] != '-')) return entry;
    const std::size_t blank = report.find(' ');
    if (blank == std::string_view::npos) return entry;
    int colours = 0;
    try {
        colours = std::stoi(std::string(report.substr(1, blank - 1)));
    } catch (const std::exception&) {
        return entry;
    }
    std::string_view rest = report.substr(blank + 1);
    KeySequences keys;
    const auto take = [&rest](std::string& field) {
        if (rest.empty()) return false;
        const auto length = static_cast<unsigned char>(rest[0]);
        if (rest.size() < 1u + length) return false;
        field.assign(rest.substr(1, length));
        rest.remove_prefix(1u + length);
        return true;
    };
    while (!rest.empty()) {
        std::string sequence, key;
        if (!take(sequence) || !take(key)) return entry;
        keys.emplace_back(std::move(sequence), std::move(key));
    }
    entry.found = true;
    entry.rgb = report[0] == 'R';
    entry.colours = colours;
    entry.keys = std::move(keys);
    return entry;
}

// No entry says more than this.
constexpr std::size_t kLongestReport = 1 << 20;

}  // namespace

// libtinfo trusts the entry's file: one damaged byte can make it crash, overrun its buffers or
// print onto the terminal. In a child of its own, with nothing to print on, none of that reaches
// the program; a child that fails leaves the entry unknown.
TerminfoEntry readTerminfo(const char* term) {
    if (term == nullptr || *term == '\0') return {};
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {};
    }
    if (child == 0) {
        close(channel[0]);
        const int nowhere = open("/dev/null", O_RDWR);
        if (nowhere >= 0) {
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
        }
        _exit(writeAll(channel[1], readEntry(term, nowhere)) ? 0 : 1);
    }
    close(channel[1]);
    const std::string report = readAll(channel[0], kLongestReport);
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return parseReport(report);
}

}  // namespace schul
