// Fingerrennen on the headless console: each screen as a golden picture, scripted drills under a
// fixed clock (passed at a known speed, failed on errors, the weak keys' drill from kept
// results), the lesson file (a school's first, a damaged one), the results store's notices, and
// F10 back to the menu from every screen.
#include "fingerrennen.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "headless.h"
#include "program_session.h"
#include "text.h"

namespace schul::fingerrennen {
namespace {

// Drives the whole typing program from a queue of keys and compares the screen, the kept results
// and the beeps it leaves behind. A Session is given its lesson and results files first, then
// run() queues the keys and plays the program to its end, and the reading methods look at the
// platform's last state. As only that last state can be read, a test that needs an earlier and a
// later screen mostly replays the same keys in a second Session with more added. Pauses are part
// of the key script, so speeds follow from arithmetic and not from how fast the machine is.
const std::string kUp{"\0\x48", 2}, kDown{"\0\x50", 2}, kEnd{"\0\x4f", 2}, kHome{"\0\x47", 2},
    kPageDown{"\0\x51", 2};
constexpr std::string_view kSchoolFile = "/usr/local/lib/schulprog/fingerrennen-lektionen.txt";
// Lesson 1 is a single line of six keys, the five characters and Enter, so one typed({"fj jf"})
// finishes it. Neither lesson contains a k, which the weak keys' test relies on.
const std::string kShortLessons = "[Kurz: f und j]\nfj jf\n[Zwei]\njjj\n";

// The characters of `lines` as keys, each after `stepMs`, Enter at each line's end.
std::vector<std::string> typed(const std::vector<std::string>& lines, int stepMs = 200) {
    std::vector<std::string> keys;
    for (const std::string& line : lines) {
        for (const char c : line) {
            // The pause goes in front of its key, so n keys in a row have n - 1 pauses between the
            // first and the last.
            keys.push_back(pauseKey(stepMs));
            keys.push_back(std::string(1, c));
        }
        keys.push_back(pauseKey(stepMs));
        keys.push_back("\r");
    }
    return keys;
}

// The left operand must already be a vector, since a braced list cannot stand before +; hence the
// spelled-out std::vector<std::string>{...} in the tests. It is taken by value, so a script kept
// in a variable can be extended several times without changing.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fingerrennen run on the headless console over a key script, until the keys run out or it
// goes back to the menu.
struct Session {
    // Must stay declared before the console, which is constructed from it.
    HeadlessPlatform platform;
    Console console{platform};
    std::optional<std::string> replacedBy;

    // Empty text means that no such file exists: without a lesson file the shipped lessons apply,
    // without a results file nothing has been kept yet.
    explicit Session(std::string_view lessons = {}, std::string_view results = {}) {
        if (!lessons.empty())
            platform.dataFiles["fingerrennen-lektionen.txt"] =
                DataFile{std::string(kSchoolFile), std::string(lessons)};
        if (!results.empty()) platform.results.files["fingerrennen.txt"] = std::string(results);
    }
    Session& run(const std::vector<std::string>& keys) {
        platform.typeKeys(keys);
        // Each call constructs the program anew, so a second run() on one Session starts at the
        // title again while the platform and its files carry over. replacedBy stays empty when the
        // keys run out and names the program started when it goes back to the menu.
        replacedBy = test::runUntilStopped([this] { Fingerrennen(console).run(); });
        return *this;
    }

    std::string row(int r) const { return utf8FromCp437(test::rowText(platform.model, r)); }
    // A row inside a frame from column 2, without the frame's edges and the blanks at its end.
    std::string framed(int r) const { return test::panelRow(platform.model, r); }
    std::string screen() const { return dumpScreen(platform.model); }
    std::string results() const {
        // A file that was never written reads as empty text.
        const auto it = platform.results.files.find("fingerrennen.txt");
        return it == platform.results.files.end() ? std::string() : it->second;
    }
    // The lesson choice's chosen entry (its number and title), found by its highlight.
    std::string chosenEntry() const {
        for (int r = 7; r <= 22; ++r) {
            // The highlight is recognised by its colour attribute in column 5, so a change of the
            // list's colours or indent has to be repeated here.
            if (platform.model.at(r, 5).attr != makeAttribute(0, 7, false)) continue;
            std::string entry =
                test::rowText(platform.model, r, test::Trailing::kept).substr(3, 55);
            // Trimming and slicing happen while the text is still CP437, one byte to a column; in
            // UTF-8 an umlaut takes two bytes and the positions would shift.
            entry.erase(0, entry.find_first_not_of(' '));
            entry.erase(entry.find_last_not_of(' ') + 1);
            return utf8FromCp437(entry);
        }
        // No highlighted row gives a word that no expected entry equals, so the comparison fails
        // with a readable value.
        return "none";
    }
};

TEST(Fingerrennen, EachScreenMatchesItsGoldenPicture) {
    const struct {
        const char* fixture;
        std::string lessons;
        std::vector<std::string> keys;
    } cases[] = {
        {"fingerrennen_title.txt", "", {}},
        {"fingerrennen_choice.txt", "", {"\r"}},
        {"fingerrennen_drill.txt", "", {"\r", "\r"}},
        {"fingerrennen_drill_wrong.txt", "",
         std::vector<std::string>{"\r", "\r"} + typed({}) +
             std::vector<std::string>{"f", pauseKey(300), "f", pauseKey(300), "x"}},
        {"fingerrennen_passed.txt", kShortLessons,
         std::vector<std::string>{"\r", "\r"} + typed({"fj jf"})},
        {"fingerrennen_failed.txt", kShortLessons,
         std::vector<std::string>{"\r", "\r", "j", "k"} + typed({"fj jf"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Session r(c.lessons);
        r.run(c.keys);
        // Shows that the script ended by running out of keys, so the picture compared next is the
        // screen the program was waiting on.
        EXPECT_EQ(r.replacedBy, std::nullopt);
        EXPECT_EQ(r.screen(), test::goldenScreen(c.fixture, r.platform.model));
        EXPECT_EQ(r.row(25), "");
    }
}

TEST(Fingerrennen, ALessonTypedAtAKnownSpeedIsPassedAndKept) {
    // The pause before the first key does not count: from f to Enter there are five gaps of 250
    // ms, and 5 / 1.25 s * 60 gives the 240 expected below.
    const std::vector<std::string> drill =
        std::vector<std::string>{"\r", "\r"} + typed({"fj jf"}, 250);
    Session r(kShortLessons);
    r.run(drill);
    EXPECT_EQ(r.framed(8), "Anschläge pro Minute:  240") << "5 keys after the first in 1.25 s";
    EXPECT_EQ(r.framed(9), "Fehler:                0,0 %  (0 falsche Tasten bei 6 Zeichen)");
    EXPECT_EQ(r.framed(11), "Bestanden! Höchstens 3 % Fehler sind erlaubt.");
    EXPECT_EQ(r.framed(13),
              "Bestes Ergebnis: 240 Anschläge pro Minute, 0,0 % Fehler, am 02.03.2026");
    EXPECT_EQ(r.framed(14), "Das ist ein neuer Bestwert!");
    EXPECT_EQ(r.framed(16), "Weiter mit Lektion 2: Zwei");
    // Searching for the three lines as one string also fixes their order and that nothing stands
    // between them.
    EXPECT_NE(r.results().find("lektion.1.anschlaege = 240\n"
                               "lektion.1.fehler_promille = 0\n"
                               "lektion.1.datum = 2026-03-02\n"),
              std::string::npos)
        << r.results();
    // The day of passing is an entry of its own, apart from the date of the best; it is what
    // decides which lesson is offered next.
    EXPECT_NE(r.results().find("lektion.1.bestanden = 2026-03-02\n"), std::string::npos);
    EXPECT_EQ(r.platform.beeps(), 0);
    EXPECT_EQ(r.platform.deadlineWakeUps, 0) << "a drill waits for keys, never for time";

    // Enter goes on to the choice, the next lesson chosen and the passed one marked.
    Session next(kShortLessons);
    next.run(drill + std::vector<std::string>{"\r"});
    EXPECT_EQ(next.chosenEntry(), "2  Zwei");
    EXPECT_EQ(next.framed(7),
              " 1  Kurz: f und j                                      bestanden  240/min");
}

// What a teacher may leave as the best's date: the result screen shows it only in its form, and
// keeps its frame whatever the file says.
TEST(Fingerrennen, TheBestSoFarShowsItsDateOnlyInItsForm) {
    // The drill below runs at 200 ms a key, which is 300 a minute without errors, so this 500
    // stays the best and its date line is the one shown.
    const std::string best = "lektion.1.anschlaege = 500\nlektion.1.fehler_promille = 0\n";
    const std::string bestLine = "Bestes Ergebnis: 500 Anschläge pro Minute, 0,0 % Fehler";
    const struct {
        const char* date;
        std::string shown;  // row 13
    } cases[] = {
        {"2026-02-27", bestLine + ", am 27.02.2026"},
        {"2026-02-2x", bestLine},
        {"am Montag nach den Ferien, als alle wieder gesund waren", bestLine},
        {"", bestLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Session r(kShortLessons, best + "lektion.1.datum = " + c.date + "\n");
        r.run(std::vector<std::string>{"\r", "\r"} + typed({"fj jf"}));
        EXPECT_EQ(r.framed(13), c.shown);
        EXPECT_EQ(r.framed(14), "") << "a slower drill is no new best";
        // A long date written out in full could push the right edge of row 13 out of place, which
        // comparing the text alone might miss.
        test::expectPanelEdges(r.platform.model, {6, 8, 9, 10, 11, 13, 14, 16});
    }
}

TEST(Fingerrennen, ALessonWithTooManyErrorsIsOfferedAgain) {
    // Two wrong keys in six characters; the space bar plays it again, now without errors, slower.
    const std::vector<std::string> failed =
        std::vector<std::string>{"\r", "\r", "x", "y"} + typed({"fj jf"});
    Session r(kShortLessons);
    r.run(failed);
    // One key every 200 ms is 300 a minute; the two wrong keys, which have no pause of their own,
    // leave the figure unchanged.
    EXPECT_EQ(r.framed(8), "Anschläge pro Minute:  300");
    // 2 of 6 is 33.33 %, and the expected 33,4 shows that the rate is rounded up to the next
    // tenth.
    EXPECT_EQ(r.framed(9), "Fehler:                33,4 %  (2 falsche Tasten bei 6 Zeichen)");
    EXPECT_EQ(r.framed(11), "Nicht bestanden: mehr als 3 % Fehler.");
    EXPECT_EQ(r.framed(16), "Weiter: noch einmal diese Lektion.");
    EXPECT_EQ(r.platform.beeps(), 2);
    EXPECT_EQ(r.results().find("bestanden"), std::string::npos);
    Session chosen(kShortLessons);
    chosen.run(failed + std::vector<std::string>{"\r"});
    // Without a pass the choice stays on the same lesson instead of moving on to the second.
    EXPECT_EQ(chosen.chosenEntry(), "1  Kurz: f und j");

    Session again(kShortLessons);
    // The space bar restarts the lesson straight from the result screen, so the new drill's keys
    // follow without an Enter for the choice. At 400 ms a key the speed is 150, half that of the
    // failed drill.
    again.run(failed + std::vector<std::string>{" "} + typed({"fj jf"}, 400));
    EXPECT_EQ(again.framed(8), "Anschläge pro Minute:  150");
    EXPECT_EQ(again.framed(11), "Bestanden! Höchstens 3 % Fehler sind erlaubt.");
    EXPECT_EQ(again.framed(13),
              "Bestes Ergebnis: 150 Anschläge pro Minute, 0,0 % Fehler, am 02.03.2026")
        << "a pass beats a faster drill that failed";
    EXPECT_EQ(again.framed(16), "Weiter mit Lektion 2: Zwei");
}

TEST(Fingerrennen, TheWeakKeysDrillIsMadeFromTheKeptResults) {
    // Ö and k have five errors each, but on 10 and on 50 keystrokes, so ö at a half comes before k
    // at a tenth. With no errors f is left out.
    const std::string kept =
        "taste.oe.anschlaege = 10\ntaste.oe.fehler = 5\n"
        "taste.k.anschlaege = 50\ntaste.k.fehler = 5\n"
        "taste.f.anschlaege = 50\ntaste.f.fehler = 0\n";
    Session choice({}, kept);
    // The weak keys' entry stands after the last lesson, so End reaches it however many lessons
    // there are.
    choice.run({"\r", kEnd});
    EXPECT_EQ(choice.chosenEntry(), "*  Schwache Tasten: Ö K");
    Session r({}, kept);
    r.run({"\r", kEnd, "\r"});
    EXPECT_EQ(r.row(5), "  Schwache Tasten: Ö K");
    // The ¶ stands for the Enter that ends the line.
    EXPECT_EQ(r.framed(7), "ööö kkk ök kö ööö kkk ök¶");
    EXPECT_EQ(r.row(10), "  rechter kleiner Finger");

    // Of lessons that hold no word with the key, its character alone; its figures are kept as
    // those of the lesson "schwach".
    Session drilled(kShortLessons, "taste.k.anschlaege = 50\ntaste.k.fehler = 5\n");
    // Both lines have 13 characters and an Enter, 28 keys in all; 27 gaps of 200 ms take 5.4 s,
    // which gives the 300 looked for below.
    drilled.run(std::vector<std::string>{"\r", kEnd, "\r"} +
                typed({"kkk k k kkk k", "kkk k k kkk k"}));
    EXPECT_EQ(drilled.framed(6), "Schwache Tasten: K");
    EXPECT_NE(drilled.results().find("lektion.schwach.anschlaege = 300"), std::string::npos)
        << drilled.results();
}

// The third case leaves a gap: with 1 and 3 passed, lesson 2 is offered, not the one after the
// highest passed.
TEST(Fingerrennen, OffersTheFirstLessonNotYetPassed) {
    const struct {
        const char* results;
        const char* chosen;
    } cases[] = {
        {"", "1  Grundreihe links: a s d f"},
        {"lektion.1.bestanden = 2026-02-01\nlektion.2.bestanden = 2026-02-02\n",
         "3  Die ganze Grundreihe"},
        {"lektion.1.bestanden = 2026-02-01\nlektion.3.bestanden = 2026-02-02\n",
         "2  Grundreihe rechts: j k l ö"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.results);
        Session r({}, c.results);
        r.run({"\r"});
        EXPECT_EQ(r.chosenEntry(), c.chosen);
    }
    // All passed: the weak keys' drill, where there is one, else the first lesson.
    std::string all;
    // Two is the number of lessons in kShortLessons; a lesson added there needs a pass here too.
    for (int i = 1; i <= 2; ++i)
        all += "lektion." + std::to_string(i) + ".bestanden = 2026-02-01\n";
    Session r(kShortLessons, all);
    r.run({"\r"});
    EXPECT_EQ(r.chosenEntry(), "1  Kurz: f und j");
    // A single error in nine keystrokes is enough for j to get a drill.
    Session weak(kShortLessons, all + "taste.j.anschlaege = 9\ntaste.j.fehler = 1\n");
    weak.run({"\r"});
    EXPECT_EQ(weak.chosenEntry(), "*  Schwache Tasten: J");
}

// Up on the first entry and Down on the last beep and stay put, and so do x and the space bar,
// which makes three beeps in the fourth case. Page Down moves by the 16 rows of the list, from 1
// to 17.
TEST(Fingerrennen, TheChoiceMovesWithTheArrowKeysAndScrolls) {
    const struct {
        std::vector<std::string> keys;
        const char* chosen;
        int beeps;
    } cases[] = {
        {{kDown, kDown}, "3  Die ganze Grundreihe", 0},
        {{kUp}, "1  Grundreihe links: a s d f", 1},
        {{kEnd}, "25  Ein kleiner Text", 0},
        {{kEnd, kDown, "x", " "}, "25  Ein kleiner Text", 3},
        {{kPageDown}, "17  Großbuchstaben rechts, Umschalttaste links", 0},
        {{kEnd, kHome}, "1  Grundreihe links: a s d f", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hexKeys(c.keys));
        Session r;
        // The leading Enter leaves the title screen.
        r.run(std::vector<std::string>{"\r"} + c.keys);
        EXPECT_EQ(r.chosenEntry(), c.chosen);
        EXPECT_EQ(r.platform.beeps(), c.beeps);
    }
    Session r;
    r.run({"\r", kEnd});
    // Row 22 is the last row of the list, so at the end of the lessons only the mark for more
    // above may show.
    EXPECT_EQ(r.framed(22), "25  Ein kleiner Text");
    EXPECT_NE(r.row(6).find("▲ mehr"), std::string::npos) << r.row(6);
    EXPECT_EQ(r.row(23).find("▼ mehr"), std::string::npos) << r.row(23);
}

TEST(Fingerrennen, ASchoolsLessonFileComesFirstAndADamagedOneIsNamed) {
    Session school(kShortLessons);
    school.run({"\r"});
    EXPECT_EQ(school.chosenEntry(), "1  Kurz: f und j");
    EXPECT_EQ(school.framed(9), "") << "two lessons only";

    // The lines are counted over the whole file, headings included, which makes the euro sign's
    // line the fourth. The one bad character discards the good lesson [Kurz] as well.
    Session damaged("[Kurz]\nfj jf\n[Zwei]\nKosten: 5 €\n");
    damaged.run({});
    EXPECT_EQ(damaged.row(20),
              "  Die Lektionsdatei /usr/local/lib/schulprog/fingerrennen-lektionen.txt hat");
    EXPECT_EQ(damaged.row(21),
              "  einen Fehler. Zeile 4: U+20AC ist auf der Tastatur nicht zu tippen. Es");
    EXPECT_EQ(damaged.row(22), "  gelten die mitgelieferten Lektionen.");
    // This is a fresh start on the same files, so the Enter answers the title screen again.
    damaged.run({"\r"});
    EXPECT_EQ(damaged.chosenEntry(), "1  Grundreihe links: a s d f") << "the shipped lessons";
}

TEST(Fingerrennen, TheResultScreenSaysWhenResultsAreNotKept) {
    const struct {
        const char* what;
        std::function<void(HeadlessResultsFolder&)> folder;
        std::string notice;
    } cases[] = {
        {"a folder that cannot be written", [](HeadlessResultsFolder& f) { f.writable = false; },
         "Ergebnisse nicht gespeichert: /home/schueler/.local/share/schulprog ist nicht "
         "beschreibbar."},
        {"a damaged file",
         [](HeadlessResultsFolder& f) { f.files["fingerrennen.txt"] = "kaputt\n"; },
         "Die Ergebnisdatei war beschädigt; sie liegt jetzt als fingerrennen.txt.defekt "
         "daneben."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session r(kShortLessons);
        // The folder has to be changed before run(), as the program reads and writes its results
        // during it.
        c.folder(r.platform.results);
        r.run(std::vector<std::string>{"\r", "\r"} + typed({"fj jf"}));
        // Wrapping swallows the blank between two words, while row 20 begins with an indent of
        // two. Dropping one of these and keeping the other joins the rows back into the unbroken
        // notice.
        EXPECT_EQ(r.row(19) + r.row(20).substr(1), "  " + c.notice) << "wrapped on two rows";
        // The notice must not displace the key hints on row 24.
        EXPECT_EQ(r.row(24).substr(0, 30), "      Leertaste: noch einmal  ");
    }
}

TEST(Fingerrennen, F10GoesBackToTheMenuFromEveryScreen) {
    const struct {
        const char* where;
        std::vector<std::string> keys;
    } cases[] = {
        {"title", {}},
        {"choice", {"\r", kDown}},
        {"drill, first key", {"\r", "\r"}},
        {"drill, after a wrong key", {"\r", "\r", "f", "x"}},
        {"result", std::vector<std::string>{"\r", "\r"} + typed({"fj jf"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Session r(kShortLessons);
        // The q is never meant to be read: if it is still queued afterwards, the program stopped
        // taking keys at F10.
        r.run(c.keys + std::vector<std::string>{kKeyF10, "q"});
        EXPECT_EQ(r.replacedBy, "wahl.exe");
        EXPECT_EQ(r.platform.keys, std::deque<std::string>{"q"}) << "F10 is the last key taken";
        EXPECT_EQ(r.platform.events.back(), "replace wahl.exe");
    }
    // On the title screen, only Enter or the space bar go on.
    Session r;
    // The x and the tab account for the two beeps; the space then opens the choice on the first
    // shipped lesson.
    r.run({"x", "\t", " "});
    EXPECT_EQ(r.platform.beeps(), 2);
    EXPECT_EQ(r.chosenEntry(), "1  Grundreihe links: a s d f");
}

}  // namespace
}  // namespace schul::fingerrennen
