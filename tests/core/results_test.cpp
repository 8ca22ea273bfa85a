// The results store: the file format, values out of range, damaged files set aside, folders that
// cannot be read or written, and two sessions of one pupil.
#include "results.h"

#include <gtest/gtest.h>

#include <string>

#include "headless.h"

namespace schul {
namespace {

// Exercises the entries of a results text and the file object that loads and saves them. The entry
// tests work on strings alone: parse a text, read or set entries, format it again. The file tests
// fill an in-memory folder, build a ResultsFile on it, and compare what save() and notice() report
// with what then lies in the folder's map of files. Files and the readable and writable switches
// are set before the ResultsFile is built, since building it already loads the file.
TEST(ResultsEntries, ParsesWhatATeacherCanWrite) {
    const struct {
        // A view with an explicit length lets a case carry a NUL. The 15 bytes of that case reach
        // up to the '2' after the NUL; without the length the text would end at "lektion.1 = 1",
        // which parses.
        std::string_view text;
        bool parses;
    } cases[] = {
        {"", true},
        {"# Ergebnisse\n\nlektion.1.anschlaege = 120\n", true},
        {"  lektion.1.anschlaege=120  \r\nlektion.1.datum =2026-03-02\r\n", true},
        {"best = \n", true},                             // an empty value
        {"notiz = Müller, Klasse 5b ✓\n", true},         // UTF-8 values
        {"\tlektion_2-x.y = 3\n# zuletzt\n", true},      // tabs count as blanks
        {"lektion 1 = 120\n", false},                    // a blank inside a key
        {"= 120\n", false},                              // no key
        {"nur ein Satz\n", false},                       // no '='
        {"lektion.1 = 12\x01" "0\n", false},             // a control character
        {"lektion.1 = \xC3\n", false},                   // cut-off UTF-8
        {std::string_view("lektion.1 = 1\0" "2\n", 15), false},  // a NUL byte
        {"ü = 1\n", false},                              // keys are ASCII
    };
    for (const auto& c : cases) {
        // PrintToString escapes control characters, so the trace stays readable for the cases that
        // contain them.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(ResultsEntries::parse(c.text).has_value(), c.parses);
    }
    // A text of nothing but '#' is one long comment and valid at any length, so only the size
    // limit can decide: kMostBytes passes, one byte more does not.
    EXPECT_FALSE(ResultsEntries::parse(std::string(ResultsFolder::kMostBytes + 1, '#')));
    EXPECT_TRUE(ResultsEntries::parse(std::string(ResultsFolder::kMostBytes, '#')));
}

// A bad number does not spoil the parse; it only makes number() return nothing for that key. The
// value of d has 20 digits and exceeds 64 bits, and g shows that a plus sign is not accepted.
TEST(ResultsEntries, NumbersOutOfRangeOrMalformedAreIgnored) {
    const auto entries = ResultsEntries::parse(
        "a = 120\nb = -3\nc = 12x\nd = 99999999999999999999\ne =\nf = 1.5\ng = +4\n");
    ASSERT_TRUE(entries);
    const struct {
        std::string_view key;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"a", 120}, {"b", std::nullopt}, {"c", std::nullopt}, {"d", std::nullopt},
        {"e", std::nullopt}, {"f", std::nullopt}, {"g", std::nullopt}, {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(entries->number(c.key, 0, 1000), c.value);
    }
    // Both limits come from the caller: 120 passed with a maximum of 1000 and fails with 119,
    // while -3 failed only because the table asked for at least 0.
    EXPECT_EQ(entries->number("a", 0, 119), std::nullopt);
    EXPECT_EQ(entries->number("b", -10, 10), -3);
}

TEST(ResultsEntries, WritesWhatItReadsBackAndKeepsTheOrder) {
    auto entries = *ResultsEntries::parse("z = 1\n# comment\na = alt\n");
    // A line end inside a value becomes a blank. Written as it is, it would leave "mit Zeilenende"
    // on a line without '=', and the whole file would no longer parse.
    entries.set("a", "neu\nmit Zeilenende");
    entries.set("m.1", std::int64_t{42});
    entries.set("kein key", "ignored");
    const std::string text = entries.format("Ergebnisse: fingerrennen");
    // A changed key keeps its place and a new one goes to the end. The comment that was read is
    // dropped, and the refused key leaves no trace.
    EXPECT_EQ(text, "# Ergebnisse: fingerrennen\nz = 1\na = neu mit Zeilenende\nm.1 = 42\n");
    const auto again = ResultsEntries::parse(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->format("Ergebnisse: fingerrennen"), text);
}

struct Fixture {
    HeadlessResultsFolder folder;
};

TEST(ResultsFile, KeepsWhatWasSavedForTheNextRound) {
    // The inner block ends the first object before the second is built, so the 95 can only come
    // from the stored file.
    Fixture f;
    {
        ResultsFile results(f.folder, "fingerrennen");
        EXPECT_EQ(results.notice(), "");
        results.entries().set("lektion.1.anschlaege", std::int64_t{95});
        EXPECT_TRUE(results.save());
    }
    ASSERT_EQ(f.folder.files.count("fingerrennen.txt"), 1u);
    ResultsFile again(f.folder, "fingerrennen");
    EXPECT_EQ(again.entries().number("lektion.1.anschlaege", 0, 2000), 95);
    EXPECT_EQ(again.notice(), "");
}

TEST(ResultsFile, ADamagedFileIsSetAsideAndStartedAfresh) {
    Fixture f;
    f.folder.files["funkenhatz.txt"] = "this is no results file\n";
    ResultsFile results(f.folder, "funkenhatz");
    // An empty heading still writes its "# " line, so this text means that there are no entries.
    EXPECT_EQ(results.entries().format(""), "# \n");
    EXPECT_EQ(f.folder.files.at("funkenhatz.txt.defekt"), "this is no results file\n");
    // The damaged file was moved, not copied, which leaves its old name free for the next save.
    EXPECT_EQ(f.folder.files.count("funkenhatz.txt"), 0u);
    EXPECT_NE(results.notice().find("funkenhatz.txt.defekt"), std::string::npos) << results.notice();
    results.entries().set("stufe.1.zeit", std::int64_t{40});
    EXPECT_TRUE(results.save());
    EXPECT_EQ(f.folder.files.count("funkenhatz.txt"), 1u);
}

TEST(ResultsFile, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo) {
    Fixture f;
    f.folder.writable = false;
    ResultsFile results(f.folder, "lichterlesen");
    results.entries().set("stufe.1.mittel", std::int64_t{900});
    EXPECT_FALSE(results.save());
    EXPECT_NE(results.notice().find(f.folder.folder), std::string::npos) << results.notice();
    EXPECT_TRUE(f.folder.files.empty());
}

// Replacing a file that could not be read could destroy results: it is left alone.
TEST(ResultsFile, AFileThatCannotBeReadIsLeftAlone) {
    Fixture f;
    f.folder.files["lichterlesen.txt"] = "stufe.1.mittel = 800\n";
    f.folder.readable = false;
    ResultsFile results(f.folder, "lichterlesen");
    results.entries().set("stufe.1.mittel", std::int64_t{700});
    // Only reading is switched off, so the refusal comes from the failed load: saving 700 would
    // overwrite an 800 that was never seen.
    EXPECT_FALSE(results.save());
    EXPECT_FALSE(results.keeps());
    EXPECT_NE(results.notice(), "");
    EXPECT_EQ(f.folder.files.at("lichterlesen.txt"), "stufe.1.mittel = 800\n");
}

// Two logins of one pupil: each writes its whole file, and the last complete write wins.
TEST(ResultsFile, TwoSessionsAtOnceLeaveOneWholeFile) {
    Fixture f;
    // Both load before either saves, so neither knows the other's entry.
    ResultsFile first(f.folder, "fingerrennen"), second(f.folder, "fingerrennen");
    first.entries().set("lektion.1.anschlaege", std::int64_t{100});
    second.entries().set("lektion.2.anschlaege", std::int64_t{80});
    EXPECT_TRUE(first.save());
    EXPECT_TRUE(second.save());
    const auto kept = ResultsEntries::parse(f.folder.files.at("fingerrennen.txt"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->number("lektion.2.anschlaege", 0, 2000), 80);
    // Saving does not merge: the second session's file replaces the first one's, and its 100 is
    // gone.
    EXPECT_EQ(kept->number("lektion.1.anschlaege", 0, 2000), std::nullopt);
}

}  // namespace
}  // namespace schul
