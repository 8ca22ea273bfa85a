// Fingerrennen's kept results: the best drill per lesson, the lessons passed, and the keys typed
// worst, from which the weak keys' drill is made.
#include "progress.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace schul::fingerrennen {
namespace {

// Keeps typing results as named entries and makes a practice lesson out of them. Progress::record
// adds a drill's counts to running totals per key and replaces the lesson's best when the attempt
// beats it; weakestKeys ranks the keys by those totals, and weakKeysLesson turns a list of keys
// into lines, with words taken from the given lessons. Progress reads and writes through entries_
// alone, so the names made by lessonKey and keyKey tie the writing to the later reading.
constexpr std::int64_t kMostCount = 1'000'000'000;

// Keys named by a word: those whose character is no letter or digit of ASCII.
struct KeyWord {
    char character;  // the Key string's, code page 437
    std::string_view word;
};
// The words become part of entry names such as "taste.komma.fehler"; a changed word would cut its
// key off from the counts already kept.
constexpr std::array kKeyWords = {
    KeyWord{'\x84', "ae"},    KeyWord{'\x94', "oe"},      KeyWord{'\x81', "ue"},
    KeyWord{'\xE1', "sz"},    KeyWord{',', "komma"},      KeyWord{'.', "punkt"},
    KeyWord{'-', "minus"},    KeyWord{'+', "plus"},       KeyWord{'#', "raute"},
    KeyWord{'<', "kleiner"},  KeyWord{'^', "zirkumflex"}, KeyWord{' ', "leertaste"},
    KeyWord{'\r', "eingabe"},
};

std::string lessonKey(std::string_view lesson, std::string_view what) {
    return "lektion." + std::string(lesson) + "." + std::string(what);
}
std::string keyKey(const std::string& name, std::string_view what) {
    return "taste." + name + "." + std::string(what);
}

// The character a drill of the key types: the one it types alone, else with Shift.
char characterOf(const keyboard::Key& key) {
    return key.plain != 0 ? key.plain : key.shifted;
}

bool holdsAny(std::string_view word, const std::vector<const keyboard::Key*>& keys) {
    // A key without a plain or shifted character holds 0 there, and the tests keep that 0 from
    // being searched for as a character.
    return std::any_of(keys.begin(), keys.end(), [&](const keyboard::Key* key) {
        return (key->plain != 0 && word.find(key->plain) != std::string_view::npos) ||
               (key->shifted != 0 && word.find(key->shifted) != std::string_view::npos);
    });
}

}  // namespace

std::string lessonName(int index) {
    return std::to_string(index + 1);
}

std::string keyName(const keyboard::Key& key) {
    // An empty name means that the key is not counted: record and weakestKeys both pass over it.
    if (key.keyString.size() != 1) return {};
    const char c = key.keyString.front();
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, c);
    for (const KeyWord& entry : kKeyWords)
        if (entry.character == c) return std::string(entry.word);
    return {};
}

bool Attempt::passed() const {
    // The limit is in percent and the rate per mille, hence the factor ten; a rate exactly at the
    // limit passes.
    return errorPerMille <= kMostErrorPercent * 10;
}

bool Attempt::betterThan(const Attempt& other) const {
    // Passing outweighs speed: a passed attempt at 80 strokes beats a failed one at 200. At equal
    // speed neither is better, so record keeps the older one.
    if (passed() != other.passed()) return passed();
    return strokesPerMinute > other.strokesPerMinute;
}

bool Progress::passed(std::string_view lesson) const {
    const std::optional<std::string> day = entries_.text(lessonKey(lesson, "bestanden"));
    return day && !day->empty();
}

std::optional<Attempt> Progress::best(std::string_view lesson) const {
    const auto strokes = entries_.number(lessonKey(lesson, "anschlaege"), 0, kMostCount);
    const auto errors = entries_.number(lessonKey(lesson, "fehler_promille"), 0, kMostCount);
    // Both numbers are needed for a best; without one of them record stores the next attempt
    // whatever its figures.
    if (!strokes || !errors) return std::nullopt;
    return Attempt{static_cast<int>(*strokes), static_cast<int>(*errors),
                   entries_.text(lessonKey(lesson, "datum")).value_or("")};
}

bool Progress::record(std::string_view lesson, const Drill& drill, const keyboard::Layout& layout,
                      std::string_view today) {
    // The counts go in before the attempt is judged, so a failed or slower drill also shapes the
    // choice of weak keys. Characters typed with the same key, plain or shifted, add to the same
    // totals.
    for (const auto& [character, count] : drill.counts()) {
        const std::optional<keyboard::Stroke> stroke = layout.strokeFor(character);
        const std::string name = stroke ? keyName(*stroke->key) : std::string();
        if (name.empty()) continue;
        const auto add = [&](std::string_view what, int more) {
            const std::string key = keyKey(name, what);
            const std::int64_t before = entries_.number(key, 0, kMostCount).value_or(0);
            entries_.set(key, std::min(kMostCount, before + more));
        };
        add("anschlaege", count.due);
        add("fehler", count.wrong);
    }
    const Attempt attempt{drill.strokesPerMinute(), drill.errorPerMille(), std::string(today)};
    // Written only while no day is kept, so later passes leave the day of the first one in place.
    if (attempt.passed() && !passed(lesson)) entries_.set(lessonKey(lesson, "bestanden"), today);
    const std::optional<Attempt> before = best(lesson);
    if (before && !attempt.betterThan(*before)) return false;
    entries_.set(lessonKey(lesson, "anschlaege"), attempt.strokesPerMinute);
    entries_.set(lessonKey(lesson, "fehler_promille"), attempt.errorPerMille);
    entries_.set(lessonKey(lesson, "datum"), today);
    return true;
}

std::vector<const keyboard::Key*> Progress::weakestKeys(const keyboard::Layout& layout,
                                                        int count) const {
    struct Weak {
        const keyboard::Key* key;
        std::int64_t due, wrong;
    };
    std::vector<Weak> weak;
    for (const keyboard::Key& key : layout.keys()) {
        const std::string name = keyName(key);
        // Space and Enter have names and totals but are left out here; the drill lines use the
        // space as the gap between groups.
        if (name.empty() || key.plain == ' ' || key.plain == '\r' || characterOf(key) == 0)
            continue;
        // The lower limit of 1 leaves out keys never due or never typed wrong, so every key in the
        // ranking has a real error rate.
        const auto due = entries_.number(keyKey(name, "anschlaege"), 1, kMostCount);
        const auto wrong = entries_.number(keyKey(name, "fehler"), 1, kMostCount);
        if (due && wrong) weak.push_back({&key, *due, *wrong});
    }
    // The most wrong keys for the times due first; of those alike, the most wrong keys.
    std::stable_sort(weak.begin(), weak.end(), [](const Weak& a, const Weak& b) {
        // Compares wrong / due crosswise, without division or rounding: for 3 of 20 against 2 of
        // 10 it is 30 against 40, so the second comes first. Counts up to kMostCount give products
        // up to 10^18, which fit 64 bits. Full ties keep the layout's order through the stable
        // sort.
        if (a.wrong * b.due != b.wrong * a.due) return a.wrong * b.due > b.wrong * a.due;
        return a.wrong > b.wrong;
    });
    std::vector<const keyboard::Key*> keys;
    for (const Weak& w : weak)
        if (static_cast<int>(keys.size()) < count) keys.push_back(w.key);
    return keys;
}

std::string weakKeysTitle(const std::vector<const keyboard::Key*>& keys) {
    std::string title = "Schwache Tasten:";
    for (const keyboard::Key* key : keys) title += " " + key->label;
    return title;
}

Lesson weakKeysLesson(const std::vector<const keyboard::Key*>& keys,
                      const std::vector<Lesson>& lessons, const std::function<double()>& random) {
    constexpr std::size_t kLineLength = 56;
    constexpr std::size_t kWordLines = 3;
    Lesson lesson;
    lesson.title = weakKeysTitle(keys);
    std::string alone, forth;
    for (const keyboard::Key* key : keys) {
        const char c = characterOf(*key);
        alone += std::string(3, c) + " ";
        forth += c;
    }
    const std::string back(forth.rbegin(), forth.rend());
    // For the keys f and j this gives "fff jjj fj jf fff jjj fj"; alone already ends in a space.
    lesson.lines.push_back(alone + forth + " " + back + " " + alone + forth);

    std::vector<std::string> words;
    for (const Lesson& l : lessons) {
        for (const std::string& line : l.lines) {
            for (std::size_t start = 0; start < line.size();) {
                // The last word has no space after it, so the end of the line stands in for npos.
                // Spaces in a row give empty words, which are dropped.
                const std::size_t end = std::min(line.find(' ', start), line.size());
                const std::string word = line.substr(start, end - start);
                if (!word.empty() && holdsAny(word, keys) &&
                    std::find(words.begin(), words.end(), word) == words.end())
                    words.push_back(word);
                start = end + 1;
            }
        }
    }
    // This has to return: with no words the pool below would stay empty, and pool.size() - 1 would
    // wrap round.
    if (words.empty()) {
        lesson.lines.push_back(lesson.lines.front());
        return lesson;
    }
    std::vector<std::string> pool;
    std::string line;
    // A line is stored only when the next word no longer fits, so the word that completes the last
    // line is left over and dropped.
    while (lesson.lines.size() < 1 + kWordLines) {
        // Words are drawn without putting them back, so each comes once before the pool is filled
        // again.
        if (pool.empty()) pool = words;
        const std::size_t pick = std::min(
            pool.size() - 1, static_cast<std::size_t>(random() * static_cast<double>(pool.size())));
        const std::string word = pool[pick];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
        // The joining space counts: after 50 characters a word of 5 makes 56 and fits, one of 6
        // starts a new line. A word longer than the limit still gets a line, as an empty line
        // takes any word.
        if (!line.empty() && line.size() + 1 + word.size() > kLineLength) {
            lesson.lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return lesson;
}

}  // namespace schul::fingerrennen
