// The keyboard picture: both layouts as golden screens, what each key types and gives, which
// finger types it and which Shift a capital takes, and lighting that changes only the keys whose
// light goes on or out.
#include "keyboard_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "golden.h"
#include "headless.h"
#include "text.h"

namespace schul::keyboard {
namespace {

using Modifier = Stroke::Modifier;

// Code page 437 of UTF-8, the arrows among the glyphs.
std::string cp437Glyphs(std::string_view utf8) {
    // Each decoded character becomes one code page 437 byte, so "Bild↓" goes from seven bytes to
    // five. Key names and labels are held in code page 437, which is why the lookups below convert
    // first. A label's size() then also counts its screen cells.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const DecodedCharacter c = decodeUtf8(utf8.substr(i));
        out += static_cast<char>(cp437FromUnicode(c.codePoint));
        // The step is the length of the character just read, not 1. "ö" takes two bytes, and
        // stepping by one would decode its second byte as a character of its own.
        i += c.length;
    }
    return out;
}

struct Fixture {
    // The platform must stay above the console: members are built in order and destroyed in
    // reverse, and the console is built on a reference to the platform.
    HeadlessPlatform platform;
    Console console{platform};
};

const Key& named(const Layout& layout, std::string_view name) {
    const Key* key = layout.keyNamed(cp437Glyphs(name));
    // A missing key is recorded as a failure but does not end the test. The caller gets a
    // reference to an empty static key, which outlives the call, so it can go on without a null
    // pointer.
    if (key == nullptr) ADD_FAILURE() << "no key named " << name;
    static const Key none;
    return key != nullptr ? *key : none;
}
const Key& labelled(const Layout& layout, std::string_view label) {
    const Key* key = layout.keyLabelled(cp437Glyphs(label));
    // The lookup goes by label alone. Keys whose label is a sign, such as the two Shifts, have to
    // be asked for by name through named().
    if (key == nullptr) ADD_FAILURE() << "no key labelled " << label;
    static const Key none;
    return key != nullptr ? *key : none;
}

// The screen cells inside a key's borders.
std::set<std::pair<int, int>> cellsInside(const Layout& layout, const Key& key) {
    std::set<std::pair<int, int>> cells;
    // A key's own coordinates are relative to the picture, so the layout's origin is added to get
    // screen rows and columns, the form ScreenModel::at takes.
    const int top = layout.screenTop() + key.top, left = layout.screenLeft();
    // Both borders are left out: a key with left 0 and right 4 gives columns 1, 2 and 3 on the row
    // under its top border.
    for (int col = key.left + 1; col < key.right; ++col) cells.insert({top + 1, left + col});
    // A negative lowerLeft marks a key of one row. Otherwise the key goes on for two more rows,
    // starting right of lowerLeft, which may differ from left. The first of these rows is where a
    // one-row key would have its bottom border.
    if (key.lowerLeft >= 0)
        for (int row = top + 2; row <= top + 3; ++row)
            for (int col = key.lowerLeft + 1; col < key.right; ++col)
                cells.insert({row, left + col});
    return cells;
}

std::set<std::pair<int, int>> cellsThatDiffer(const ScreenModel& a, const ScreenModel& b) {
    std::set<std::pair<int, int>> cells;
    // Rows and columns count from 1 and include the last one, as in the sets from cellsInside, so
    // the two can be compared directly.
    for (int row = 1; row <= kScreenRows; ++row)
        for (int col = 1; col <= kScreenCols; ++col)
            if (a.at(row, col) != b.at(row, col)) cells.insert({row, col});
    return cells;
}

TEST(KeyboardPicture, BothLayoutsMatchTheirGoldenPictures) {
    const struct {
        const Layout& layout;
        std::vector<std::string_view> lit;  // by name or label
        const char* fixture;
    } cases[] = {
        {typingLayout(), {"E", "rechte Umschalttaste"}, "keyboard_typing.txt"},
        {fullLayout(), {"Eingabetaste", "Bild↓", "Pfeil nach links"}, "keyboard_full.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Fixture f;
        KeyboardPicture picture(f.console, c.layout);
        picture.draw();
        std::vector<const Key*> lit;
        for (std::string_view which : c.lit) {
            // The name is tried first because keyNamed just returns null on a miss, while
            // labelled() records a failure. "E" is not found as a name and falls through to the
            // label; a text that is neither fails the test.
            const Key* key = c.layout.keyNamed(cp437Glyphs(which));
            lit.push_back(key != nullptr ? key : &labelled(c.layout, which));
        }
        picture.light(lit);
        EXPECT_EQ(dumpScreen(f.platform.model), test::goldenScreen(c.fixture, f.platform.model));
        EXPECT_EQ(test::rowText(f.platform.model, 24), "") << "row 24 is the key line's";
        // Lit keys are painted 0 on 7. The console's current colours must be 7 on 0 again
        // afterwards, or the next text printed would come out inverted.
        EXPECT_EQ(f.platform.model.colours, makeAttribute(7, 0, false));
    }
}

TEST(KeyboardPicture, BothLayoutsFitTheRowsAndColumnsTheProgramsLeaveFree) {
    for (const Layout* layout : {&typingLayout(), &fullLayout()}) {
        EXPECT_GE(layout->screenTop(), 4);
        // The last row is top + lines - 1: a picture starting on row 4 may have at most 20 lines,
        // since 4 + 20 - 1 = 23.
        EXPECT_LE(layout->screenTop() + layout->lines() - 1, 23);
        EXPECT_LE(layout->screenLeft() + layout->columns() - 1, 79);
        // No two keys share a cell inside their borders.
        std::set<std::pair<int, int>> inside;
        for (const Key& key : layout->keys()) {
            SCOPED_TRACE(utf8FromCp437(key.label + "/" + key.name));
            // The label must fit between the borders: left 0 and right 4 leave 3 cells, enough for
            // 3 characters. The cast comes before the subtraction so that an empty label gives -1
            // and not a huge unsigned number.
            EXPECT_GT(key.right - key.left - 1, static_cast<int>(key.label.size()) - 1);
            for (const auto& cell : cellsInside(*layout, key))
                EXPECT_TRUE(inside.insert(cell).second) << cell.first << "," << cell.second;
        }
    }
}

// Each character a lesson may hold, how it is typed: key, finger, and what is held with it.
TEST(KeyboardPicture, TellsForEachCharacterItsKeyItsFingerAndTheShiftOfTheOtherHand) {
    const Layout& layout = typingLayout();
    // The Shift follows from the finger: G belongs to the left index finger and takes the right
    // Shift, H to the right one and takes the left. AltGr is one key for both hands, as "@" on the
    // left and "\" on the right show.
    const struct {
        std::string_view character;  // UTF-8
        std::string_view key;        // label, or name for keys labelled with a sign
        Finger finger;
        Modifier modifier;
        std::string_view modifierKey;  // name
    } cases[] = {
        {"a", "A", Finger::leftLittle, Modifier::none, ""},
        {"A", "A", Finger::leftLittle, Modifier::shift, "rechte Umschalttaste"},
        {"f", "F", Finger::leftIndex, Modifier::none, ""},
        {"G", "G", Finger::leftIndex, Modifier::shift, "rechte Umschalttaste"},
        {"H", "H", Finger::rightIndex, Modifier::shift, "linke Umschalttaste"},
        {"ö", "Ö", Finger::rightLittle, Modifier::none, ""},
        {"Ü", "Ü", Finger::rightLittle, Modifier::shift, "linke Umschalttaste"},
        {"ß", "ß", Finger::rightLittle, Modifier::none, ""},
        {"?", "ß", Finger::rightLittle, Modifier::shift, "linke Umschalttaste"},
        {"z", "Z", Finger::rightIndex, Modifier::none, ""},
        {"y", "Y", Finger::leftLittle, Modifier::none, ""},
        {"6", "6", Finger::rightIndex, Modifier::none, ""},
        {"!", "1", Finger::leftLittle, Modifier::shift, "rechte Umschalttaste"},
        {"§", "3", Finger::leftMiddle, Modifier::shift, "rechte Umschalttaste"},
        {"°", "^", Finger::leftLittle, Modifier::shift, "rechte Umschalttaste"},
        {",", ",", Finger::rightMiddle, Modifier::none, ""},
        {";", ",", Finger::rightMiddle, Modifier::shift, "linke Umschalttaste"},
        {"-", "-", Finger::rightLittle, Modifier::none, ""},
        {"'", "#", Finger::rightLittle, Modifier::shift, "linke Umschalttaste"},
        {">", "<", Finger::leftLittle, Modifier::shift, "rechte Umschalttaste"},
        {"@", "Q", Finger::leftLittle, Modifier::altGr, "AltGr-Taste"},
        {"\\", "ß", Finger::rightLittle, Modifier::altGr, "AltGr-Taste"},
        {"µ", "M", Finger::rightIndex, Modifier::altGr, "AltGr-Taste"},
        {" ", "Leertaste", Finger::thumb, Modifier::none, ""},
        {"\r", "Eingabetaste", Finger::rightLittle, Modifier::none, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        const std::string cp437 = cp437Glyphs(c.character);
        // Enter is asked for as the control character itself, past the glyph conversion. The other
        // cases are one character each, so front() is the whole converted text.
        const char character = c.character == "\r" ? '\r' : cp437.front();
        const std::optional<Stroke> stroke = layout.strokeFor(character);
        // The lines below dereference the stroke, so a missing one has to end the test here; the
        // cases after it are then not checked.
        ASSERT_TRUE(stroke.has_value());
        // Here the label goes first and the name second, since most cases give a label. named()
        // reports the failure if neither fits.
        const Key* key = layout.keyLabelled(cp437Glyphs(c.key));
        if (key == nullptr) key = &named(layout, c.key);
        // Addresses are compared, so strokeFor has to return the layout's own key and not an equal
        // copy. The same holds for the modifier key below.
        EXPECT_EQ(stroke->key, key) << utf8FromCp437(stroke->key->label);
        EXPECT_EQ(stroke->key->finger, c.finger);
        EXPECT_EQ(stroke->modifier, c.modifier);
        if (c.modifierKey.empty())
            EXPECT_EQ(stroke->modifierKey, nullptr);
        else
            EXPECT_EQ(stroke->modifierKey, &named(layout, c.modifierKey));
    }
    // What the keyboard cannot type: the dead accents alone, control characters, and what code
    // page 437 has but no key gives.
    for (const char character : {'^', '`', '\t', '\x1b', '\0', '\xA2' /* ¢ */, '\xE0' /* α */})
        EXPECT_FALSE(layout.strokeFor(character).has_value()) << test::printable({&character, 1});
}

// The Key string each key gives alone, as the console delivers it, and the key found by it.
TEST(KeyboardPicture, EveryKeyKnowsTheKeyStringItGives) {
    const Layout& layout = fullLayout();
    const struct {
        std::string_view key;  // label or name
        // A std::string with its length given, because the Key strings of the function and cursor
        // keys begin with a zero byte; read as a plain C string they would be empty. An empty
        // string stands for a key that gives nothing alone.
        std::string keyString;
    } cases[] = {
        {"A", "a"},
        {"Ä", "\x84"},
        {"ß", "\xE1"},
        {"^", "^"},
        {"Leertaste", " "},
        {"Eingabetaste", "\r"},
        {"Rücktaste", "\b"},
        {"Tabulatortaste", "\t"},
        {"Esc", "\x1b"},
        {"F1", std::string("\0\x3b", 2)},
        {"F10", std::string("\0\x44", 2)},
        {"F11", std::string("\0\x85", 2)},
        {"F12", std::string("\0\x86", 2)},
        {"Einfg", std::string("\0\x52", 2)},
        {"Entf", std::string("\0\x53", 2)},
        {"Pos1", std::string("\0\x47", 2)},
        {"Ende", std::string("\0\x4f", 2)},
        {"Bild auf", std::string("\0\x49", 2)},
        {"Bild ab", std::string("\0\x51", 2)},
        {"Pfeil nach oben", std::string("\0\x48", 2)},
        {"Pfeil nach links", std::string("\0\x4b", 2)},
        {"Pfeil nach rechts", std::string("\0\x4d", 2)},
        {"Pfeil nach unten", std::string("\0\x50", 2)},
        {"linke Umschalttaste", ""},  // a terminal cannot see it alone
        {"AltGr-Taste", ""},
        {"`", ""},  // a dead key: nothing by itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Key* key = layout.keyNamed(cp437Glyphs(c.key));
        if (key == nullptr) key = &labelled(layout, c.key);
        EXPECT_EQ(key->keyString, c.keyString) << test::hexKeys({key->keyString});
    }
    std::set<std::string> seen;
    for (const Layout* l : {&typingLayout(), &fullLayout()}) {
        for (const Key& key : l->keys()) {
            // Several keys give nothing alone and share the empty string, so it cannot lead back
            // to one key.
            if (key.keyString.empty()) continue;
            SCOPED_TRACE(test::hexKeys({key.keyString}));
            // If two keys of a layout gave the same string, keyGiving could return only one of
            // them and the check would fail at the other.
            EXPECT_EQ(l->keyGiving(key.keyString), &key) << "one key per Key string";
            // Only a to z are turned into capitals by arithmetic: 'd' - 'a' + 'A' is 'D'. Umlauts
            // lie outside that range in code page 437 and are skipped.
            if (key.plain >= 'a' && key.plain <= 'z') {
                EXPECT_EQ(key.label, std::string(1, static_cast<char>(key.plain - 'a' + 'A')));
            }
        }
    }
    // Only the difference between the layouts is fixed: a key added to both keeps this true, a key
    // added to one alone changes the sum.
    EXPECT_EQ(fullLayout().keys().size(), typingLayout().keys().size() + 13 + 10);
}

TEST(KeyboardPicture, KnowsTheNeighboursInARow) {
    const Layout& layout = fullLayout();
    // Neighbours are compared by address too, and a null pointer means there is none on that side.
    EXPECT_EQ(layout.leftOf(labelled(layout, "L")), &labelled(layout, "K"));
    EXPECT_EQ(layout.rightOf(labelled(layout, "L")), &labelled(layout, "Ö"));
    EXPECT_EQ(layout.rightOf(labelled(layout, "F12")), nullptr);
    EXPECT_EQ(layout.rightOf(labelled(layout, "Esc")), nullptr) << "a gap follows";
    EXPECT_EQ(layout.leftOf(named(layout, "Tabulatortaste")), nullptr);
    // The up arrow is in row 4, above the others, so the left arrow's right neighbour is the down
    // arrow.
    EXPECT_EQ(layout.rightOf(named(layout, "Pfeil nach links")),
              &named(layout, "Pfeil nach unten"));
    EXPECT_EQ(labelled(layout, "Esc").row, 0);
    EXPECT_EQ(labelled(layout, "1").row, 1);
    EXPECT_EQ(named(layout, "Leertaste").row, 5);
    EXPECT_EQ(named(layout, "Pfeil nach oben").row, 4);
}

// Lighting paints only inside the keys whose light goes on or out: the Enter key's lower part
// included, nothing at all for the same keys again.
TEST(KeyboardPicture, LightingChangesOnlyTheKeysWhoseLightChanges) {
    const Layout& layout = typingLayout();
    const Key& a = labelled(layout, "A");
    const Key& s = labelled(layout, "S");
    const Key& enter = named(layout, "Eingabetaste");
    const Key& shift = named(layout, "rechte Umschalttaste");
    // The changed keys are those in just one of the two lists. In the third case Shift is in both,
    // so only A and S may change.
    const struct {
        std::vector<const Key*> before, after;
        std::vector<const Key*> changed;
    } cases[] = {
        {{&a}, {&s}, {&a, &s}},
        {{&a}, {&a}, {}},
        {{&a, &shift}, {&s, &shift}, {&a, &s}},
        {{&s}, {&enter}, {&s, &enter}},
        {{&enter, &shift}, {}, {&enter, &shift}},
    };
    for (const auto& c : cases) {
        // A new console and picture for each case, so no light is left over from the case before.
        Fixture f;
        KeyboardPicture picture(f.console, layout);
        picture.draw();
        picture.light(c.before);
        // A copy, not a reference: the platform's model goes on changing with the next call of
        // light().
        const ScreenModel before = f.platform.model;
        picture.light(c.after);
        std::set<std::pair<int, int>> expected;
        for (const Key* key : c.changed) expected.merge(cellsInside(layout, *key));
        // Equality checks both directions: a cell painted outside the changed keys is one too
        // many, and a cell inside them left as it was is missing.
        EXPECT_EQ(cellsThatDiffer(before, f.platform.model), expected);
        // The comparison above says nothing of keys lit before and after, so their colours are
        // checked here: the Shift of the third case must still be 0 on 7.
        for (const Key* key : c.after)
            for (const auto& [row, col] : cellsInside(layout, *key))
                EXPECT_EQ(f.platform.model.at(row, col).attr, makeAttribute(0, 7, false));
    }
}

TEST(KeyboardPicture, NamesEachFingerAndItsHand) {
    // The plain thumb belongs to no hand, because either may press the space bar; the left and
    // right thumb are values of their own.
    const struct {
        Finger finger;
        std::string_view name;
        Hand hand;
    } cases[] = {
        {Finger::leftLittle, "linker kleiner Finger", Hand::left},
        {Finger::leftRing, "linker Ringfinger", Hand::left},
        {Finger::leftMiddle, "linker Mittelfinger", Hand::left},
        {Finger::leftIndex, "linker Zeigefinger", Hand::left},
        {Finger::leftThumb, "linker Daumen", Hand::left},
        {Finger::thumb, "Daumen", Hand::none},
        {Finger::rightThumb, "rechter Daumen", Hand::right},
        {Finger::rightIndex, "rechter Zeigefinger", Hand::right},
        {Finger::rightMiddle, "rechter Mittelfinger", Hand::right},
        {Finger::rightRing, "rechter Ringfinger", Hand::right},
        {Finger::rightLittle, "rechter kleiner Finger", Hand::right},
        {Finger::none, "", Hand::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fingerName(c.finger), c.name);
        EXPECT_EQ(handOf(c.finger), c.hand) << c.name;
    }
}

}  // namespace
}  // namespace schul::keyboard
