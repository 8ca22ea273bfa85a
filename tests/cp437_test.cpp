// Code page 437: the table both ways, and the compile-time literal.
#include "cp437.h"

#include <gtest/gtest.h>

namespace schul {
namespace {

TEST(Cp437, EveryByteComesBackFromItsCodePoint) {
    // Byte 0 is left out. Two bytes sharing one code point would fail here, as the reverse lookup
    // can return only one of them.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(cp437FromUnicode(kCp437ToUnicode[b]), b == 0x20 ? 0x20 : b) << "byte " << b;
}

TEST(Cp437, CharactersItLacksHaveNoByte) {
    for (char32_t cp : {U'€', U'Ő', U'“', U'\u2603'})
        EXPECT_EQ(cp437FromUnicode(cp), -1) << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(cp437FromUnicode(U'\r'), 13);
    // ß has this byte too, and 0xE1 decodes to ß, so a β does not survive the round trip.
    EXPECT_EQ(cp437FromUnicode(U'β'), 0xE1);
}

TEST(Cp437, LiteralsAreConvertedAtCompileTime) {
    constexpr auto text = "drücken Ä Ü ß ▌╔═╗"_cp;
    // One byte per character: 18 here, against 30 in UTF-8.
    static_assert(std::string_view(text).size() == 18);
    // Split after \x81 because a hex escape would swallow the following c as another digit.
    EXPECT_EQ(std::string_view(text),
              "dr\x81"
              "cken \x8E \x9A \xE1 \xDD\xC9\xCD\xBB");
    EXPECT_EQ(utf8FromCp437(text), "drücken Ä Ü ß ▌╔═╗");
}

TEST(Cp437, DecodesUtf8AndRejectsMalformedBytes) {
    const struct {
        std::string_view input;
        char32_t first;
        // Where the index, started at 0, must end. Malformed input moves it by one byte only, so
        // after \xE2 decoding resumes at \x28.
        std::size_t length;
    } cases[] = {{"a", U'a', 1},
                 {"\xC3\xBC", U'ü', 2},
                 {"\xE2\x95\x94", U'╔', 3},
                 {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
                 {"\xC3", 0xFFFFFFFF, 1},
                 {"\x80", 0xFFFFFFFF, 1},
                 {"\xE2\x28\xA1", 0xFFFFFFFF, 1}};
    for (const auto& c : cases) {
        std::size_t i = 0;
        EXPECT_EQ(decodeUtf8(c.input, i), c.first) << c.input;
        EXPECT_EQ(i, c.length) << c.input;
    }
}

}  // namespace
}  // namespace schul
