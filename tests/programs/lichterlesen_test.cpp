// Lichterlesen on the headless console, played by a scripted pupil who reads the light's name off
// the screen before each key: the title, a light, a blinking light and the result against their
// golden pictures; a round of 20 lights under a fixed clock and sequence with wrong keys and one
// light that had to blink, and the figures it gives; the waits and wake-ups; the level offered
// first, the results kept per level, the choices after a round and F10 back to the menu.
#include "lichterlesen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "golden.h"
#include "light_keys.h"
#include "light_screen.h"
#include "program_session.h"
#include "text.h"
#include "watched_platform.h"

namespace schul {
namespace {

using test::WatchedPlatform;

constexpr TimeOfDay kMorning{10, 15, 42, 0.25};
const std::string kEnter = "\r";

// What the pupil does with a light: the wrong keys first, then after `ms` in all the right one;
// or, with `blinks` looks, lets it blink and looks at it that often before pressing it.
struct Plan {
    std::int64_t ms = 800;
    std::vector<std::string> wrong;
    int blinks = 0;
};

// A light as the pupil met it, and how it looked at each look while it blinked.
struct Met {
    int number = 0;
    std::string key;  // its Key string, from its name
    std::string name;
    std::int64_t seenAt = 0;
    bool hintAtFirst = false;
    struct Look {
        std::int64_t at;
        bool hint, lit;
    };
    std::vector<Look> looks;
};

class Pupil {
public:
    using Plans = std::function<std::optional<Plan>(int round, int number)>;  // none: stop
    explicit Pupil(Plans plans) : plans_(std::move(plans)) {}

    void look(WatchedPlatform& platform) {
        const std::optional<test::ShownLight> light = test::lightOn(platform.model);
        ASSERT_TRUE(light) << utf8FromCp437(dumpScreen(platform.model));
        std::vector<Met>& met = rounds.back();
        const std::optional<Plan> plan = plans_(static_cast<int>(rounds.size()), light->number);
        if (!plan) throw KeysExhausted{};
        if (met.empty() || met.back().number != light->number) {
            met.push_back({light->number,
                           test::keyStringOf(light->key),
                           light->name,
                           platform.nowMs,
                           light->hint,
                           {}});
            if (plan->blinks > 0) return;  // waits and looks again when the light changes
            platform.typeKeys({pauseKey(plan->ms / 2)});
            platform.typeKeys(plan->wrong);
            platform.typeKeys({pauseKey(plan->ms - plan->ms / 2), met.back().key});
            return;
        }
        Met& light_ = met.back();
        light_.looks.push_back({platform.nowMs, light->hint, light->lit});
        if (static_cast<int>(light_.looks.size()) == plan->blinks)
            platform.typeKeys({pauseKey(plan->ms), light_.key});
    }
    void roundOver() { rounds.emplace_back(); }

    std::vector<std::vector<Met>> rounds{{}};

private:
    Plans plans_;
};

using test::typing;

bool showsLight(const ScreenModel& screen) {
    return test::lightOn(screen).has_value();
}

struct Fixture : test::PupilSession<Lichterlesen, Pupil> {
    Fixture() : PupilSession(kMorning, showsLight, test::showsLightsResult) {}
};

Pupil::Plans always(Plan plan) {
    return [plan](int, int) { return plan; };
}
Pupil::Plans firstRoundOnly(Plan plan) {
    return [plan](int round, int) { return round == 1 ? std::optional(plan) : std::nullopt; };
}

using test::expectFitsIn80By24;

// "1,53 s"
std::string seconds(std::int64_t ms) {
    const std::int64_t hundredths = (ms + 5) / 10;
    return std::to_string(hundredths / 100) + (hundredths % 100 < 10 ? ",0" : ",") +
           std::to_string(hundredths % 100) + " s";
}

TEST(Lichterlesen, TheTitleScreenMatchesTheGoldenPicture) {
    Fixture f;
    f.platform.typeKeys({kKeyF10});
    EXPECT_EQ(f.run(), "replace wahl.exe");
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("lichterlesen_title.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);
}

TEST(Lichterlesen, TheTitleTakesALevelOrEnterForTheOfferedOneAndBeepsAtOtherKeys) {
    const struct {
        std::string kept;  // the results file
        std::vector<std::string> keys;
        std::string ended;
        std::string row4;  // the round's level on row 4, or "" for none
        int beeps;
    } cases[] = {
        {"", {kEnter}, "", "  Stufe 1: Buchstaben und Umlaute", 0},
        {"", {"x", "0", "5", "3"}, "", "  Stufe 3: Sondertasten", 3},
        {"stufe.1.runden = 2\n", {kEnter}, "", "  Stufe 2: Ziffern", 0},
        {"stufe.1.runden = 2\nstufe.2.mittel_ms = 900\n",
         {kEnter},
         "",
         "  Stufe 3: Sondertasten",
         0},
        {"stufe.1.runden = 1\nstufe.2.runden = 1\nstufe.3.runden = 1\n",
         {kEnter},
         "",
         "  Stufe 4: Alles gemischt",
         0},
        {"stufe.1.runden = 1\n", {"1"}, "", "  Stufe 1: Buchstaben und Umlaute", 0},
        {"", {" ", kKeyF10}, "replace wahl.exe", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept + test::hexKeys(c.keys));
        Fixture f;
        f.pupil.emplace([](int, int) { return std::nullopt; });
        if (!c.kept.empty()) f.platform.results.files["lichterlesen.txt"] = c.kept;
        f.platform.typeKeys(c.keys);
        EXPECT_EQ(f.run(), c.ended);
        EXPECT_EQ(f.row(4).substr(0, c.row4.size()), c.row4);
        EXPECT_EQ(f.platform.beeps(), c.beeps);
    }
}

// Levels with a best show it; the level Enter starts stands out.
TEST(Lichterlesen, TheTitleShowsTheBestOfEachLevelAndMarksTheOneOffered) {
    Fixture f;
    f.platform.results.files["lichterlesen.txt"] =
        "stufe.1.runden = 3\nstufe.1.mittel_ms = 1456\nstufe.1.fehler = 1\n"
        "stufe.1.datum = 2026-02-27\nstufe.3.runden = 1\n";
    f.platform.typeKeys({kKeyF10});
    f.run();
    // The levels stand on rows 15..18, under the two paragraphs of what to do.
    EXPECT_EQ(f.panel(15), "Stufe 1   Buchstaben und Umlaute    Bestwert 1,46 s je Licht");
    EXPECT_EQ(f.panel(16), "Stufe 2   Ziffern                   noch nicht geübt");
    EXPECT_EQ(f.panel(17), "Stufe 3   Sondertasten");
    EXPECT_EQ(f.panel(18), "Stufe 4   Alles gemischt            noch nicht geübt");
    for (int row = 15; row <= 18; ++row) {
        SCOPED_TRACE(row);
        const bool offered = row == 16;
        EXPECT_EQ(f.platform.model.at(row, 4).attr, offered ? 0x70 : 0x07);
        EXPECT_EQ(f.platform.model.at(row, 12).attr, 0x07);
    }
    EXPECT_NE(f.row(22).find("Eingabetaste für Stufe 2."), std::string::npos) << f.row(22);
}

TEST(Lichterlesen, ALightAndABlinkingLightMatchTheirGoldenPictures) {
    const struct {
        const char* fixture;
        std::int64_t after;
        bool hint;
    } cases[] = {
        {"lichterlesen_light.txt", 0, false},
        {"lichterlesen_blinking.txt", 5600, true},  // the second half second: lit again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Fixture f;
        f.platform.typeKeys({"3", pauseKey(c.after), kKeyF10});
        EXPECT_EQ(f.run(), "replace wahl.exe");
        const std::optional<test::ShownLight> light = test::lightOn(f.platform.model);
        ASSERT_TRUE(light);
        EXPECT_EQ(light->number, 1);
        EXPECT_EQ(light->hint, c.hint);
        EXPECT_TRUE(light->lit);
        EXPECT_EQ(dumpScreen(f.platform.model), test::goldenScreen(c.fixture, f.platform.model));
        expectFitsIn80By24(f.platform.model);
        EXPECT_EQ(f.platform.deadlineWakeUps, c.after == 0 ? 0 : 2);
    }
}

// The round of the digits: light 3 gets two wrong keys first, light 12 one (F5, which the digits
// lack), light 7 is let blink and pressed at its third change; the others are pressed after
// 800 ms plus 50 ms for each light before. The figures are the pupil's own count.
TEST(Lichterlesen, AScriptedRoundWithWrongKeysAndALightThatHadToBlink) {
    Fixture f;
    f.pupil.emplace([](int round, int number) -> std::optional<Plan> {
        if (round > 1) return std::nullopt;
        if (number == 7) return Plan{200, {}, 3};
        Plan plan{800 + 50 * (number - 1), {}, 0};
        if (number == 3) plan.wrong = {"x", "Q"};
        if (number == 12) plan.wrong = {keyString(pcKey("F5"))};
        return plan;
    });
    f.atResults.push_back(typing({kKeyF10}));
    f.platform.typeKeys({"2"});
    EXPECT_EQ(f.run(), "replace wahl.exe");

    const std::vector<Met>& met = f.round();
    ASSERT_EQ(met.size(), 20u);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < met.size(); ++i) {
        SCOPED_TRACE(met[i].name);
        EXPECT_EQ(met[i].number, static_cast<int>(i) + 1);
        EXPECT_FALSE(met[i].hintAtFirst);
        EXPECT_EQ(met[i].key.size(), 1u);
        EXPECT_TRUE(met[i].key[0] >= '0' && met[i].key[0] <= '9');
        if (i > 0) {
            EXPECT_NE(met[i].key, met[i - 1].key) << "the same key twice in a row";
        }
        total += met[i].number == 7 ? 6200 : 800 + 50 * static_cast<std::int64_t>(i);
    }
    EXPECT_EQ(total, 30600);

    // Light 7 woke the program at 5 s, when it began to blink with its hint, dark first, and at
    // each half second after; nothing else woke it.
    const Met& blinked = met[6];
    ASSERT_EQ(blinked.looks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blinked.looks[i].at, blinked.seenAt + 5000 + 500 * static_cast<std::int64_t>(i));
        EXPECT_TRUE(blinked.looks[i].hint);
        EXPECT_EQ(blinked.looks[i].lit, i == 1);
    }
    EXPECT_EQ(f.platform.wokeAt,
              (std::vector<std::int64_t>{blinked.seenAt + 5000, blinked.seenAt + 5500,
                                         blinked.seenAt + 6000}));
    EXPECT_EQ(f.platform.deadlineWakeUps, 3);
    EXPECT_EQ(f.platform.beeps(), 3);

    EXPECT_EQ(f.panel(6), "Stufe 2: Ziffern");
    EXPECT_EQ(f.panel(8), "Zeit je Licht           1,53 s im Mittel");
    EXPECT_EQ(f.panel(9), "am längsten gesucht     " + blinked.name + " (6,20 s)");
    EXPECT_EQ(f.panel(10), "falsche Tasten          3");
    EXPECT_EQ(f.panel(11), "Lichter, die blinkten   1 von 20");
    EXPECT_EQ(f.panel(13), "Deine erste Runde in Stufe 2: ab jetzt dein Bestwert.");
    EXPECT_EQ(f.row(22), "                        Eingabetaste: weiter mit Stufe 3");
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("lichterlesen_result.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);

    EXPECT_EQ(f.platform.results.files["lichterlesen.txt"],
              "# Ergebnisse: lichterlesen\n"
              "stufe.2.runden = 1\n"
              "stufe.2.mittel_ms = 1530\n"
              "stufe.2.fehler = 3\n"
              "stufe.2.datum = 2026-03-02\n");
}

// While a light waits to be found the program sleeps in one wait with its deadline at 5 s, and
// wakes at nothing else.
TEST(Lichterlesen, ALightFoundInTimeCostsNoWakeUp) {
    Fixture f;
    f.pupil.emplace(firstRoundOnly(Plan{4999, {}, 0}));
    f.atResults.push_back(typing({kKeyF10}));
    f.platform.typeKeys({"4"});
    EXPECT_EQ(f.run(), "replace wahl.exe");
    EXPECT_EQ(f.round().size(), 20u);
    EXPECT_EQ(f.platform.waitsWithDeadline, 20);
    EXPECT_EQ(f.platform.deadlineWakeUps, 0);
    EXPECT_EQ(f.panel(8), "Zeit je Licht           " + seconds(4999) + " im Mittel");
    EXPECT_EQ(f.panel(11), "Lichter, die blinkten   0 von 20");
}

// Nobody at the keyboard: the light blinks for a minute, two wake-ups a second, and then stays
// lit with its hint while the program waits for a key alone.
TEST(Lichterlesen, ALightLeftAloneBlinksForAMinuteAndThenWaitsWithoutWakingUp) {
    Fixture f;
    f.platform.typeKeys({"2", pauseKey(30 * 60 * 1000), kKeyF10});
    EXPECT_EQ(f.run(), "replace wahl.exe");
    EXPECT_EQ(f.platform.deadlineWakeUps, 1 + 2 * 60);
    ASSERT_EQ(f.platform.wokeAt.size(), 121u);
    EXPECT_EQ(f.platform.wokeAt.front(), 5000);
    EXPECT_EQ(f.platform.wokeAt.back(), 65000);
    const std::optional<test::ShownLight> light = test::lightOn(f.platform.model);
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->hint);
    EXPECT_TRUE(light->lit);
}

TEST(Lichterlesen, TheResultScreenOffersTheSameLevelTheNextOrTheTitle) {
    const struct {
        std::string level;
        std::string choice;
        std::string hint;  // row 22 of the result screen
        std::string next;  // row 4 of the screen that follows, "" for the title
    } cases[] = {
        {"1", " ", "Eingabetaste: weiter mit Stufe 2", "  Stufe 1"},
        {"1", kEnter, "Eingabetaste: weiter mit Stufe 2", "  Stufe 2"},
        {"3", kEnter, "Eingabetaste: weiter mit Stufe 4", "  Stufe 4"},
        {"4", " ", "Eingabetaste: zurück zur Wahl der Stufe", "  Stufe 4"},
        {"4", kEnter, "Eingabetaste: zurück zur Wahl der Stufe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + " " + test::hexKeys({c.choice}));
        Fixture f;
        f.pupil.emplace(firstRoundOnly(Plan{}));
        std::string hint;
        f.atResults.push_back([&](WatchedPlatform& p) {
            hint = utf8FromCp437(test::rowText(p.model, 22));
            p.typeKeys({"x", c.choice});
        });
        f.platform.typeKeys({c.level});
        EXPECT_EQ(f.run(), "");
        EXPECT_EQ(hint.substr(hint.find_first_not_of(' ')), c.hint);
        EXPECT_EQ(f.platform.beeps(), 1) << "x on the result screen";
        EXPECT_EQ(f.row(4).substr(0, 9), c.next);
        if (c.next.empty()) {
            EXPECT_NE(f.screen().find("Welche Stufe?"), std::string::npos);
        }
    }
}

TEST(Lichterlesen, F10GoesBackToTheMenuFromALightABlinkingLightAndTheResult) {
    for (const std::int64_t after : {0, 300, 7000}) {
        SCOPED_TRACE(after);
        Fixture f;
        f.platform.typeKeys({"1", pauseKey(after), "\x1b", kKeyF10});
        EXPECT_EQ(f.run(), "replace wahl.exe");
        EXPECT_TRUE(f.platform.results.files.empty()) << "a round left is not kept";
    }
    Fixture f;
    f.pupil.emplace(always(Plan{}));
    f.atResults.push_back(typing({kKeyF10}));
    f.platform.typeKeys({"1"});
    EXPECT_EQ(f.run(), "replace wahl.exe");
    EXPECT_FALSE(f.platform.results.files.empty()) << "a round played is kept";
}

// The capital of a small letter (code page 437); ß has none.
std::string capitalOf(const std::string& small) {
    static const std::map<std::string, std::string> umlauts = {
        {"\x84", "\x8E"}, {"\x94", "\x99"}, {"\x81", "\x9A"}, {"\xE1", "\xE1"}};
    if (const auto umlaut = umlauts.find(small); umlaut != umlauts.end()) return umlaut->second;
    return std::string(1, static_cast<char>(small[0] - 'a' + 'A'));
}

// A round of the letters taken as capitals: Shift with the letter's key counts as the key.
TEST(Lichterlesen, CapitalsCountForTheirLettersKeys) {
    Fixture f;
    std::vector<std::string> pressed;
    f.platform.pupil = [&](WatchedPlatform& p) {
        const std::optional<test::ShownLight> light = test::lightOn(p.model);
        if (!light) throw KeysExhausted{};
        const std::string capital = capitalOf(test::keyStringOf(light->key));
        pressed.push_back(capital);
        p.typeKeys({pauseKey(600), capital});
    };
    f.platform.typeKeys({"1"});
    EXPECT_EQ(f.run(), "");
    EXPECT_EQ(pressed.size(), 20u);
    EXPECT_EQ(f.platform.beeps(), 0);
    EXPECT_EQ(f.panel(8), "Zeit je Licht           0,60 s im Mittel");
}

// Two rounds of the digits, the second slower a week later, and one of the special keys: the
// faster round stays the best, each level on its own, and the title then offers the mix.
TEST(Lichterlesen, TheBestRoundOfEachLevelIsKept) {
    Fixture f;
    f.platform.results.files["lichterlesen.txt"] = "stufe.1.runden = 1\n";
    f.pupil.emplace([](int round, int) { return Plan{round == 2 ? 1500 : 700, {}, 0}; });
    std::string secondResult;
    f.atResults.push_back([](WatchedPlatform& p) {
        p.date = {2026, 3, 9};
        p.typeKeys({" "});
    });
    f.atResults.push_back([&](WatchedPlatform& p) {
        secondResult = utf8FromCp437(dumpScreen(p.model));
        p.typeKeys({kEnter});
    });
    f.platform.typeKeys({kEnter});
    f.run();
    ASSERT_EQ(f.pupil->rounds.size(), 3u);
    EXPECT_NE(secondResult.find("Dein Bestwert in Stufe 2 (02.03.2026): 0,70 s je Licht, 0 "
                                "falsche Tasten"),
              std::string::npos)
        << secondResult;
    EXPECT_EQ(f.panel(13), "Deine erste Runde in Stufe 3: ab jetzt dein Bestwert.");

    const auto entries = ResultsEntries::parse(f.platform.results.files["lichterlesen.txt"]);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->number("stufe.2.runden", 0, 99), 2);
    EXPECT_EQ(entries->number("stufe.2.mittel_ms", 0, 99999), 700);
    EXPECT_EQ(entries->text("stufe.2.datum"), "2026-03-02");
    EXPECT_EQ(entries->number("stufe.3.runden", 0, 99), 1);
    EXPECT_EQ(lights::offeredLevel(*entries), 4);
}

TEST(Lichterlesen, ResultsThatCannotBeKeptAreSaidOnTheResultScreen) {
    Fixture f;
    f.platform.results.writable = false;
    f.pupil.emplace(always(Plan{}));
    f.platform.typeKeys({"2"});
    EXPECT_EQ(f.run(), "");
    const std::string notice = test::saveNotice(f.platform.results, "lichterlesen");
    ASSERT_FALSE(notice.empty());
    EXPECT_NE(f.screen().find(notice.substr(0, 40)), std::string::npos) << f.screen();
    EXPECT_TRUE(f.platform.results.files.empty());
}

// What a teacher may leave in the file, and a folder of a long name with blanks that cannot be
// written: the result screen keeps its frame and its rows.
TEST(Lichterlesen, TheResultScreenKeepsItsShapeWhateverTheFileOrFolder) {
    const std::string best = "stufe.2.runden = 3\nstufe.2.mittel_ms = 450\nstufe.2.fehler = 2\n";
    const struct {
        const char* what;
        std::string file;
        bool writable;
        std::string bestLine;  // row 13
    } cases[] = {
        {"a date of the teacher's own words",
         best + "stufe.2.datum = am Montag nach den Ferien, als alle wieder gesund waren\n", true,
         "Dein Bestwert in Stufe 2: 0,45 s je Licht, 2 falsche Tasten"},
        {"a date almost in form", best + "stufe.2.datum = 2026-03-0x\n", true,
         "Dein Bestwert in Stufe 2: 0,45 s je Licht, 2 falsche Tasten"},
        {"a folder that cannot be written", best + "stufe.2.datum = 2026-02-27\n", false,
         "Dein Bestwert in Stufe 2 (27.02.2026): 0,45 s je Licht, 2 falsche Tasten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.platform.results.files["lichterlesen.txt"] = c.file;
        f.platform.results.writable = c.writable;
        f.platform.results.folder = test::longFolderName();
        f.pupil.emplace(always(Plan{}));
        f.platform.typeKeys({"2"});
        EXPECT_EQ(f.run(), "");
        EXPECT_EQ(f.panel(13), c.bestLine);
        test::expectPanelEdges(f.platform.model, {6, 8, 9, 10, 11, 13});
        EXPECT_EQ(f.row(22), "                        Eingabetaste: weiter mit Stufe 3");
        EXPECT_EQ(f.row(23), "");
        expectFitsIn80By24(f.platform.model);
    }
}

}  // namespace
}  // namespace schul
