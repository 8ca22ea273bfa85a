// The page's program loader: which names are programs of the page, the road of replacements
// and children through their images, what a caller sees of its child's end, and the key row shown
// for each program.
#include "page_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless.h"

namespace schul {
namespace {

// A platform whose launching is the loader's, recording what the programs did and the key rows
// the loader showed. Its images run one inside the other on this one platform (the page's own in
// instances of the module, page.test.mjs); an image is left by an exception its start catches.
struct LoaderPlatform : HeadlessPlatform, KeyRowDisplay, ProgramImages {
    explicit LoaderPlatform(std::vector<PageProgram> list)
        : programs(std::move(list), *this, *this) {}
    PagePrograms programs;
    std::vector<KeyRow> rows;
    std::vector<int> imageDepths;
    LaunchError replaceProgram(std::string_view file) override { return programs.replace(file); }
    LaunchError runCommand(std::string_view command) override { return programs.command(command); }
    [[noreturn]] void exitProgram(int status) override { programs.end(status); }
    void showKeyRow(KeyRow row) override { rows.push_back(row); }

    struct Left {
        ImageEnd end;
    };
    ImageEnd runImage(std::size_t program, int depth) override {
        imageDepths.push_back(depth);
        try {
            programs.start(*this, program, depth);
        } catch (const Left& left) {
            return left.end;
        }
    }
    [[noreturn]] void leaveImage(ImageEnd end) override { throw Left{end}; }
};

LoaderPlatform& loader(Platform& p) {
    return static_cast<LoaderPlatform&>(p);
}

// Two programs that act on scripted keys: "r NAME" replaces, "c NAME" runs NAME as a child
// and records the return, "e N" ends with status N, "x" returns from main.
void act(Platform& p, const char* who) {
    for (;;) {
        const std::string key = p.waitForKey();
        loader(p).events.push_back(std::string(who) + " " + key);
        const std::string name = key.size() > 2 ? key.substr(2) : std::string();
        if (key[0] == 'r')
            loader(p).events.push_back("replace gave " + std::to_string(p.replaceProgram(name)));
        if (key[0] == 'c')
            loader(p).events.push_back("child gave " + std::to_string(p.runCommand(name)));
        if (key[0] == 'e') p.exitProgram(std::stoi(name));
        if (key[0] == 'x') return;
    }
}
void menuProgram(Platform& p) {
    act(p, "menu");
}
void puzzleProgram(Platform& p) {
    act(p, "puzzle");
}

struct Outcome {
    int status;
    std::vector<std::string> events;
    std::vector<KeyRow> rows;
    std::vector<int> imageDepths;  // of each image started, in order
};

Outcome runWithKeys(std::vector<std::string> keys,
                    std::vector<PageProgram> list = {{"wahl", menuProgram},
                                                     {"ruckel", puzzleProgram}}) {
    LoaderPlatform platform(std::move(list));
    platform.typeKeys(keys);
    const int status = platform.programs.run("wahl");
    return {status, platform.events, platform.rows, platform.imageDepths};
}

TEST(PagePrograms, TheRoadOfOneVisitToThePuzzle) {
    const Outcome run = runWithKeys({"c ruckel", "r wahl.exe", "e 0", "e 0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.events, (std::vector<std::string>{"menu c ruckel", "puzzle r wahl.exe",
                                                    "menu e 0", "child gave 0", "menu e 0"}));
    // Each program in an image of its own: the menu, the puzzle as its child, the menu that
    // replaced the puzzle, still a child.
    EXPECT_EQ(run.imageDepths, (std::vector<int>{0, 1, 1}));
}

TEST(PagePrograms, NamesThatAreNoProgramOfThePageAreNotFound) {
    const struct {
        std::string key;
        std::string outcome;
    } cases[] = {
        {"r hilfen.tbc", "replace gave 53"}, {"r tippfix.tbc", "replace gave 53"},
        {"r ruckel", "replace gave 53"},  // becomes ruckel.TBC
        {"r wahl", "replace gave 53"},    // becomes wahl.TBC
        {"c tippfix", "child gave 53"},      {"c ", "child gave 53"},
    };
    for (const auto& c : cases) {
        const Outcome run = runWithKeys({c.key, "e 0"});
        ASSERT_GE(run.events.size(), 2u) << c.key;
        EXPECT_EQ(run.events[1], c.outcome) << c.key;
    }
}

TEST(PagePrograms, NamesThatFindAProgramInAnyLetterCase) {
    for (const std::string key : {"r wahl.exe", "r WAHL.EXE", "r ruckel.exe", "r Ruckel.Exe"}) {
        const Outcome run = runWithKeys({key, "e 7"});
        EXPECT_EQ(run.status, 7) << key;
        ASSERT_EQ(run.events.size(), 2u) << key;  // replaced: nothing after the call
    }
    for (const std::string key : {"c ruckel", "c  ruckel", "c ruckel.exe", "c wahl arguments"}) {
        const Outcome run = runWithKeys({key, "e 3", "e 0"});
        ASSERT_EQ(run.events.size(), 4u) << key;
        EXPECT_EQ(run.events[2], "child gave 0") << key;  // a child's status is not passed on
    }
}

TEST(PagePrograms, AMainThatReturnsEndsItsProgramOrdinarily) {
    EXPECT_EQ(runWithKeys({"x"}).status, 0);
    const Outcome child = runWithKeys({"c ruckel", "x", "e 4"});
    EXPECT_EQ(child.status, 4);
    EXPECT_EQ(child.events[2], "child gave 0");
}

TEST(PagePrograms, AReplacementInsideAChildStaysInsideIt) {
    // The child puzzle replaces itself by the menu, which replaces itself by the puzzle again;
    // when that ends, the first menu goes on.
    const Outcome run = runWithKeys({"c ruckel", "r wahl.exe", "r ruckel.exe", "e 9", "e 2"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.events,
              (std::vector<std::string>{"menu c ruckel", "puzzle r wahl.exe", "menu r ruckel.exe",
                                        "puzzle e 9", "child gave 0", "menu e 2"}));
}

TEST(PagePrograms, ChildrenNestUpToTheLimitAndOneMoreIsRefusedForLackOfMemory) {
    std::vector<std::string> keys(PagePrograms::kMostNestedChildren + 1, "c ruckel");
    keys.insert(keys.end(), PagePrograms::kMostNestedChildren + 1, "e 0");  // every level ends
    const Outcome run = runWithKeys(keys);
    const auto refused = std::find(run.events.begin(), run.events.end(), "child gave 7");
    ASSERT_NE(refused, run.events.end());
    // Every key before the refused one started a child; the refused one is the last child's.
    EXPECT_EQ(std::count(run.events.begin(), refused, "child gave 0"), 0);
    EXPECT_EQ(std::count_if(run.events.begin(), refused,
                            [](const std::string& e) { return e.ends_with("c ruckel"); }),
              PagePrograms::kMostNestedChildren + 1);
    EXPECT_EQ(*std::max_element(run.imageDepths.begin(), run.imageDepths.end()),
              PagePrograms::kMostNestedChildren);
}

// Each program of the chain starts in 7 on 0, whatever colours the one before it left in force.
std::vector<Attribute> coloursAtStart;
void colouredProgram(Platform& p) {
    coloursAtStart.push_back(p.screen().colours);
    p.screen().colours = makeAttribute(14, 1, false);
    act(p, "program");
}

TEST(PagePrograms, EveryProgramStartsInLightGreyOnBlack) {
    coloursAtStart.clear();
    LoaderPlatform platform({{"wahl", colouredProgram}, {"ruckel", colouredProgram}});
    platform.typeKeys({"c ruckel", "r wahl.exe", "e 0", "e 0"});
    platform.programs.run("wahl");
    EXPECT_EQ(coloursAtStart,
              std::vector<Attribute>(3, kLightGreyOnBlack));  // the menu, the puzzle, the menu
}

TEST(PagePrograms, RunningAFileThatIsNoProgramOfThePageGivesNotFound) {
    LoaderPlatform platform({{"wahl", menuProgram}});
    EXPECT_EQ(platform.programs.run("ruckel"), 53);
    EXPECT_TRUE(platform.events.empty());
    EXPECT_TRUE(platform.rows.empty());
}

// Each program the menu starts shows its row as it starts: by the program's name, whichever
// name the menu used to find it.
TEST(PagePrograms, EachProgramShowsTheKeyRowOfTheKeysItReads) {
    const struct {
        std::string file;
        std::string menuKey;
        KeyRow row;
    } cases[] = {
        {"ruckel", "c ruckel", KeyRow::menu},
        {"hilfen.tbc", "r hilfen", KeyRow::menu},
        {"tippfix.tbc", "r tippfix", KeyRow::typing},
        {"blinkhol.tbc", "r BLINKHOL.TBC", KeyRow::special},
        {"funkhatz.tbc", "r funkhatz.tbc", KeyRow::arrows},
        {"schule.tbc", "r schule", KeyRow::menu},  // a program the suite does not know
    };
    for (const auto& c : cases) {
        const std::vector<PageProgram> list = {{"wahl", menuProgram},
                                               {c.file, puzzleProgram}};
        const Outcome run = runWithKeys({c.menuKey, "e 0", "e 0"}, list);
        ASSERT_GE(run.rows.size(), 2u) << c.file;
        EXPECT_EQ(run.rows[0], KeyRow::menu) << c.file;
        EXPECT_EQ(run.rows[1], c.row) << c.file;
        EXPECT_EQ(keyRowFor(c.file), c.row) << c.file;
    }
}

// A child's row is shown while it runs, its caller's again once it has ended; a replacement
// inside the child shows the row of the program that replaced it.
TEST(PagePrograms, TheCallersRowReturnsWhenItsChildEnds) {
    const std::vector<PageProgram> list = {
        {"wahl", menuProgram}, {"funkhatz.tbc", puzzleProgram}, {"tippfix.tbc", puzzleProgram}};
    const Outcome run = runWithKeys({"c funkhatz.tbc", "r tippfix", "e 0", "e 0"}, list);
    EXPECT_EQ(run.rows,
              (std::vector<KeyRow>{KeyRow::menu, KeyRow::arrows, KeyRow::typing, KeyRow::menu}));
}

}  // namespace
}  // namespace schul
