// Code page 437: the table both ways, the compile-time literal and the run-time conversion.
#include "cp437.h"

#include <gtest/gtest.h>

#include "text.h"

namespace schul {
namespace {

// Checks the conversions between code page 437, Unicode code points and UTF-8. The byte table is
// tested first by looking up each code point again, from byte 1 on, with byte 0 left out. The
// literal and the run-time conversion are then compared with bytes written out by hand. Last come
// the UTF-8 decoder and encoder, the decoder against fixed cases and the encoder by decoding its
// result.
TEST(Cp437, EveryByteComesBackFromItsCodePoint) {
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(cp437FromUnicode(kCp437ToUnicode[b]), b == 0x20 ? 0x20 : b) << "byte " << b;
}

TEST(Cp437, CharactersItLacksHaveNoByte) {
    // The answer is -1, which lies outside the byte range and cannot be taken for a character.
    for (char32_t cp : {U'€', U'Ő', U'“', U'\u2603'})
        EXPECT_EQ(cp437FromUnicode(cp), -1) << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(cp437FromUnicode(U'\r'), 13);
    // Beta shares byte 0xE1 with the German sharp s. The way back gives the sharp s, as the next
    // test shows, so this pair does not survive a round trip.
    EXPECT_EQ(cp437FromUnicode(U'β'), 0xE1);
}

TEST(Cp437, LiteralsAreConvertedAtCompileTime) {
    constexpr auto text = "drücken Ä Ü ß ▌╔═╗"_cp;
    // 18 characters become 18 bytes, though the same text takes 30 bytes in UTF-8.
    static_assert(std::string_view(text).size() == 18);
    // The literal is split after \x81 because the c that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(std::string_view(text),
              "dr\x81"
              "cken \x8E \x9A \xE1 \xDD\xC9\xCD\xBB");
    EXPECT_EQ(utf8FromCp437(text), "drücken Ä Ü ß ▌╔═╗");
}

// Text known only at run time (a folder's name): what code page 437 has is kept, anything else is
// one '?' per character or per byte that is no UTF-8.
TEST(Cp437, TextFromUtf8AtRunTimeHasAStandInForWhatItLacks) {
    // Control characters are replaced too, so a tab becomes '?'. In "\xC3\xC3\xBC" the first byte
    // gives one '?' and decoding resumes at the second, which begins a valid ü. The cut-off
    // character at the end of "ende\xE2\x95" gives one '?' for its two bytes.
    const struct {
        std::string_view utf8, cp437;
    } cases[] = {
        {"C:\\ProgramData\\schulprog", "C:\\ProgramData\\schulprog"},
        {"/home/lehrer/Übungen",
         "/home/lehrer/\x9A"
         "bungen"},
        {"Preis 5 €, ½", "Preis 5 ?, \xAB"},
        {"tab\there", "tab?here"},
        {"\x7F", "?"},
        {"a\xFFz", "a?z"},
        {"\xC3\xC3\xBC", "?\x81"},
        {"ende\xE2\x95", "ende?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437FromUtf8(c.utf8), c.cp437) << test::printable(c.utf8);
    }
}

TEST(Utf8, DecodesWellFormedCharactersOnly) {
    using Status = DecodedCharacter::Status;
    // Incomplete means that more bytes could still finish the character, and the length counts all
    // those present. Invalid has length 1, so the caller skips one byte and tries again: after E2
    // 28 A1 the 28 is still read as a character.
    const struct {
        std::string_view input;
        Status status;
        char32_t codePoint;
        std::size_t length;
    } cases[] = {
        {"a", Status::complete, U'a', 1},
        {"\xC3\xBC", Status::complete, U'ü', 2},
        {"\xE2\x95\x94", Status::complete, U'╔', 3},
        {"\xF0\x9F\x98\x80", Status::complete, U'\U0001F600', 4},
        {"\xC3", Status::incomplete, 0, 1},
        {"\xE2\x95", Status::incomplete, 0, 2},
        {"\x80", Status::invalid, 0, 1},
        {"\xE2\x28\xA1", Status::invalid, 0, 1},
        {"\xC0\xAF", Status::invalid, 0, 1},          // overlong
        {"\xED\xA0\x80", Status::invalid, 0, 1},      // a surrogate
        {"\xF4\x90\x80\x80", Status::invalid, 0, 1},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        const DecodedCharacter d = decodeUtf8(c.input);
        EXPECT_EQ(d.status, c.status) << test::printable(c.input);
        // The code point has a meaning only for a complete character; the zeros in the other rows
        // are fillers.
        if (c.status == Status::complete) {
            EXPECT_EQ(d.codePoint, c.codePoint) << test::printable(c.input);
        }
        EXPECT_EQ(d.length, c.length) << test::printable(c.input);
    }
}

TEST(Utf8, EncodesWhatItDecodes) {
    // Covers lengths of one to four bytes, with U+07FF and U+FFFF as the last code points that fit
    // in two and three.
    for (const char32_t cp : {U'a', U'ü', U'╔', U'\U0001F600', U'\u07FF', U'\uFFFF'}) {
        const Utf8Bytes bytes = encodeUtf8(cp);
        const DecodedCharacter d = decodeUtf8(bytes.view());
        EXPECT_EQ(d.status, DecodedCharacter::Status::complete) << static_cast<unsigned>(cp);
        EXPECT_EQ(d.codePoint, cp);
        EXPECT_EQ(d.length, bytes.size);
    }
}

}  // namespace
}  // namespace schul
