// The console segment in Windows: a fresh mapping, the one an earlier program left taken over by
// its handle, and every block that is not a valid segment of this console refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "segment.h"

namespace schul {
namespace {

constexpr std::uint64_t kConsole = 0x1234;

// The handle's value as another program would find it: a handle of its own to the same mapping.
std::string inheritedHandle(const ConsoleSegment& segment) {
    // handleText() gives the handle as a decimal number, the form in which open() takes it.
    HANDLE original = reinterpret_cast<HANDLE>(std::stoull(segment.handleText()));
    HANDLE copy = nullptr;
    // TRUE makes the copy inheritable. It has a value of its own, so closing one handle leaves the
    // other open and the mapping alive.
    DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    return std::to_string(reinterpret_cast<std::uintptr_t>(copy));
}

TEST(WindowsSegment, AFreshOneIsTakenOverWithWhatTheProgramStoredInIt) {
    ConsoleSegment first = ConsoleSegment::open(nullptr, kConsole);
    EXPECT_FALSE(first.inherited());
    EXPECT_EQ(first.data().programStarts, 1u);
    first.data().screen.printText("hallo");
    // Changes to data() reach the mapping with store(); without it the second segment would not
    // find the text.
    first.store();

    ConsoleSegment second = ConsoleSegment::open(inheritedHandle(first).c_str(), kConsole);
    EXPECT_TRUE(second.inherited());
    // Taking over counts one more start: 1 from the fresh segment, then 2.
    EXPECT_EQ(second.data().programStarts, 2u);
    EXPECT_EQ(second.data().screen, first.data().screen);

    second.data().screen.printText(" welt");
    second.store();
    // The first segment sees the second's text and its count of 2 only after reading the mapping
    // again.
    EXPECT_TRUE(first.reload());
    EXPECT_EQ(first.data().programStarts, 2u);
    EXPECT_EQ(first.data().screen, second.data().screen);
}

TEST(WindowsSegment, RefusesWhatIsNoSegmentOfThisConsole) {
    ConsoleSegment other = ConsoleSegment::open(nullptr, kConsole + 1);
    // Stored so that the block is valid in itself and the console's number is the one reason to
    // refuse it.
    other.store();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE small =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, nullptr);
    // Large enough for a SegmentData, but Windows fills a new mapping without a file with zeros,
    // so it is the content that must be refused.
    HANDLE wrongMagic = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(SegmentData), nullptr);
    const auto text = [](HANDLE h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); };
    const struct {
        const char* what;
        std::string variable;
    } cases[] = {
        {"another console's", inheritedHandle(other)},
        {"an event", text(event)},
        {"a mapping too small", text(small)},
        {"a mapping of zeros", text(wrongMagic)},
        {"no number", "xyz"},
        {"a number and more", "12x"},
        {"zero", "0"},
        {"a negative number", "-4"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        ConsoleSegment segment = ConsoleSegment::open(c.variable.c_str(), kConsole);
        // Refusal is no failure: open() still gives a usable segment, a fresh one with a start
        // count of 1 and a handle other than the one offered.
        EXPECT_FALSE(segment.inherited()) << c.what;
        EXPECT_EQ(segment.data().programStarts, 1u) << c.what;
        EXPECT_NE(segment.handleText(), c.variable) << c.what;
    }
    CloseHandle(event);
}

TEST(WindowsSegment, AChildThatLeftNoValidBlockGivesAFreshOneKeepingTheCounts) {
    ConsoleSegment segment = ConsoleSegment::open(nullptr, kConsole);
    segment.data().programsWaiting = 1;
    segment.data().screen.printText("vorher");
    segment.store();
    HANDLE mapping = reinterpret_cast<HANDLE>(std::stoull(segment.handleText()));
    // A second view of the same memory stands in for a child that writes to the segment behind
    // this object's back.
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(SegmentData));
    ASSERT_NE(view, nullptr);
    // Overwriting the first 8 bytes is enough to make the block invalid.
    std::memset(view, 0xFF, 8);
    UnmapViewOfFile(view);
    EXPECT_FALSE(segment.reload());
    // The count survives because a menu is still waiting, while the screen with "vorher" is
    // replaced by a fresh one.
    EXPECT_EQ(segment.data().programsWaiting, 1u);
    EXPECT_EQ(segment.data().screen, freshSegment(kConsole).screen);
}

}  // namespace
}  // namespace schul
