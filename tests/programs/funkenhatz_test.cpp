// Funkenhatz on the headless console, played by a scripted pupil who looks at the screen before
// each key: the title, field and result screens against their golden pictures, a round of each
// level (caught by the shortest way, the long way, gone out, hopped), the waits and wake-ups, the
// results kept per level, the choices after a round and F10 back to the menu.
#include "funkenhatz.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "golden.h"
#include "headless.h"
#include "program_session.h"
#include "spark_best.h"
#include "spark_screen.h"
#include "text.h"
#include "watched_platform.h"

namespace schul {
namespace {

using funkenhatz::Place;
using test::SparkFieldView;

constexpr TimeOfDay kMorning{9, 41, 21, 0.5};
constexpr std::int64_t kPace = 50;  // the pupil's pause before each key, in milliseconds
const std::string kEnter = "\r";

using test::WatchedPlatform;

// How the pupil takes a spark: the shortest way, the long way of the arrows alone, not at all (it
// goes out), or it stops playing there.
enum class Way { shortest, arrows, letGo, stop };

// A spark as the pupil met it.
struct Met {
    int number;
    Place start;  // where the cursor stood when the spark was first seen
    std::int64_t seenAt;
    Place lastSeen;
    int keys = 0;
    std::optional<Place> caughtAt;
    int hops = 0;
};

// Steers by one key per look, along the way chosen for the round and the spark's number, and
// catches the spark with Enter or the space bar in turn. Checks at each look that the field shows
// the cursor, one spark and nothing else.
class Pupil {
public:
    using Ways = std::function<Way(int round, int spark)>;
    explicit Pupil(Ways ways, std::int64_t pace = kPace) : ways_(std::move(ways)), pace_(pace) {}

    void look(WatchedPlatform& platform) {
        const SparkFieldView view = test::sparkFieldOf(platform.model);
        EXPECT_EQ(view.cursors, 1);
        EXPECT_EQ(view.sparks, 1);
        EXPECT_EQ(view.others, 0);
        if (!view.cursor || !view.spark) return;
        const int number = test::sparkNumberOn(platform.model);
        std::vector<Met>& met = rounds.back();
        if (met.empty() || met.back().number != number)
            met.push_back({number, *view.cursor, platform.nowMs, *view.spark, 0, {}, 0});
        Met& spark = met.back();
        if (*view.spark != spark.lastSeen) ++spark.hops;
        spark.lastSeen = *view.spark;

        const Way way = ways_(static_cast<int>(rounds.size()), number);
        if (way == Way::stop) throw KeysExhausted{};
        if (way == Way::letGo) return;
        std::string key = number % 2 == 0 ? kEnter : " ";
        if (*view.cursor != *view.spark) {
            const auto moves = way == Way::shortest
                                   ? test::shortestSparkWay(*view.cursor, *view.spark)
                                   : test::arrowsSparkWay(*view.cursor, *view.spark);
            key = test::keyOfMove(moves.front());
        } else {
            spark.caughtAt = *view.cursor;
        }
        ++spark.keys;
        platform.typeKeys({pauseKey(pace_), key});
    }
    void roundOver() { rounds.emplace_back(); }

    std::vector<std::vector<Met>> rounds{{}};

private:
    Ways ways_;
    std::int64_t pace_;
};

bool showsResult(const ScreenModel& screen) {
    return test::rowText(screen, 8).find("Zeit der Runde") != std::string::npos;
}

using test::typing;

struct Fixture : test::PupilSession<Funkenhatz, Pupil> {
    Fixture() : PupilSession(kMorning, test::showsSparkField, showsResult) {}
};

Pupil::Ways always(Way way) {
    return [way](int, int) { return way; };
}

using test::expectFitsIn80By24;

TEST(Funkenhatz, TheTitleScreenMatchesTheGoldenPicture) {
    Fixture f;
    Funkenhatz{f.console}.drawTitleScreen();
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("funkenhatz_title.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);
}

TEST(Funkenhatz, TheTitleTakesALevelBeepsAtOtherKeysAndF10GoesBack) {
    const struct {
        std::vector<std::string> keys;
        std::string ended;
        std::string row4;  // what the field shows on row 4, or "" for no field
        int beeps;
    } cases[] = {
        {{"1"}, "", "  Stufe 1: Funken, die warten", 0},
        {{"x", "\r", "2"}, "", "  Stufe 2: Funken, die nach ein paar Sekunden verlöschen", 2},
        {{"3"}, "", "  Stufe 3: Funken, die ab und zu einen Schritt hüpfen", 0},
        {{"4", kKeyF10}, "replace wahl.exe", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::hexKeys(c.keys));
        Fixture f;
        f.pupil.emplace(always(Way::stop));
        f.platform.typeKeys(c.keys);
        EXPECT_EQ(f.run(), c.ended);
        EXPECT_EQ(f.row(4).substr(0, c.row4.size()), c.row4);
        EXPECT_EQ(f.platform.beeps(), c.beeps);
    }
}

TEST(Funkenhatz, TheFieldMatchesTheGoldenPicture) {
    Fixture f;
    f.platform.typeKeys({"1"});
    f.run();
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("funkenhatz_field.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);
    const SparkFieldView view = test::sparkFieldOf(f.platform.model);
    EXPECT_EQ(view.cursor, (Place{8, 38})) << "the cursor starts in the middle";
    EXPECT_EQ(f.platform.model.row, test::kSparkFieldTop - 1 + 8)
        << "the terminal's cursor on the block";
    EXPECT_EQ(f.platform.model.col, test::kSparkFieldLeft - 1 + 38);
}

int fewestOf(const Met& spark) {
    return static_cast<int>(test::shortestSparkWay(spark.start, *spark.caughtAt).size()) + 1;
}

std::string minutes(std::int64_t milliseconds) {
    const int seconds = static_cast<int>((milliseconds + 500) / 1000);
    return std::to_string(seconds / 60) + (seconds % 60 < 10 ? ":0" : ":") +
           std::to_string(seconds % 60) + " min";
}

// Spark 1 by the shortest way, spark 2 the long way of the arrows, spark 3 gone out, the others
// by the shortest way: the figures on the result screen are the pupil's own count.
TEST(Funkenhatz, AScriptedRoundOfSparksThatGoOut) {
    Fixture f;
    f.pupil.emplace([](int, int number) {
        if (number == 2) return Way::arrows;
        if (number == 3) return Way::letGo;
        return Way::shortest;
    });
    f.platform.typeKeys({"2"});
    EXPECT_EQ(f.run(), "");
    const std::vector<Met>& met = f.round();
    ASSERT_EQ(met.size(), 15u);
    ASSERT_TRUE(met[1].caughtAt);
    EXPECT_GT(met[1].keys, fewestOf(met[1])) << "the arrows alone are the long way here";

    // The one spark let go woke the program once, when its glow was over.
    const int fewestForTheMissed =
        static_cast<int>(test::shortestSparkWay(met[2].start, met[2].lastSeen).size()) + 1;
    EXPECT_EQ(f.platform.wokeAt,
              std::vector<std::int64_t>{met[2].seenAt + funkenhatz::kGlowMs +
                                        funkenhatz::kGlowMsPerKey * fewestForTheMissed});
    EXPECT_EQ(f.platform.deadlineWakeUps, 1);
    EXPECT_FALSE(met[2].caughtAt);

    int keys = 0, fewest = 0;
    for (const Met& spark : met) {
        if (!spark.caughtAt) continue;
        EXPECT_EQ(spark.hops, 0);
        keys += spark.keys;
        fewest += fewestOf(spark);
        if (spark.number != 2) {
            EXPECT_EQ(spark.keys, fewestOf(spark)) << spark.number;
        }
    }
    const std::int64_t roundMs = f.platform.nowMs - met[0].seenAt;
    const std::string percent = std::to_string(100 * fewest / keys);
    EXPECT_EQ(f.panel(6), "Stufe 2: Funken, die nach ein paar Sekunden verlöschen");
    EXPECT_EQ(f.panel(8), "Zeit der Runde    " + minutes(roundMs));
    EXPECT_EQ(f.panel(9), "Funken gefangen   14 von 15");
    EXPECT_EQ(f.panel(10), "Funken verpasst   1");
    EXPECT_EQ(f.panel(11),
              "Tasten gedrückt   " + std::to_string(keys) + " für die gefangenen Funken");
    EXPECT_EQ(f.panel(12), "kürzester Weg     " + std::to_string(fewest) + " Tasten");
    EXPECT_EQ(f.panel(13),
              "Weg               " + percent + " %   (100 % heißt: jedes Mal der kürzeste Weg)");
    EXPECT_EQ(f.panel(15), "Dein erster Bestwert in Stufe 2.");
    EXPECT_EQ(f.row(22), "                        Eingabetaste: weiter mit Stufe 3");
    EXPECT_EQ(dumpScreen(f.platform.model),
              test::goldenScreen("funkenhatz_result.txt", f.platform.model));
    expectFitsIn80By24(f.platform.model);

    EXPECT_EQ(f.platform.results.files["funkenhatz.txt"],
              "# Ergebnisse: funkenhatz\n"
              "stufe.2.runden = 1\n"
              "stufe.2.gefangen = 14\n"
              "stufe.2.wege_prozent = " +
                  percent +
                  "\n"
                  "stufe.2.zeit_s = " +
                  std::to_string((roundMs + 500) / 1000) +
                  "\n"
                  "stufe.2.datum = 2026-03-02\n");
}

// Every spark let go: each goes out at its own deadline, which is the only thing that wakes the
// program; the round is counted, but is no best round.
TEST(Funkenhatz, ARoundOfSparksAllGoneOut) {
    Fixture f;
    f.pupil.emplace(always(Way::letGo));
    f.platform.typeKeys({"2"});
    EXPECT_EQ(f.run(), "");
    EXPECT_EQ(f.round().size(), 15u);
    EXPECT_EQ(f.platform.deadlineWakeUps, 15);
    EXPECT_EQ(f.panel(9), "Funken gefangen   0 von 15");
    EXPECT_EQ(f.panel(10), "Funken verpasst   15");
    EXPECT_EQ(f.panel(13), "Weg               -   (kein Funke gefangen)");
    EXPECT_EQ(f.panel(15), "Noch kein Bestwert in Stufe 2: fang wenigstens einen Funken.");
    EXPECT_EQ(f.platform.results.files["funkenhatz.txt"],
              "# Ergebnisse: funkenhatz\nstufe.2.runden = 1\n");
}

TEST(Funkenhatz, ASparkThatWaitsCostsNoWakeUpAndTheShortestWayIsAHundredPerCent) {
    Fixture f;
    f.pupil.emplace(always(Way::shortest));
    f.platform.typeKeys({"1"});
    EXPECT_EQ(f.run(), "");
    EXPECT_EQ(f.round().size(), 15u);
    EXPECT_EQ(f.platform.waitsWithDeadline, 0) << "only waits for a key alone";
    EXPECT_EQ(f.platform.deadlineWakeUps, 0);
    EXPECT_EQ(f.platform.beeps(), 0);
    EXPECT_EQ(f.panel(9), "Funken gefangen   15 von 15");
    EXPECT_EQ(f.panel(13), "Weg               100 %   (100 % heißt: jedes Mal der kürzeste Weg)");
}

// Each wake-up is a hop of one step, and nothing else wakes the program; the fewest keys are
// those from where the cursor stood when the spark was lit to where it was caught.
TEST(Funkenhatz, HoppingSparksWakeTheProgramOncePerHop) {
    Fixture f;
    f.pupil.emplace(always(Way::shortest), 200);
    f.platform.typeKeys({"3"});
    EXPECT_EQ(f.run(), "");
    const std::vector<Met>& met = f.round();
    ASSERT_EQ(met.size(), 15u);
    int hops = 0, keys = 0, fewest = 0;
    for (const Met& spark : met) {
        ASSERT_TRUE(spark.caughtAt) << spark.number;
        hops += spark.hops;
        keys += spark.keys;
        fewest += fewestOf(spark);
    }
    EXPECT_GT(hops, 0) << "at 200 ms a key some sparks hop on the way";
    EXPECT_EQ(f.platform.deadlineWakeUps, hops);
    EXPECT_EQ(f.panel(11),
              "Tasten gedrückt   " + std::to_string(keys) + " für die gefangenen Funken");
    EXPECT_EQ(f.panel(12), "kürzester Weg     " + std::to_string(fewest) + " Tasten");
}

TEST(Funkenhatz, TheResultScreenOffersTheSameLevelTheNextOrTheTitle) {
    const struct {
        std::string level;
        std::string choice;
        std::string hint;  // row 22 of the result screen
        std::string next;  // row 4 of the screen that follows, "" for the title
    } cases[] = {
        {"1", " ", "Eingabetaste: weiter mit Stufe 2", "  Stufe 1"},
        {"1", kEnter, "Eingabetaste: weiter mit Stufe 2", "  Stufe 2"},
        {"2", kEnter, "Eingabetaste: weiter mit Stufe 3", "  Stufe 3"},
        {"3", " ", "Eingabetaste: zurück zur Wahl der Stufe", "  Stufe 3"},
        {"3", kEnter, "Eingabetaste: zurück zur Wahl der Stufe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + " " + test::hexKeys({c.choice}));
        Fixture f;
        f.pupil.emplace([](int round, int) { return round == 1 ? Way::shortest : Way::stop; });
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

TEST(Funkenhatz, F10GoesBackToTheMenuFromTheFieldOfEachLevelAndTheResult) {
    for (const std::string level : {"1", "2", "3"}) {
        SCOPED_TRACE(level);
        Fixture f;
        f.platform.typeKeys({level, pauseKey(700), std::string("\0M", 2), kKeyF10});
        EXPECT_EQ(f.run(), "replace wahl.exe");
        EXPECT_TRUE(f.platform.results.files.empty()) << "a round left is not kept";

        Fixture after;
        after.pupil.emplace(always(Way::shortest));
        after.atResults.push_back(typing({kKeyF10}));
        after.platform.typeKeys({level});
        EXPECT_EQ(after.run(), "replace wahl.exe");
        EXPECT_FALSE(after.platform.results.files.empty()) << "a round played is kept";
    }
}

// Two rounds of the first level, the second a week later by the arrows alone, and one of the
// second level: the better round stays the best, each level on its own, and each round counts.
TEST(Funkenhatz, TheBestRoundOfEachLevelIsKept) {
    Fixture f;
    f.pupil.emplace([](int round, int) {
        if (round == 2) return Way::arrows;
        return round == 4 ? Way::stop : Way::shortest;
    });
    std::string secondResult;
    f.atResults.push_back([](WatchedPlatform& p) {
        p.date = {2026, 3, 9};
        p.typeKeys({" "});
    });
    f.atResults.push_back([&](WatchedPlatform& p) {
        secondResult = utf8FromCp437(dumpScreen(p.model));
        p.typeKeys({kEnter});
    });
    f.platform.typeKeys({"1"});
    f.run();
    ASSERT_EQ(f.pupil->rounds.size(), 3u);
    EXPECT_NE(secondResult.find("Dein Bestwert in Stufe 1 (02.03.2026): 15 gefangen, 100 %, "),
              std::string::npos)
        << secondResult;
    EXPECT_NE(secondResult.find("Runden in Stufe 1 bisher: 2"), std::string::npos);
    EXPECT_EQ(secondResult.find("Weg               100 %"), std::string::npos)
        << "the arrows took longer";
    EXPECT_EQ(f.panel(15), "Dein erster Bestwert in Stufe 2.");
    EXPECT_EQ(f.panel(16), "Runden in Stufe 2 bisher: 1");

    const auto entries = ResultsEntries::parse(f.platform.results.files["funkenhatz.txt"]);
    ASSERT_TRUE(entries);
    const auto best = funkenhatz::bestOf(*entries, funkenhatz::Level::waiting);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->wayPercent, 100);
    EXPECT_EQ(best->date, "2026-03-02");
    EXPECT_EQ(funkenhatz::roundsOf(*entries, funkenhatz::Level::waiting), 2);
    EXPECT_EQ(funkenhatz::roundsOf(*entries, funkenhatz::Level::goingOut), 1);
}

TEST(Funkenhatz, ResultsThatCannotBeKeptAreSaidOnTheResultScreen) {
    Fixture f;
    f.platform.results.writable = false;
    f.pupil.emplace(always(Way::shortest));
    f.platform.typeKeys({"1"});
    EXPECT_EQ(f.run(), "");
    const std::string notice = test::saveNotice(f.platform.results, funkenhatz::kResultsName);
    ASSERT_FALSE(notice.empty());
    EXPECT_NE(f.screen().find(notice.substr(0, 40)), std::string::npos) << f.screen();
    EXPECT_TRUE(f.platform.results.files.empty());
}

// What a teacher may leave in the file, and a folder of a long name with blanks that cannot be
// written: the result screen keeps its frame and its rows.
TEST(Funkenhatz, TheResultScreenKeepsItsShapeWhateverTheFileOrFolder) {
    const std::string best =
        "stufe.1.gefangen = 15\nstufe.1.wege_prozent = 100\nstufe.1.zeit_s = 30\n";
    const struct {
        const char* what;
        std::string file;
        bool writable;
        std::string bestLine;  // row 15
    } cases[] = {
        {"a date of the teacher's own words",
         best + "stufe.1.datum = am Montag nach den Ferien, als alle wieder gesund waren\n", true,
         "Dein Bestwert in Stufe 1: 15 gefangen, 100 %, 0:30 min"},
        {"a date almost in form", best + "stufe.1.datum = 2026-03-0x\n", true,
         "Dein Bestwert in Stufe 1: 15 gefangen, 100 %, 0:30 min"},
        {"a folder that cannot be written", best + "stufe.1.datum = 2026-02-27\n", false,
         "Dein Bestwert in Stufe 1 (27.02.2026): 15 gefangen, 100 %, 0:30 min"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.platform.results.files["funkenhatz.txt"] = c.file;
        f.platform.results.writable = c.writable;
        f.platform.results.folder = test::longFolderName();
        f.pupil.emplace(always(Way::arrows));
        f.platform.typeKeys({"1"});
        EXPECT_EQ(f.run(), "");
        EXPECT_EQ(f.panel(15), c.bestLine);
        test::expectPanelEdges(f.platform.model, {6, 8, 9, 10, 11, 12, 13, 15, 16});
        EXPECT_EQ(f.row(22), "                        Eingabetaste: weiter mit Stufe 2");
        EXPECT_EQ(f.row(23), "");
        expectFitsIn80By24(f.platform.model);
    }
}

}  // namespace
}  // namespace schul
