// Fingerrennen's kept results: the lines a drill leaves in the results file, the best drill and
// the lessons passed read back, values a teacher spoilt ignored, and the weak keys' drill made
// from the counts of the keys.
#include "progress.h"

#include <gtest/gtest.h>

#include "text.h"

namespace schul::fingerrennen {
namespace {

// Bound once here so that every test looks keys up in the same layout as the one it hands to
// record() and weakestKeys(); the expected key pointers are compared by address.
const keyboard::Layout& layout() {
    return keyboard::typingLayout();
}

// Labels are CP437 bytes, so Ö is "\x99" and ß is "\xE1".
const keyboard::Key* key(std::string_view label) {
    return layout().keyLabelled(label);
}

// A finished drill of `lesson`: a key every 200 ms, and `wrong` wrong keys before its first
// character.
Drill drilled(const Lesson& lesson, int wrong = 0, std::int64_t stepMs = 200) {
    // The clock starts at 0 and the wrong keys all fall at that moment, so they add errors but no
    // time. Each character, and the Enter that ends each line, then comes stepMs later: 200 ms
    // make 300 strokes a minute, 100 ms make 600.
    Drill drill(lesson);
    std::int64_t now = 0;
    for (int i = 0; i < wrong; ++i) drill.press("#", now);
    for (const std::string& line : lesson.lines) {
        for (const char c : line) drill.press(std::string(1, c), now += stepMs);
        drill.press("\r", now += stepMs);
    }
    return drill;
}

// A function that returns a value cannot use ASSERT, so unreadable text is reported with
// ADD_FAILURE and the test goes on with empty entries.
ResultsEntries entriesOf(std::string_view text) {
    std::optional<ResultsEntries> entries = ResultsEntries::parse(text);
    if (!entries) ADD_FAILURE() << "not a results file: " << text;
    return entries.value_or(ResultsEntries{});
}

TEST(Progress, KeepsTheBestDrillTheDayOfTheFirstPassAndTheCountsOfTheKeys) {
    // With the Enter that drilled() adds, this lesson has three strokes: f, ö and Enter.
    const Lesson lesson{"L", {"f\x94"}};  // fö
    ResultsEntries entries;
    // Progress works on the caller's entries: what record() stores shows up in entries.format()
    // below, so the entries must outlive it.
    Progress progress(entries);
    EXPECT_FALSE(progress.passed("3"));
    EXPECT_EQ(progress.best("3"), std::nullopt);

    // With nothing kept yet even a drill that misses the pass becomes the best one, at 300 strokes
    // a minute.
    EXPECT_TRUE(progress.record("3", drilled(lesson, 1), layout(), "2026-03-02"));
    EXPECT_FALSE(progress.passed("3")) << "one wrong key in three characters";
    EXPECT_TRUE(progress.record("3", drilled(lesson, 0, 400), layout(), "2026-03-03"))
        << "passed beats faster";
    // 120 strokes a minute do not beat the 150 of the day before, so the best stays; the drill's
    // keys are counted all the same.
    EXPECT_FALSE(progress.record("3", drilled(lesson, 0, 500), layout(), "2026-03-04"));
    EXPECT_TRUE(progress.record("3", drilled(lesson, 0, 100), layout(), "2026-03-05"));
    // Four drills give each key 4 strokes, the slower one included. The wrong # is charged to f,
    // the key that was due, and leaves no line of its own. The date follows the best drill, while
    // the day of the pass stays that of the second drill, the first one passed.
    EXPECT_EQ(entries.format("Ergebnisse: fingerrennen"),
              "# Ergebnisse: fingerrennen\n"
              "taste.oe.anschlaege = 4\n"
              "taste.oe.fehler = 0\n"
              "taste.eingabe.anschlaege = 4\n"
              "taste.eingabe.fehler = 0\n"
              "taste.f.anschlaege = 4\n"
              "taste.f.fehler = 1\n"
              "lektion.3.anschlaege = 600\n"
              "lektion.3.fehler_promille = 0\n"
              "lektion.3.datum = 2026-03-05\n"
              "lektion.3.bestanden = 2026-03-03\n");
    EXPECT_TRUE(progress.passed("3"));
    const std::optional<Attempt> best = progress.best("3");
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->strokesPerMinute, 600);
    EXPECT_EQ(best->date, "2026-03-05");
}

TEST(Progress, IgnoresValuesOutOfRangeOrMalformed) {
    // Lesson 1 has a negative speed and lesson 2 a word for a number, so neither has a best drill.
    // Lesson 3 is complete but for its date, which a best drill can do without.
    ResultsEntries entries = entriesOf(
        "lektion.1.anschlaege = -5\n"
        "lektion.1.fehler_promille = 3\n"
        "lektion.2.anschlaege = viel\n"
        "lektion.2.fehler_promille = 0\n"
        "lektion.3.anschlaege = 120\n"
        "lektion.3.fehler_promille = 12\n"
        "lektion.4.bestanden =\n"
        "taste.f.anschlaege = 99999999999\n"
        "taste.f.fehler = 50\n"
        "taste.j.anschlaege = 10\n"
        "taste.j.fehler = 1\n");
    Progress progress(entries);
    EXPECT_EQ(progress.best("1"), std::nullopt);
    EXPECT_EQ(progress.best("2"), std::nullopt);
    ASSERT_TRUE(progress.best("3").has_value());
    EXPECT_EQ(progress.best("3")->strokesPerMinute, 120);
    EXPECT_FALSE(progress.passed("4")) << "an empty day is no pass";
    // Three keys are asked for, but only J has usable counts, 1 wrong in 10; the list comes back
    // shorter instead of being filled up.
    EXPECT_EQ(progress.weakestKeys(layout(), 3), std::vector<const keyboard::Key*>{key("J")})
        << "f's count is out of range";
    // A drill adds to what is there; a spoilt count starts again from nothing.
    progress.record("5", drilled({"L", {"f"}}), layout(), "2026-03-02");
    // 99999999999 lies above the limit of 1,000,000,000, so it is taken as 0 and the one new
    // stroke makes 1.
    EXPECT_EQ(entries.number("taste.f.anschlaege", 0, 1'000'000'000), 1);
    // The two counts of a key are judged separately: the 50 was in range, so it stays, and a drill
    // without errors adds nothing to it.
    EXPECT_EQ(entries.number("taste.f.fehler", 0, 1'000'000'000), 50);
}

TEST(Progress, TheWeakestKeysHaveTheMostWrongKeysForTheTimesTheyCameDue) {
    // The shares of wrong keys are A 2 %, Ö 20 %, comma 20 %, E 10 %, K 0 %, space 75 % and Enter
    // 100 %. The second entry on each line starts with a blank, which the parser has to accept.
    ResultsEntries entries = entriesOf(
        "taste.a.anschlaege = 100\n taste.a.fehler = 2\n"
        "taste.oe.anschlaege = 20\n taste.oe.fehler = 4\n"
        "taste.komma.anschlaege = 10\n taste.komma.fehler = 2\n"
        "taste.e.anschlaege = 50\n taste.e.fehler = 5\n"
        "taste.k.anschlaege = 30\n taste.k.fehler = 0\n"
        "taste.leertaste.anschlaege = 40\n taste.leertaste.fehler = 30\n"
        "taste.eingabe.anschlaege = 4\n taste.eingabe.fehler = 4\n");
    Progress progress(entries);
    // Ö comes before the comma because 4 wrong keys outweigh 2 at the same share. Space and Enter
    // would lead the list if they were not left out.
    const std::vector<const keyboard::Key*> expected = {key("\x99"), key(","), key("E"), key("A")};
    EXPECT_EQ(progress.weakestKeys(layout(), 4), expected)
        << "Ö and , alike (one in five): more wrong keys first; k none; space and Enter left out";
    // The limit cuts the same ranking after its second place; it does not change the order.
    EXPECT_EQ(progress.weakestKeys(layout(), 2),
              (std::vector<const keyboard::Key*>{key("\x99"), key(",")}));
    ResultsEntries none;
    EXPECT_TRUE(Progress(none).weakestKeys(layout(), 3).empty());
}

TEST(Progress, TheWeakKeysDrillHoldsTheirCharactersAndWordsWithThem) {
    // Four words qualify: öl, Öfen, "ja," and "nein,". The Ö key stands for both the small and the
    // capital letter, and a comma belongs to the word before it.
    const std::vector<Lesson> lessons = {
        {"A", {"das fass", "öl und Öfen"_cp.str()}},
        {"B", {"ja, nein, gut", "lass das"}},
    };
    // Fixed draws in place of chance, used in a circle, so the drill can be compared word for
    // word.
    double draws[] = {0.0, 0.99, 0.5, 0.25};
    std::size_t next = 0;
    const auto random = [&] { return draws[next++ % std::size(draws)]; };
    const Lesson drill = weakKeysLesson({key("\x99"), key(",")}, lessons, random);
    EXPECT_EQ(drill.title, "Schwache Tasten: \x99 ,");
    ASSERT_EQ(drill.lines.size(), 4u);
    // Each character three times, then the pairs in both orders, then the same groups from the
    // start again.
    EXPECT_EQ(drill.lines[0], "\x94\x94\x94 ,,, \x94, ,\x94 \x94\x94\x94 ,,, \x94,");
    for (std::size_t i = 1; i < drill.lines.size(); ++i) {
        SCOPED_TRACE(test::printable(drill.lines[i]));
        // Counted in bytes, which are characters here because CP437 uses one byte for each.
        EXPECT_LE(drill.lines[i].size(), 56u);
        // Only the words that hold an ö, Ö or comma, each once before any comes again.
        for (std::size_t start = 0; start < drill.lines[i].size();) {
            // After the last blank find() returns npos, and min() turns that into the line's
            // length. The last word is then cut correctly, and start moves past the end, which
            // stops the loop.
            const std::size_t end =
                std::min(drill.lines[i].find(' ', start), drill.lines[i].size());
            const std::string word = drill.lines[i].substr(start, end - start);
            EXPECT_TRUE(word == "öl"_cp.str() || word == "Öfen"_cp.str() || word == "ja," ||
                        word == "nein,")
                << test::printable(word);
            start = end + 1;
        }
    }
    // 0.0 takes the first of the four words, öl; 0.99 the last of the three left, "nein,"; 0.5 the
    // second of the two left, "ja,". Together with the blanks that is 12 characters.
    EXPECT_EQ(drill.lines[1].substr(0, 12), "\x94l nein, ja,") << "drawn in the order of the draws";
    // Keys that no word holds: their characters alone.
    const Lesson alone = weakKeysLesson({key("<")}, lessons, random);
    // Without words the drill has two lines instead of four, and with a single key there are no
    // pairs to mix, so the character also stands alone.
    EXPECT_EQ(alone.lines, (std::vector<std::string>{"<<< < < <<< <", "<<< < < <<< <"}));
}

TEST(Progress, NamesKeysInTheResultsFile) {
    // Umlauts, ß and punctuation are spelt in plain letters for use inside an entry's name. An
    // empty name, as for Fest, marks a key that gets no entry.
    const struct {
        std::string_view label;
        std::string_view name;
    } cases[] = {{"A", "a"},          {"7", "7"},     {"\x99", "oe"}, {"\x8E", "ae"},
                 {"\x9A", "ue"},      {"\xE1", "sz"}, {",", "komma"}, {".", "punkt"},
                 {"-", "minus"},      {"+", "plus"},  {"#", "raute"}, {"<", "kleiner"},
                 {"^", "zirkumflex"}, {"Fest", ""}};
    for (const auto& c : cases) EXPECT_EQ(keyName(*key(c.label)), c.name) << c.name;
    // These two are looked up by name instead of by label.
    EXPECT_EQ(keyName(*layout().keyNamed("Leertaste")), "leertaste");
    EXPECT_EQ(keyName(*layout().keyNamed("Eingabetaste")), "eingabe");
    // Goes through the whole layout, so a key added later whose name ResultsEntries would not
    // accept is found here. Keys without a name are passed over.
    for (const keyboard::Key& k : layout().keys())
        EXPECT_TRUE(keyName(k).empty() || ResultsEntries::isKey("taste." + keyName(k) + ".fehler"));
}

}  // namespace
}  // namespace schul::fingerrennen
