// The results store: a training program's kept results for the pupil who runs it, one small
// `key = value` text file per program in the user's data folder. Pure: the folder is the
// platform's, reached through ResultsFolder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "small_file.h"

namespace schul {

// Where the platform keeps the results files: the user's data folder (a file system folder, or
// the page's local storage). Each file is small text, read whole and replaced whole.
class ResultsFolder {
public:
    virtual ~ResultsFolder() = default;

    using Read = SmallFile;
    // The text of `file`, at most kMostBytes + 1 bytes of it (more is damaged anyway).
    virtual Read read(std::string_view file) = 0;
    // Renames `file` to `aside`, replacing an older file of that name; false when that failed.
    virtual bool setAside(std::string_view file, std::string_view aside) = 0;
    // Replaces `file` by `text` in one step (a temporary file in the same folder, written,
    // flushed, renamed over it): a reader sees the old text or the new, never a part. Creates the
    // folder when it is missing. False when the text could not be kept.
    virtual bool replace(std::string_view file, std::string_view text) = 0;
    // The folder as the user knows it (UTF-8), for the screens.
    virtual std::string where() = 0;

    static constexpr std::size_t kMostBytes = 64 * 1024;
};

// The entries of a results file, in the order they stand there. Keys are made of ASCII letters,
// digits, '.', '_' and '-'; values are one line of printable UTF-8.
class ResultsEntries {
public:
    // The entries of `text`, or nothing when it makes no sense as a results file: a line that is
    // neither blank, nor a comment ('#'), nor `key = value`; bytes that are not UTF-8 text; more
    // than ResultsFolder::kMostBytes.
    static std::optional<ResultsEntries> parse(std::string_view text);

    // The value of `key` as a whole number from `least` to `most`; nothing when it is missing,
    // no whole number, or out of that range (a value out of range is ignored).
    std::optional<std::int64_t> number(std::string_view key, std::int64_t least,
                                       std::int64_t most) const;
    std::optional<std::string> text(std::string_view key) const;

    // Sets `key` (a valid key) to `value`; a value's line ends and control characters become
    // blanks.
    void set(std::string_view key, std::int64_t value);
    void set(std::string_view key, std::string_view value);

    // The file's text: `heading` as a comment line, then one `key = value` line each.
    std::string format(std::string_view heading) const;

    static bool isKey(std::string_view key);

private:
    const std::string* find(std::string_view key) const;

    std::vector<std::pair<std::string, std::string>> entries_;
};

// One program's results for the pupil: read when made, written whole by save(). No results file
// ever makes a program fail: a file that makes no sense is set aside as `FILE.defekt` and started
// afresh; a folder that cannot be read or written means the results are not kept. Either way
// notice() says so in one line for the result screen.
class ResultsFile {
public:
    // `program` names the file (`program`.txt) and heads it.
    ResultsFile(ResultsFolder& folder, std::string_view program);

    const ResultsEntries& entries() const { return entries_; }
    ResultsEntries& entries() { return entries_; }

    // Writes the entries out; false (and notice() says why) when they are not kept.
    bool save();

    // One line (UTF-8) for the result screen: empty when all is well.
    const std::string& notice() const { return notice_; }
    // Whether save() can keep anything (false after an unreadable file or a failed write).
    bool keeps() const { return keeps_; }

private:
    ResultsFolder& folder_;
    const std::string program_;
    const std::string file_;
    ResultsEntries entries_;
    std::string notice_;
    bool keeps_ = true;
};

}  // namespace schul
