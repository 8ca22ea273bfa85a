// Fingerrennen's lessons: the lesson file's format, each fault named by its line, and the
// shipped lessons as a course that brings in a few keys at a time, in the order of a QWERTZ
// touch-typing course.
#include "lessons.h"

#include <gtest/gtest.h>

#include <set>

#include "platform.h"
#include "text.h"

namespace schul::fingerrennen {

// GoogleTest finds this function through the namespace of its argument, so it has to stay outside
// the unnamed namespace below. The text is held in code page 437 and turned into UTF-8 for the
// test's output.
void PrintTo(const LessonFault& fault, std::ostream* os) {
    *os << fault.line << ": " << utf8FromCp437(fault.what);
}

namespace {

// The same layout object serves the parser and the key lookups, so keys can be compared by address
// throughout.
const keyboard::Layout& layout() {
    return keyboard::typingLayout();
}

std::vector<Lesson> lessonsOf(std::string_view text) {
    auto parsed = parseLessons(text, layout());
    if (const auto* fault = std::get_if<LessonFault>(&parsed)) {
        // A fault in the text fails the test with its line and words. The empty list returned then
        // stops the caller at its check of the number of lessons.
        ADD_FAILURE() << utf8FromCp437(describe(*fault));
        return {};
    }
    return std::get<std::vector<Lesson>>(parsed);
}

TEST(Lessons, ReadsHeadingsAndLinesLeavingOutCommentsAndBlankLines) {
    // The text mixes a byte order mark, both kinds of line end and a last line without one. Blanks
    // at a line's end go, those at its start stay: "  jklö" keeps its two. A backslash is dropped
    // only as the first character, so the one before "der" remains.
    const std::string text =
        "\xEF\xBB\xBF# Kommentar\r\n"
        "\r\n"
        "[ Grundreihe: a s d f ]\r\n"
        "asdf fdsa   \r\n"
        "  jklö\n"
        "# noch ein Kommentar\n"
        "[Zeichen]\n"
        "\\# ist die Raute, \\ der Rückstrich\n"
        "\\[@] und Groß\n"
        "\\\\ zum Schluss";  // no line end at the end
    const std::vector<Lesson> lessons = lessonsOf(text);
    // The lessons are indexed below, so a wrong number has to end the test here.
    ASSERT_EQ(lessons.size(), 2u);
    EXPECT_EQ(lessons[0].title, "Grundreihe: a s d f");
    EXPECT_EQ(lessons[0].lines, (std::vector<std::string>{"asdf fdsa", "  jklö"_cp.str()}));
    EXPECT_EQ(lessons[1].title, "Zeichen");
    EXPECT_EQ(lessons[1].lines,
              (std::vector<std::string>{"# ist die Raute, \\ der Rückstrich"_cp.str(),
                                        "[@] und Groß"_cp.str(), "\\ zum Schluss"}));
}

TEST(Lessons, NamesTheFirstFaultWithItsLine) {
    const std::string longest(kMostLineLength, 'a');
    const std::string longestTitle(kMostTitleLength, 'T');
    std::string manyLessons;
    for (int i = 0; i <= kMostLessons; ++i) manyLessons += "[L]\na\n";
    const struct {
        std::string text;
        LessonFault fault;
    } cases[] = {
        {"[A]\nasdf\n\xE4sdf\n",
         {3, "kein UTF-8-Text (die Datei muss als UTF-8 gespeichert sein)"}},
        {"# Kommentar\nasdf\n[A]\nasdf\n", {2, "Text vor der ersten Überschrift in [ ]"_cp.str()}},
        {"[A\nasdf\n", {1, "Überschrift ohne ] am Ende"_cp.str()}},
        {"[A]\nasdf\n[  ]\nasdf\n", {3, "leere Überschrift"_cp.str()}},
        {"[" + longestTitle + "T]\nasdf\n", {1, "Überschrift länger als 50 Zeichen"_cp.str()}},
        {"[A]\nasdf\n[B]\n\n# nichts\n[C]\nasdf\n", {3, "Lektion ohne Zeilen zum Abtippen"}},
        {"[A]\nasdf\n[B]\n", {3, "Lektion ohne Zeilen zum Abtippen"}},
        {"[A]\n" + longest + "\n" + longest + "a\n", {3, "länger als 72 Zeichen (73)"_cp.str()}},
        {"[A]\nKosten: 5 \xE2\x82\xAC\n", {2, "U+20AC ist auf der Tastatur nicht zu tippen"}},
        {"[A]\na\tb\n", {2, "U+0009 ist auf der Tastatur nicht zu tippen"}},
        {"[A]\na\x7F\n", {2, "U+007F ist auf der Tastatur nicht zu tippen"}},
        {"[A]\n\xF0\x9F\x98\x80\n", {2, "U+1F600 ist auf der Tastatur nicht zu tippen"}},
        {"[A]\n2^3\n", {2, "»^« ist auf der Tastatur nicht zu tippen"_cp.str()}},
        {"[A]\nasdf\n\\\n", {3, "nach dem \\ fehlt der Text zum Abtippen"}},  // an escape of nothing
        {"[A]\n\xC2\xA2\n", {2, "»¢« ist auf der Tastatur nicht zu tippen"_cp.str()}},
        {"# nur Kommentar\n\n",
         {0, "Die Datei hat keine Lektion (eine Überschrift in [ ])."_cp.str()}},
        {"", {0, "Die Datei hat keine Lektion (eine Überschrift in [ ])."_cp.str()}},
        {manyLessons, {2 * kMostLessons + 1, "mehr als 99 Lektionen"}},
        {std::string(DataFile::kMostBytes + 1, 'a'),
         {0, "Die Datei ist größer als 1 MiB."_cp.str()}},
    };
    for (const auto& c : cases) {
        // Cut to 80 bytes, since one case is longer than 1 MiB.
        SCOPED_TRACE(test::printable(c.text.substr(0, 80)));
        const auto parsed = parseLessons(c.text, layout());
        // std::get would throw if the text had been accepted, so the kind of result is settled
        // first.
        ASSERT_TRUE(std::holds_alternative<LessonFault>(parsed));
        EXPECT_EQ(std::get<LessonFault>(parsed), c.fault)
            << utf8FromCp437(describe(std::get<LessonFault>(parsed)));
    }
    EXPECT_EQ(describe({12, "leere Überschrift"_cp.str()}), "Zeile 12: leere Überschrift"_cp.str());
    EXPECT_EQ(describe({0, "Die Datei hat keine Lektion."}), "Die Datei hat keine Lektion.");
}

// The keys a lesson brings in that none before it needed (the space bar and Enter count as
// known from the start), by label; a Shift by its name.
std::vector<std::set<std::string>> newKeysOf(const std::vector<Lesson>& lessons) {
    // The set carries over from lesson to lesson, so a key counts as new only where it first
    // appears.
    std::set<const keyboard::Key*> known = {layout().strokeFor(' ')->key,
                                            layout().strokeFor('\r')->key};
    std::vector<std::set<std::string>> added;
    for (const Lesson& lesson : lessons) {
        std::set<std::string> fresh;
        for (const std::string& line : lesson.lines) {
            for (const char c : line) {
                // The stroke is used without a check: the parser turns away characters the layout
                // cannot type, so parsed lines have a stroke for each character.
                const std::optional<keyboard::Stroke> stroke = layout().strokeFor(c);
                // A plain character has a null modifier key, which the first test keeps out of the
                // set. insert() reports true only for a key not yet known. Both Shifts carry the
                // same arrow as label, so their names tell them apart.
                for (const keyboard::Key* key : {stroke->key, stroke->modifierKey})
                    if (key != nullptr && known.insert(key).second)
                        fresh.insert(utf8FromCp437(key->label == "\x18" ? key->name : key->label));
            }
        }
        // Added even when empty, so that the index here stays the index of the lesson.
        added.push_back(fresh);
    }
    return added;
}

TEST(Lessons, TheShippedLessonsAreACourseFromTheHomeRowToSentences) {
    const std::vector<Lesson> lessons = lessonsOf(shippedLessonText());
    // The table below has 20 entries and lesson 15 is read by index, so a shorter course has to
    // stop here.
    ASSERT_GE(lessons.size(), 20u);
    using Keys = std::set<std::string>;
    // Sets, so the order in which a lesson introduces its keys does not matter. The empty third
    // entry is a lesson that only practises the seven letters and Ö before it.
    const std::vector<Keys> expected = {
        {"A", "S", "D", "F"},
        {"J", "K", "L", "Ö"},
        {},
        {"G", "H"},
        {"E", "I"},
        {"R", "U"},
        {"T", "Z"},
        {"W", "O"},
        {"Q", "P"},
        {"Ü", "Ä"},
        {"Y", "X", "C", "V", "B"},
        {"N", "M"},
        {","},
        {"."},
        {"-"},
        {"rechte Umschalttaste"},
        {"linke Umschalttaste"},
        {"ß"},
        {"1", "2", "3", "4", "5"},
        {"6", "7", "8", "9", "0"},
    };
    const std::vector<Keys> added = newKeysOf(lessons);
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        SCOPED_TRACE(utf8FromCp437(lessons[i].title));
        // After the digits, words and sentences of keys already learnt.
        EXPECT_EQ(added[i], i < expected.size() ? expected[i] : Keys{});
    }
    // Capitals of the left hand come with the right Shift before those of the right hand.
    for (const char c : lessons[15].lines[1]) {
        if (c >= 'A' && c <= 'Z') {
            EXPECT_EQ(keyboard::handOf(layout().strokeFor(c)->key->finger), keyboard::Hand::left)
                << c;
        }
    }
}

}  // namespace
}  // namespace schul::fingerrennen
