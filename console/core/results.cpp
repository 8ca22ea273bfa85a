// The results store's file format and its rules for damaged files and folders that cannot be
// written.
#include "results.h"

#include <algorithm>
#include <charconv>

#include "utf8.h"

namespace schul {
namespace {

constexpr std::string_view kBlanks = " \t";

// Cuts blanks and tabs from both ends; an empty or all-blank `s` gives an empty view. For " a b "
// the ends are found at 1 and 3, so 3 - 1 + 1 = 3 characters stay. The result points into `s` and
// lives no longer than its text.
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Whether `s` is UTF-8 text without control characters (a tab counts as a blank).
bool isTextLine(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const DecodedCharacter c = decodeUtf8(s.substr(i));
        if (c.status != DecodedCharacter::Status::complete) return false;
        if ((c.codePoint < 0x20 && c.codePoint != '\t') || c.codePoint == 0x7F) return false;
        i += c.length;
    }
    return true;
}

// `value` as one line of text: line ends, control characters and bytes that are no UTF-8 become
// blanks.
std::string asOneLine(std::string_view value) {
    // Tabs inside the value turn into blanks too, as they lie below 0x20, so "a\r\nb" comes out as
    // "a", two blanks and "b".
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        const DecodedCharacter c = decodeUtf8(value.substr(i));
        const bool printable = c.status == DecodedCharacter::Status::complete &&
                               c.codePoint >= 0x20 && c.codePoint != 0x7F;
        if (printable)
            out += value.substr(i, c.length);
        else
            out += ' ';
        // A byte that does not decode costs one blank and one step, so decoding resumes at the
        // very next byte and the valid text after it is kept.
        i += c.status == DecodedCharacter::Status::complete ? c.length : 1;
    }
    return std::string(trimmed(out));
}

}  // namespace

bool ResultsEntries::isKey(std::string_view key) {
    // The empty key needs its own test, because all_of is true for an empty range. With '=', '#',
    // blanks and line ends ruled out, a written line cannot be taken for a comment or split at the
    // wrong place when parse() reads it back.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

std::optional<ResultsEntries> ResultsEntries::parse(std::string_view text) {
    // ResultsFolder::read hands over up to kMostBytes + 1 bytes, so that one extra byte is enough
    // to tell an oversized file here.
    if (text.size() > ResultsFolder::kMostBytes) return std::nullopt;
    ResultsEntries parsed;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its '\n': then all the remaining text is taken and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);  // written on Windows, or by an editor
        // Checked before comments are skipped, so a bad byte in a comment also rejects the whole
        // text. A '\r' anywhere but at the line's end fails here as well.
        if (!isTextLine(line)) return std::nullopt;
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        // Only the first '=' separates: "a = b=c" gives the key "a" and the value "b=c".
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = trimmed(content.substr(0, equals));
        if (!isKey(key)) return std::nullopt;
        // A key that occurs twice keeps its first place and takes the later value.
        parsed.set(key, trimmed(content.substr(equals + 1)));
    }
    return parsed;
}

const std::string* ResultsEntries::find(std::string_view key) const {
    // Keys are compared exactly, upper and lower case apart. The pointer returned goes into
    // entries_, so it must not be kept across a set() that may add an entry.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> ResultsEntries::number(std::string_view key, std::int64_t least,
                                                   std::int64_t most) const {
    const std::string* value = find(key);
    if (value == nullptr) return std::nullopt;
    std::int64_t n = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, n);
    // The number must fill the whole value: "12x" stops at the 'x' and gives nothing, as do an
    // empty value, a leading '+' and a number too big for 64 bits.
    if (error != std::errc{} || stop != end || n < least || n > most) return std::nullopt;
    return n;
}

std::optional<std::string> ResultsEntries::text(std::string_view key) const {
    const std::string* value = find(key);
    return value == nullptr ? std::nullopt : std::optional<std::string>(*value);
}

void ResultsEntries::set(std::string_view key, std::int64_t value) {
    set(key, std::to_string(value));
}

void ResultsEntries::set(std::string_view key, std::string_view value) {
    // An invalid key is dropped silently; the caller gets no sign of it.
    if (!isKey(key)) return;
    // The cleaned copy is made before any entry changes, so `value` may itself point into
    // entries_.
    std::string line = asOneLine(value);
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    if (it != entries_.end())
        it->second = std::move(line);
    else
        entries_.emplace_back(std::string(key), std::move(line));
}

std::string ResultsEntries::format(std::string_view heading) const {
    // The heading is forced onto one line, since a line end in it would start a line that parse()
    // could reject or take for an entry. On reading, the '#' line is skipped and save() writes it
    // anew.
    std::string out = "# " + asOneLine(heading) + "\n";
    for (const auto& [key, value] : entries_) out += key + " = " + value + "\n";
    return out;
}

ResultsFile::ResultsFile(ResultsFolder& folder, std::string_view program)
    : folder_(folder), program_(program), file_(std::string(program) + ".txt") {
    const ResultsFolder::Read read = folder_.read(file_);
    switch (read.status) {
        case ResultsFolder::Read::Status::absent:
            // No file yet is the normal first run: the entries stay empty, there is no notice, and
            // save() may create the file.
            return;
        case ResultsFolder::Read::Status::unreadable:
            // Writing now would replace a file that may hold results: leave it as it is.
            keeps_ = false;
            notice_ = "Die Ergebnisdatei " + file_ + " ist nicht lesbar: nichts wird gespeichert.";
            return;
        case ResultsFolder::Read::Status::read:
            break;
    }
    // The file is taken whole or not at all: entries_ is filled only when every line parsed, so a
    // damaged file leaves no partial results behind.
    if (auto parsed = ResultsEntries::parse(read.text)) {
        entries_ = std::move(*parsed);
        return;
    }
    const std::string aside = file_ + ".defekt";
    // The damaged file must be out of the way before saving is allowed. If the renaming fails,
    // keeps_ goes false and save() will not overwrite what may still be rescued by hand.
    if (folder_.setAside(file_, aside)) {
        notice_ = "Die Ergebnisdatei war beschädigt; sie liegt jetzt als " + aside + " daneben.";
    } else {
        keeps_ = false;
        notice_ = "Die Ergebnisdatei " + file_ + " ist beschädigt: nichts wird gespeichert.";
    }
}

bool ResultsFile::save() {
    // Returns without touching notice_, which already holds the reason the constructor found.
    if (!keeps_) return false;
    if (folder_.replace(file_, entries_.format("Ergebnisse: " + program_))) return true;
    notice_ = "Ergebnisse nicht gespeichert: " + folder_.where() + " ist nicht beschreibbar.";
    return false;
}

}  // namespace schul
