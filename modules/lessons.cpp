// Fingerrennen's lesson file read line by line into lessons.
#include "lessons.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cp437.h"
#include "platform.h"
#include "utf8.h"

namespace schul::fingerrennen {
namespace {

// Turns the bytes of a lesson file into lessons and stops at the first fault. parseLessons hands
// the text to a Reader, whose read cuts it at the line feeds; line decodes and trims each piece,
// then passes it to heading or lineToType. Both work on the same lessons vector, whose last entry
// is the lesson being filled. A fault travels back up as an optional LessonFault, where an empty
// one means go on. Characters to type are checked against the keyboard layout while they are
// converted.
std::string number(long value) {
    return std::to_string(value);
}

// A character as a fault names it: itself where the screen can show it, else its code point.
std::string shown(char32_t codePoint) {
    const int byte = cp437FromUnicode(codePoint);
    // Control characters are ruled out before the conversion's result counts, so they are named by
    // code point whatever byte they convert to.
    if (codePoint >= 0x20 && codePoint != 0x7F && byte > 0)
        return "»"_cp.str() + char(byte) + "«"_cp.str();
    // As printf's U+%04X, without printf (its floating-point code would come into the page).
    char digits[8];
    // Eight hex digits hold any 32-bit value, so the buffer is large enough. to_chars writes no
    // NUL, so `end` alone marks where the digits stop.
    const char* end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(codePoint), 16)
            .ptr;
    std::string text = "U+";
    // Pads to four digits: a tab is the one digit 9 and becomes U+0009. Five digits, as in
    // U+1F600, give 4 - 5 = -1; without the max that would turn into a huge unsigned count.
    text.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, 4 - (end - digits))), '0');
    for (const char* digit = digits; digit != end; ++digit)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(*digit)));
    return text;
}

// One line of the file as code points, or nothing when it is not UTF-8.
std::optional<std::u32string> decoded(std::string_view line) {
    std::u32string out;
    for (std::size_t i = 0; i < line.size();) {
        const DecodedCharacter c = decodeUtf8(line.substr(i));
        // A sequence cut off by the end of the line fails here too. Cutting at '\n' beforehand
        // splits no character, as UTF-8 uses that byte for nothing else.
        if (c.status != DecodedCharacter::Status::complete) return std::nullopt;
        out += c.codePoint;
        i += c.length;
    }
    return out;
}

// The code page 437 text of code points that code page 437 has ('?' for any other).
std::string cp437Of(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) {
        const int byte = cp437FromUnicode(cp);
        // Used for titles: an unknown character there becomes '?' and is no fault, while in a line
        // to type it is one.
        out += byte > 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}

// The code page 437 byte the keyboard types for a character of a line, or nothing.
std::optional<char> typeable(char32_t cp, const keyboard::Layout& layout) {
    // The layout has a stroke for Enter's 13 as well, so control characters must be turned away
    // before it is asked.
    if (cp < 0x20 || cp == 0x7F) return std::nullopt;  // control characters (Tab among them)
    const int byte = cp437FromUnicode(cp);
    if (byte <= 0 || !layout.strokeFor(static_cast<char>(byte))) return std::nullopt;
    return static_cast<char>(byte);
}

// Good for one file: read adds to `lessons` without clearing it, and after a fault the vector
// holds just the part read so far. The layout is kept by reference and must outlive the reader.
class Reader {
public:
    explicit Reader(const keyboard::Layout& layout) : layout_(layout) {}

    std::optional<LessonFault> read(std::string_view text) {
        if (text.size() > DataFile::kMostBytes)
            return LessonFault{0, "Die Datei ist größer als 1 MiB."_cp.str()};
        int lineNumber = 0;
        // A line feed at the very end opens no further line: "a\nb\n" gives lines at 0 and 2, then
        // start is 4, the size, and the loop ends. Without a last line feed, start ends one past
        // the size.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++lineNumber;
            if (auto fault = line(text.substr(start, end - start), lineNumber)) return fault;
            start = end + 1;
        }
        // No heading follows the last lesson to check it, so that is done here.
        if (auto fault = lessonWithoutLines()) return fault;
        if (lessons.empty())
            return LessonFault{0,
                               "Die Datei hat keine Lektion (eine Überschrift in [ ])."_cp.str()};
        return std::nullopt;
    }

    std::vector<Lesson> lessons;

private:
    std::optional<LessonFault> line(std::string_view bytes, int number) {
        // Goes before the trimming of blanks, which would stop at the carriage return.
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
        std::optional<std::u32string> text = decoded(bytes);
        if (!text)
            return LessonFault{number,
                               "kein UTF-8-Text (die Datei muss als UTF-8 gespeichert sein)"};
        if (number == 1 && text->starts_with(U'\uFEFF')) text->erase(0, 1);  // a byte order mark
        while (!text->empty() && (text->back() == U' ' || text->back() == U'\t')) text->pop_back();
        // Blanks at the start of a line are kept, so an indented '#' or '[' is text to type.
        if (text->empty() || text->front() == U'#') return std::nullopt;
        if (text->front() == U'[') return heading(*text, number);
        // One backslash is dropped and what follows is not looked at again: "\\[a]" in the file is
        // typed as "\[a]".
        if (text->front() == U'\\') {
            text->erase(0, 1);
            if (text->empty())
                return LessonFault{number, "nach dem \\ fehlt der Text zum Abtippen"};
        }
        return lineToType(*text, number);
    }

    std::optional<LessonFault> heading(std::u32string_view text, int number) {
        // Must come before the new lesson is added and headingLine_ overwritten, since the fault
        // belongs to the previous heading's line.
        if (auto fault = lessonWithoutLines()) return fault;
        if (text.back() != U']') return LessonFault{number, "Überschrift ohne ] am Ende"_cp.str()};
        // The text has at least two characters here, because a lone "[" fails the test for ']'. So
        // "[]" gives length 0 and the subtraction cannot wrap.
        std::u32string_view title = text.substr(1, text.size() - 2);
        while (!title.empty() && title.front() == U' ') title.remove_prefix(1);
        while (!title.empty() && title.back() == U' ') title.remove_suffix(1);
        if (title.empty()) return LessonFault{number, "leere Überschrift"_cp.str()};
        if (title.size() > kMostTitleLength)
            return LessonFault{number, "Überschrift länger als "_cp.str() +
                                           std::to_string(kMostTitleLength) + " Zeichen"};
        // Tested before adding: with 99 lessons present, this heading would be the 100th.
        if (lessons.size() == kMostLessons)
            return LessonFault{number, "mehr als " + std::to_string(kMostLessons) + " Lektionen"};
        lessons.push_back({cp437Of(title), {}});
        headingLine_ = number;
        return std::nullopt;
    }

    std::optional<LessonFault> lineToType(std::u32string_view text, int number) {
        if (lessons.empty())
            return LessonFault{number, "Text vor der ersten Überschrift in [ ]"_cp.str()};
        // Counts code points, not UTF-8 bytes. Each becomes one byte below, so the limit holds for
        // the stored line too.
        if (text.size() > kMostLineLength)
            return LessonFault{number, "länger als "_cp.str() + std::to_string(kMostLineLength) +
                                           " Zeichen (" + std::to_string(text.size()) + ")"};
        std::string line;
        for (const char32_t cp : text) {
            const std::optional<char> byte = typeable(cp, layout_);
            if (!byte)
                return LessonFault{number, shown(cp) + " ist auf der Tastatur nicht zu tippen"};
            line += *byte;
        }
        // Reached when the whole line has passed; a line with a fault leaves the lesson untouched.
        lessons.back().lines.push_back(std::move(line));
        return std::nullopt;
    }

    std::optional<LessonFault> lessonWithoutLines() const {
        if (lessons.empty() || !lessons.back().lines.empty()) return std::nullopt;
        return LessonFault{headingLine_, "Lektion ohne Zeilen zum Abtippen"};
    }

    const keyboard::Layout& layout_;
    int headingLine_ = 0;
};

}  // namespace

std::variant<std::vector<Lesson>, LessonFault> parseLessons(std::string_view utf8,
                                                            const keyboard::Layout& layout) {
    Reader reader(layout);
    if (std::optional<LessonFault> fault = reader.read(utf8)) return *fault;
    return std::move(reader.lessons);
}

std::string describe(const LessonFault& fault) {
    return fault.line > 0 ? "Zeile " + number(fault.line) + ": " + fault.what : fault.what;
}

}  // namespace schul::fingerrennen
