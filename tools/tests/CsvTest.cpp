/*
 * Tests the text helpers of the vantor tool: display width counted in characters, and CSV fields
 * quoted only when a comma, quote or line break makes it needed.
 */
#include <gtest/gtest.h>

#include "tools/vantor/Csv.h"

namespace vantor::tools {
namespace {

// One column per character, whatever its UTF-8 length.
TEST(Terminal, displayWidthCountsCharactersNotBytes) {
    std::string all;
    // All 256 byte values; each must come out of windows1252ToUtf8 as exactly one character,
    // whatever its UTF-8 length.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(displayWidth(windows1252ToUtf8(all)), 256u);
    // Nine bytes that form six characters.
    EXPECT_EQ(displayWidth("Caf\xC3\xA9 \xE2\x82\xAC"), 6u);
}

TEST(Csv, fieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(csvField(""), "");
    EXPECT_EQ(csvField("Ann Smith"), "Ann Smith");
    // A comma, a quote, a CR or a LF each forces quotes; an inner quote is doubled.
    EXPECT_EQ(csvField("Smith, Ann"), "\"Smith, Ann\"");
    EXPECT_EQ(csvField("say \"draft\""), "\"say \"\"draft\"\"\"");
    EXPECT_EQ(csvField("two\r\nlines"), "\"two\r\nlines\"");
    EXPECT_EQ(csvField("line\nfeed"), "\"line\nfeed\"");
    // A row ends in CRLF; an empty last field leaves a trailing comma.
    EXPECT_EQ(csvRow({"1", "a,b", ""}), "1,\"a,b\",\r\n");
}

}  // namespace
}  // namespace vantor::tools
