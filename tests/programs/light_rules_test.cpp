// Lichterlesen's rules apart from the screen: the keys of each level and their German names, the
// keys that count for a light, when a light blinks, the draw of the next light, the figures of a
// round and the best per level in the results store.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "light_hints.h"
#include "light_keys.h"
#include "light_round.h"
#include "text.h"

namespace schul::lights {
namespace {

// Each test feeds plain values to the functions of the light game, mostly from a table walked in a
// loop, with a trace that helps to place a failing case. Times go in as milliseconds and the draw
// as a fraction from 0 up to but not including 1, so no clock or random source takes part and each
// result can be worked out by hand. Keys are byte strings in code page 437, and names and hints
// are turned into UTF-8 before they are compared. The results tests go from stored text through
// entries and back to text, so order and spelling of the lines count too.
const std::string kHome = keyString(pcKey("Home"));
const std::string kLeft = keyString(pcKey("Left"));
const std::string kUp = keyString(pcKey("Up"));
const std::string kPageDown = keyString(pcKey("PageDown"));
const std::string kF5 = keyString(pcKey("F5"));
const std::string kF9 = keyString(pcKey("F9"));

// The counts and the last comparison work together: 30 + 10 + 24 = 64, so a mix of 64 different
// keys that equals the union of the other levels also proves that no key belongs to two of them. A
// key added to one level changes its own count and that of level 4.
TEST(LightKeys, EachLevelHasItsKeysOnceAndNeverF10) {
    const struct {
        int level;
        std::size_t count;
        std::vector<std::string> some;
    } cases[] = {
        {1, 30, {"a", "z", "\x84", "\x94", "\x81", "\xE1"}},
        {2, 10, {"0", "7", "9"}},
        {3, 24, {" ", "\r", "\b", "\t", "\x1b", kHome, kLeft, kPageDown, kF5, kF9}},
        {4, 64, {"q", "\x81", "3", "\r", kUp, kF5}},
    };
    // Filled by levels 1 to 3 and compared at level 4, so the cases must stay in rising order with
    // the mix last.
    std::set<std::string> ofTheFirstThree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const std::vector<std::string> keys = keysOfLevel(c.level);
        const std::set<std::string> unique(keys.begin(), keys.end());
        EXPECT_EQ(keys.size(), c.count);
        EXPECT_EQ(unique.size(), keys.size()) << "a key twice";
        for (const std::string& key : c.some)
            EXPECT_TRUE(unique.contains(key)) << test::hexKeys({key});
        EXPECT_FALSE(unique.contains(kKeyF10));
        for (const std::string& key : keys) {
            // A lit key has to be found in the full layout, or the picture would have nothing to
            // light.
            EXPECT_NE(keyboard::fullLayout().keyGiving(key), nullptr)
                << "not in the picture: " << test::hexKeys({key});
            EXPECT_FALSE(key == "A" || key == "Z") << "letters by their small letter";
        }
        if (c.level < kLevels)
            ofTheFirstThree.insert(keys.begin(), keys.end());
        else
            EXPECT_EQ(unique, ofTheFirstThree) << "the mix is the other three together";
    }
}

TEST(LightKeys, NamesTheKeysInGermanWithTheirArticle) {
    const struct {
        std::string key;
        std::string name, beside;  // UTF-8
    } cases[] = {
        {"k", "die Taste K", "dem K"},
        {"\x94", "die Taste Ö", "dem Ö"},
        {"\xE1", "die Taste ß", "dem ß"},
        {"7", "die Ziffer 7", "der Ziffer 7"},
        {" ", "die Leertaste", "der Leertaste"},
        {"\r", "die Eingabetaste", "der Eingabetaste"},
        {"\b", "die Rücktaste", "der Rücktaste"},
        {"\t", "die Tabulatortaste", "der Tabulatortaste"},
        {"\x1b", "die Esc-Taste", "der Esc-Taste"},
        {kLeft, "der Pfeil nach links", "dem Pfeil nach links"},
        {kHome, "die Taste Pos1", "der Taste Pos1"},
        {keyString(pcKey("End")), "die Taste Ende", "der Taste Ende"},
        {keyString(pcKey("PageUp")), "die Taste Bild auf", "der Taste Bild auf"},
        {kPageDown, "die Taste Bild ab", "der Taste Bild ab"},
        {keyString(pcKey("Insert")), "die Taste Einfg", "der Taste Einfg"},
        {keyString(pcKey("Delete")), "die Taste Entf", "der Taste Entf"},
        {kF5, "die Taste F5", "der Taste F5"},
        {kKeyF10, "die Taste F10", "der Taste F10"},
        {"+", "die Taste +", "der Taste +"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hexKeys({c.key}));
        EXPECT_EQ(utf8FromCp437(nameOf(c.key)), c.name);
        // keyGiving returns null for a string that no key gives, hence the ASSERT before the
        // dereference below.
        const keyboard::Key* key = keyboard::fullLayout().keyGiving(c.key);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(utf8FromCp437(besideName(*key)), c.beside);
    }
    EXPECT_EQ(nameOf("A"), "") << "no key gives a capital";
    // The length is given because a string built from the bare literal would end at the first NUL
    // and be empty, which is a different input.
    EXPECT_EQ(nameOf(std::string("\0\0", 2)), "");
}

// Case is ignored for letters, also beyond ASCII: \x84 and \x8E are ä and Ä in code page 437.
// Other keys compare byte for byte, so "/" does not count for 7 although both sit on one key of a
// German keyboard, and Shift+F5 is not F5. An empty press counts for nothing.
TEST(LightKeys, ALettersKeyCountsSmallOrCapitalAnyOtherOnlyAsItself) {
    const struct {
        std::string light, pressed;
        bool counts;
    } cases[] = {
        {"k", "k", true},       {"k", "K", true},
        {"k", "j", false},      {"\x84", "\x8E", true},
        {"\xE1", "\xE1", true}, {"\x84", "A", false},
        {"7", "7", true},       {"7", "/", false},
        {" ", " ", true},       {"\r", "\n", false},
        {kHome, kHome, true},   {kHome, keyString(pcKey("End")), false},
        {kF5, kF5, true},       {kF5, keyString(pcKey("F5"), Modifier::shift), false},
        {"k", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hexKeys({c.light, c.pressed}));
        EXPECT_EQ(isKeyOf(c.light, c.pressed), c.counts);
    }
}

// In a look the first value says whether the light blinks, the second whether it is lit. After
// 5000 ms the half seconds alternate, even ones dark: at 5499, 499 / 500 = 0 gives dark until
// 5500; at 5500, 500 / 500 = 1 gives lit until 6000; at 60000, 55000 / 500 = 110 gives dark until
// 60500. A change belongs to the new look at its exact millisecond, and nextChange counts from the
// moment the light went on.
TEST(LightRound, ALightNotFoundInFiveSecondsBlinksTwiceASecondStartingDarkForAMinute) {
    const struct {
        std::int64_t msOn;
        LightLook look;
        std::int64_t nextChange;
    } cases[] = {
        {0, {false, true}, 5000},    {4999, {false, true}, 5000},   {5000, {true, false}, 5500},
        {5499, {true, false}, 5500}, {5500, {true, true}, 6000},    {6000, {true, false}, 6500},
        {6999, {true, true}, 7000},  {60000, {true, false}, 60500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msOn);
        EXPECT_EQ(lookAfter(c.msOn), c.look);
        EXPECT_EQ(nextChangeAfter(c.msOn), c.nextChange);
    }
}

// The fraction picks an index among the keys left after the last one is taken out. For 0.15 nine
// digits remain, 0.15 * 9 = 1.35, so index 1 of 0 2 3 ... is 2. For 0.9999 it is 8.9991, index 8,
// the last of the nine. Taking the key out first means that no second draw is needed.
TEST(LightRound, TheDrawPicksAmongTheKeysButTheLastNeverTheSameTwiceInARow) {
    Round round(2);  // the digits 0..9
    EXPECT_EQ(round.lightUp(0.0, 0), "0");
    EXPECT_EQ(round.lightUp(0.0, 0), "1") << "0 is out: the first of the other nine";
    EXPECT_EQ(round.lightUp(0.15, 0), "2") << "1 is out: 0 2 3 ...";
    EXPECT_EQ(round.lightUp(0.9999, 0), "9");
    EXPECT_EQ(round.lightUp(0.9999, 0), "8") << "9 is out: the last of the others";

    Round mixed(4);
    std::string last;
    for (int i = 0; i < 1000; ++i) {
        // The fractional parts of multiples of 0.618034 spread evenly over the range from 0 to 1,
        // so the thousand draws reach all parts of the key list and still repeat exactly on each
        // run.
        const std::string key = mixed.lightUp((i * 0.618034) - static_cast<int>(i * 0.618034), 0);
        ASSERT_NE(key, last) << "light " << i;
        last = key;
    }
}

// Times passed to the round are points on one running clock, while the times it keeps are spans
// since the light went on: 1900 - 1000 = 900 and 9100 - 2000 = 7100.
TEST(LightRound, PressesCountTheWrongKeysAndTheTimeOfEachLight) {
    Round round(3);
    round.lightUp(0.0, 1000);  // the space bar
    EXPECT_FALSE(round.press("x", 1200));
    EXPECT_FALSE(round.press("\r", 1300));
    EXPECT_EQ(round.wrongKeys(), 2);
    // Wrong presses do not restart the wait: the light went on at 1000, so blinking still starts
    // at 1000 + 5000.
    EXPECT_EQ(round.deadline(1300), 6000);
    EXPECT_TRUE(round.press(" ", 1900));
    round.lightUp(0.0, 2000);  // Enter
    // The light has been on for 7600 - 2000 = 5600 ms, its next change comes at 6000 ms, so the
    // deadline is 2000 + 6000.
    EXPECT_EQ(round.deadline(7600), 8000) << "blinking: the next change";
    EXPECT_TRUE(round.press("\r", 9100));
    ASSERT_EQ(round.found().size(), 2u);
    EXPECT_EQ(round.found()[0].key, " ");
    EXPECT_EQ(round.found()[0].ms, 900);
    EXPECT_EQ(round.found()[0].wrongKeys, 2);
    EXPECT_FALSE(round.found()[0].blinked);
    EXPECT_EQ(round.found()[1].ms, 7100);
    EXPECT_EQ(round.found()[1].wrongKeys, 0);
    EXPECT_TRUE(round.found()[1].blinked);
    // Two lights are found, so the number is already that of the third, while wrongKeys still adds
    // up the whole round.
    EXPECT_EQ(round.number(), 3);
    EXPECT_EQ(round.wrongKeys(), 2);
    EXPECT_FALSE(round.over());
}

// The mean is rounded to the nearest millisecond, halves up: 1000 + 6001 + 999 = 8000, and 8000 /
// 3 = 2666.67 becomes 2667. Of equally slow keys the first found is named. An empty round must
// give the default figures, not a division by zero.
TEST(LightRound, FiguresAreTheMeanTheSlowestKeyAndTheWrongKeys) {
    const struct {
        std::vector<FoundLight> found;
        Figures figures;
    } cases[] = {
        {{}, {}},
        {{{"a", 1000, 0, false}}, {1000, "a", 1000, 0, 0}},
        {{{"a", 1000, 1, false}, {"b", 6001, 2, true}, {"c", 999, 0, false}},
         {2667, "b", 6001, 3, 1}},
        {{{"a", 700, 0, false}, {"b", 700, 0, false}}, {700, "a", 700, 0, 0}},
        {{{"a", 1, 0, false}, {"b", 2, 0, false}}, {2, "b", 2, 0, 0}},  // 1.5 rounds up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found.size());
        const Figures f = figuresOf(c.found);
        EXPECT_EQ(f.meanMs, c.figures.meanMs);
        EXPECT_EQ(f.slowestKey, c.figures.slowestKey);
        EXPECT_EQ(f.slowestMs, c.figures.slowestMs);
        EXPECT_EQ(f.wrongKeys, c.figures.wrongKeys);
        EXPECT_EQ(f.blinked, c.figures.blinked);
    }
}

// The hints on the full keyboard picture.
TEST(LightHints, SayWhereTheKeyIsBesideALetterOrInAPartOfTheKeyboard) {
    // Letters, digits and ß need only a neighbour; the other keys get a part of the keyboard first
    // and a neighbour if there is a usable one. The left neighbour is preferred, as for Ö beside
    // L, but a letter on the right wins over Tab or <.
    const struct {
        std::string key;
        std::string hint;  // UTF-8
    } cases[] = {
        {"\x94", "rechts neben dem L"},
        {"q", "links neben dem W"},  // a letter rather than Tab
        {"a", "links neben dem S"},
        {"y", "links neben dem X"},  // a letter rather than <
        {"1", "links neben der Ziffer 2"},
        {"\xE1", "rechts neben der Ziffer 0"},
        {"0", "rechts neben der Ziffer 9"},
        {"\x1b", "oben links"},       // F1 is a gap away
        {" ", "unten in der Mitte"},  // Alt and AltGr are no keys of their own to a terminal
        {kF5, "oben in der Mitte, links neben der Taste F6"},
        {kF9, "oben rechts, links neben der Taste F10"},
        {"\t", "links in der Mitte, links neben dem Q"},
        {"\r", "rechts in der Mitte, rechts neben der Taste +"},
        {"\b", "oben rechts"},  // beside the dead accent key only
        {keyString(pcKey("Insert")), "oben rechts, links neben der Taste Pos1"},
        {kHome, "oben rechts, rechts neben der Taste Einfg"},
        {kPageDown, "rechts in der Mitte, rechts neben der Taste Ende"},
        {kUp, "unten rechts"},
        {kLeft, "unten rechts, links neben dem Pfeil nach unten"},
        {keyString(pcKey("Down")), "unten rechts, rechts neben dem Pfeil nach links"},
        {"A", ""},  // no key of the picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hexKeys({c.key}));
        EXPECT_EQ(utf8FromCp437(hintOf(c.key, keyboard::fullLayout())), c.hint);
    }
    // The table above covers only some keys, so this loop makes sure that no light of any level is
    // left without a hint.
    for (int level = 1; level <= kLevels; ++level)
        for (const std::string& key : keysOfLevel(level))
            EXPECT_FALSE(hintOf(key, keyboard::fullLayout()).empty()) << test::hexKeys({key});
}

// value() is taken unchecked, so the case texts must parse. A line such as mittel_ms = schnell
// does parse; whether the number is usable is decided later.
ResultsEntries entriesOf(std::string_view text) {
    return ResultsEntries::parse(text).value();
}

// Each round raises runden, but mean, wrong keys and date change only with a new best; a full tie
// is none, so the fourth case gets no date. Lines already there keep their place and missing ones
// are added behind them. An unusable count such as -3 starts again, giving 1.
TEST(LightResults, TheBestIsTheLowestMeanAndOfEqualOnesTheFewerWrongKeys) {
    const struct {
        const char* kept;
        Figures round;
        bool newBest;
        const char* after;
    } cases[] = {
        {"",
         {1450, "a", 3000, 3, 0},
         true,
         "stufe.2.runden = 1\nstufe.2.mittel_ms = 1450\nstufe.2.fehler = 3\n"
         "stufe.2.datum = 2026-03-02\n"},
        {"stufe.2.runden = 4\nstufe.2.mittel_ms = 1200\nstufe.2.fehler = 0\n"
         "stufe.2.datum = 2026-02-01\n",
         {1450, "a", 3000, 0, 0},
         false,
         "stufe.2.runden = 5\nstufe.2.mittel_ms = 1200\nstufe.2.fehler = 0\n"
         "stufe.2.datum = 2026-02-01\n"},
        {"stufe.2.mittel_ms = 1200\nstufe.2.fehler = 4\n",
         {1200, "a", 3000, 1, 0},
         true,
         "stufe.2.mittel_ms = 1200\nstufe.2.fehler = 1\nstufe.2.runden = 1\n"
         "stufe.2.datum = 2026-03-02\n"},
        {"stufe.2.mittel_ms = 1200\nstufe.2.fehler = 1\n",
         {1200, "a", 3000, 1, 0},
         false,
         "stufe.2.mittel_ms = 1200\nstufe.2.fehler = 1\nstufe.2.runden = 1\n"},
        // A value a teacher mistyped is no best: the round takes its place.
        {"stufe.2.mittel_ms = schnell\nstufe.2.runden = -3\n",
         {2000, "a", 3000, 0, 0},
         true,
         "stufe.2.mittel_ms = 2000\nstufe.2.runden = 1\nstufe.2.fehler = 0\n"
         "stufe.2.datum = 2026-03-02\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        ResultsEntries entries = entriesOf(c.kept);
        // The date is handed in as text, which keeps the expected file the same on every day.
        EXPECT_EQ(keepRound(entries, 2, c.round, "2026-03-02"), c.newBest);
        EXPECT_EQ(entries.format("h"), std::string("# h\n") + c.after);
        const std::optional<Best> best = bestOf(entries, 2);
        ASSERT_TRUE(best);
        EXPECT_LE(best->meanMs, c.round.meanMs);
        EXPECT_FALSE(bestOf(entries, 1)) << "the other levels keep theirs";
    }
}

// A level counts as done with at least one round or with a stored mean alone, as level 1 in the
// third case; runden = 0 does not count. The lowest level not done wins even when later ones are
// done.
TEST(LightResults, TheFirstLevelNotYetDoneIsOfferedFirstAndOnceAllAreTheMix) {
    const struct {
        const char* kept;
        int offered;
    } cases[] = {
        {"", 1},
        {"stufe.1.runden = 1\n", 2},
        {"stufe.1.mittel_ms = 900\nstufe.2.runden = 2\n", 3},
        {"stufe.2.runden = 2\nstufe.3.runden = 1\n", 1},
        {"stufe.1.runden = 0\n", 1},
        {"stufe.1.runden = 1\nstufe.2.runden = 1\nstufe.3.runden = 1\n", 4},
        {"stufe.1.runden = 1\nstufe.2.runden = 1\nstufe.3.runden = 1\nstufe.4.runden = 9\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(offeredLevel(entriesOf(c.kept)), c.offered);
    }
}

}  // namespace
}  // namespace schul::lights
