/*
 * Checks the mapping between single Windows-1252 bytes and Unicode characters in both directions,
 * and whole-string conversion to and from UTF-8. The 32 bytes from 0x80 to 0x9F are checked entry
 * by entry. The rest are spot-checked as Latin-1, and all 256 bytes must survive a round trip.
 * Characters and UTF-8 input with no single-byte form must give std::nullopt.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/Windows1252.h"

namespace vantor::store {
namespace {

// The block where Windows-1252 differs from Latin-1, byte by byte: the
// printable characters and the five undefined bytes, which read as the C1
// control of the same value.
TEST(Windows1252, everyByteOfTheHighBlockHasItsCharacter) {
    const std::vector<std::pair<unsigned char, char16_t>> table{
        {0x80, u'€'}, {0x81, 0x0081}, {0x82, u'‚'}, {0x83, u'ƒ'},   {0x84, u'„'},   {0x85, u'…'},
        {0x86, u'†'}, {0x87, u'‡'},   {0x88, u'ˆ'}, {0x89, u'‰'},   {0x8A, u'Š'},   {0x8B, u'‹'},
        {0x8C, u'Œ'}, {0x8D, 0x008D}, {0x8E, u'Ž'}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, u'‘'},
        {0x92, u'’'}, {0x93, u'“'},   {0x94, u'”'}, {0x95, u'•'},   {0x96, u'–'},   {0x97, u'—'},
        {0x98, u'˜'}, {0x99, u'™'},   {0x9A, u'š'}, {0x9B, u'›'},   {0x9C, u'œ'},   {0x9D, 0x009D},
        {0x9E, u'ž'}, {0x9F, u'Ÿ'},
    };
    // 0x80 through 0x9F is 32 bytes, so a missing or extra row fails here before the loop checks
    // anything.
    ASSERT_EQ(table.size(), 32u);
    for (const auto& [byte, character] : table) {
        EXPECT_EQ(windows1252ToUnicode(byte), character) << int(byte);
        // The reverse direction is checked as well, so an undefined byte such as 0x81 must also
        // come back from its C1 control code.
        EXPECT_EQ(unicodeToWindows1252(character), byte) << int(byte);
    }
}

TEST(Windows1252, theRestIsLatin1AndEveryByteComesBack) {
    EXPECT_EQ(windows1252ToUnicode(0x00), u'\0');
    EXPECT_EQ(windows1252ToUnicode('A'), u'A');
    EXPECT_EQ(windows1252ToUnicode(0xA0), 0x00A0);
    EXPECT_EQ(windows1252ToUnicode(0xFC), u'ü');
    EXPECT_EQ(windows1252ToUnicode(0xFF), u'ÿ');
    // Each of the 256 byte values, the undefined ones included, must come back unchanged after
    // going to Unicode and back.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(unicodeToWindows1252(windows1252ToUnicode(byte)), byte) << b;
    }
}

TEST(Windows1252, charactersWithoutAFormAreRefused) {
    // U+0100 is just past the end of Latin-1 at U+00FF, and none of these code points is in the
    // table, so each must be refused rather than turned into some other byte.
    for (const char32_t c : {U'\u0141', U'\u20AD', U'\uFFFD', U'\U0001F600', U'\u0100'})
        EXPECT_EQ(unicodeToWindows1252(c), std::nullopt) << unsigned(c);
}

TEST(Windows1252, utf8BothWays) {
    EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x92\x96\x80\x85\x81"),
              "Caf\xC3\xA9 \xE2\x80\x99\xE2\x80\x93\xE2\x82\xAC\xE2\x80\xA6\xC2\x81");
    EXPECT_EQ(utf8ToWindows1252("Caf\xC3\xA9 \xE2\x80\x99\xE2\x80\x93\xE2\x82\xAC"),
              "Caf\xE9 \x92\x96\x80");
    // The first four are not valid UTF-8 and the last two are valid but have no Windows-1252 byte.
    // Either way the whole string is refused, so no character is dropped or replaced.
    for (const char* bad : {"\xC0\x80" /* overlong NUL */, "\xE0\x81\x81" /* overlong */,
                            "\xE2\x82" /* cut short */, "\x80" /* stray continuation */,
                            "\xC5\x81" /* L stroke */, "\xF0\x9F\x98\x80" /* emoji */}) {
        EXPECT_EQ(utf8ToWindows1252(bad), std::nullopt) << bad;
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // All 256 bytes in one string, NUL included, must survive the trip through UTF-8.
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
}

}  // namespace
}  // namespace vantor::store
