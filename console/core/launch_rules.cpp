// The launch rules: the ".TBC" rule, the candidates' order, and the error numbers.
#include "launch_rules.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace schul {
namespace {

// Both slashes separate on every platform, so the rules below split a name the same way
// everywhere.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The case of the letters does not matter. At least one character that is no separator must stand
// before the dot: ".exe" and "dir/.exe" give false, so cutting off the four characters never
// leaves an empty file name.
bool endsWithExe(std::string_view name) {
    if (name.size() <= 4 || isSeparator(name[name.size() - 5])) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    return tail[0] == '.' && lower(tail[1]) == 'e' && lower(tail[2]) == 'x' &&
           lower(tail[3]) == 'e';
}

// A leading separator or a drive with a separator, as in "C:/x", is enough; "C:x" is not absolute
// here.
bool isAbsolute(std::string_view name) {
    return name.starts_with('/') || name.starts_with('\\') ||
           (name.size() >= 3 && name[1] == ':' && isSeparator(name[2]));
}

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (!path.empty() && !isSeparator(path.back())) path += '/';
    path += name;
    return path;
}

// One errno with two answers, because the number depends on the launch step: ENOMEM and E2BIG give
// 258 when replacing but 7 when starting a child.
struct ErrnoMapping {
    int error;
    LaunchError replace;
    LaunchError startChild;
};

constexpr ErrnoMapping kErrnoMappings[] = {
    {ENOENT, 53, 53},    {ENOTDIR, 76, 76}, {EACCES, 75, 75}, {EPERM, 75, 75}, {EMFILE, 67, 67},
    {ENFILE, 67, 67},    {ENOMEM, 258, 7},  {E2BIG, 258, 7},  {EAGAIN, 7, 7},  {ENOEXEC, 206, 206},
#ifdef ELIBBAD
    {ELIBBAD, 206, 206},  // an ELF interpreter that is not a program
#endif
};

// Win32 error codes, by number: this file includes no Windows header.
constexpr struct {
    unsigned long code;
    LaunchError error;
} kWin32Mappings[] = {
    {2, 53},     // ERROR_FILE_NOT_FOUND
    {3, 76},     // ERROR_PATH_NOT_FOUND
    {4, 67},     // ERROR_TOO_MANY_OPEN_FILES
    {5, 75},     // ERROR_ACCESS_DENIED
    {8, 7},      // ERROR_NOT_ENOUGH_MEMORY
    {193, 206},  // ERROR_BAD_EXE_FORMAT
};

// No NUL or control byte but tab, line ends and form feed.
bool isText(std::string_view bytes) {
    // Bytes from 0x80 up pass, so text in UTF-8 or a code page counts, and so does empty input.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    });
}

// The suite's own program files; every other file it starts is a module file.
constexpr std::string_view kProgramsOfTheSuite[] = {"wahl", "ruckel"};

constexpr LaunchError kOtherRefusal = 51;
constexpr LaunchError kNotFound = 53;

}  // namespace

std::string withModuleExtension(std::string_view name) {
    // Only the last four characters are searched for a dot, and only back to a separator: "a.bas"
    // stays as it is, "a.html" becomes "a.html.TBC", and "x.y/ab" becomes "x.y/ab.TBC".
    const std::size_t stop = name.size() >= 4 ? name.size() - 4 : 0;
    for (std::size_t i = name.size(); i > stop; --i) {
        if (isSeparator(name[i - 1])) break;
        if (name[i - 1] == '.') return std::string(name);
    }
    return std::string(name) + ".TBC";
}

// The extension rule runs first, so "wahl.exe" is cut to "wahl" and matches, while a bare "wahl"
// turns into "wahl.TBC" and counts as a module. A name with a folder does not match either.
bool startsProgramOfTheSuite(std::string_view file) {
    const std::string name = withModuleExtension(file);
    // A view into the local string above, which has to outlive it.
    std::string_view found = name;
    if (endsWithExe(found)) found.remove_suffix(4);
    for (const std::string_view program : kProgramsOfTheSuite)
        if (found == program) return true;
    return false;
}

std::vector<std::string> programFileCandidates(std::string_view name, std::string_view siteDir,
                                               std::string_view selfDir) {
    // With "a.exe", site "/s" and self "/p" the order is a.exe, a, /s/a.exe, /s/a, /p/a.exe, /p/a.
    std::vector<std::string> names{std::string(name)};
    if (endsWithExe(name)) names.emplace_back(name.substr(0, name.size() - 4));
    std::vector<std::string> candidates = names;
    if (isAbsolute(name)) return candidates;
    for (const std::string_view dir : {siteDir, selfDir}) {
        if (dir.empty()) continue;
        for (const auto& each : names) candidates.push_back(joinPath(dir, each));
    }
    return candidates;
}

void LookupFailure::missing(LaunchError error) {
    if (firstMissing_ == 0) firstMissing_ = error;
}

void LookupFailure::refused(LaunchError error) {
    if (firstRefused_ == 0) firstRefused_ = error;
}

// A refusal outranks a missing file wherever it came in the order, since it tells of a file that
// was there: 53, then 75, then 76 gives 75. Zero marks an unset field.
LaunchError LookupFailure::error() const {
    if (firstRefused_ != 0) return firstRefused_;
    return firstMissing_ != 0 ? firstMissing_ : kNotFound;
}

// The first candidate that starts wins with error 0, and failures noted before it are dropped.
Lookup lookupOf(std::vector<Candidate> candidates) {
    LookupFailure failure;
    for (const Candidate& candidate : candidates) {
        switch (candidate.finding) {
            case CandidateFinding::starts:
                return {std::move(candidates), 0};
            case CandidateFinding::missing:
            case CandidateFinding::folder:
                failure.missing(candidate.error);
                break;
            default:
                failure.refused(candidate.error);
        }
    }
    return {std::move(candidates), failure.error()};
}

FileStart classifyFileStart(std::string_view start, std::string_view ownStart) {
    if (start.starts_with("#!")) {
        // Without a line end the count is huge and substr stops at the end of the input. "#!
        // /bin/sh -e" gives "/bin/sh"; a line of blanks gives an empty interpreter.
        std::string_view line = start.substr(2, start.find('\n') - 2);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        return {FileStart::script, std::string(line.substr(0, line.find_first_of(" \t\r")))};
    }
    // Split in two because E is a hex digit and would be read into the \x escape.
    constexpr std::string_view kElf =
        "\x7f"
        "ELF";
    if (ownStart.size() < 4 && !isText(start)) return {FileStart::program, {}};  // exec decides
    if (start.size() >= 4 && start.substr(0, 4) == ownStart.substr(0, 4)) {
        // ELF: class and byte order at 4 and 5, the machine at 18 and 19.
        const auto same = [&](std::size_t at, std::size_t length) {
            // Input too short to hold the field counts as different, so a cut-off ELF header does
            // not pass as a program.
            return start.size() >= at + length && ownStart.size() >= at + length &&
                   start.substr(at, length) == ownStart.substr(at, length);
        };
        // For a format other than ELF the four equal bytes suffice; an ELF file must also match
        // this program's class, byte order and machine.
        if (!start.starts_with(kElf) || (same(4, 2) && same(18, 2)))
            return {FileStart::program, {}};
    }
    return {isText(start) ? FileStart::text : FileStart::other, {}};
}

LaunchError launchErrorFromErrno(int error, LaunchStep step) {
    for (const auto& mapping : kErrnoMappings) {
        if (mapping.error == error)
            return step == LaunchStep::replace ? mapping.replace : mapping.startChild;
    }
    return kOtherRefusal;
}

LaunchError launchErrorFromWin32(unsigned long code) {
    for (const auto& mapping : kWin32Mappings)
        if (mapping.code == code) return mapping.error;
    return kOtherRefusal;
}

}  // namespace schul
