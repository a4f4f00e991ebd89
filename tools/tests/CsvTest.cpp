#include <gtest/gtest.h>

#include "tools/vantor/Csv.h"

namespace vantor::tools {
namespace {

TEST(Windows1252, bytesBecomeTheirUtf8Characters) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    for (const Case& c : std::vector<Case>{
             {"Plain", "Plain"},
             {std::string(1, '\0'), std::string(1, '\0')},
             {"\x80", "\xE2\x82\xAC"},                  // euro sign
             {"\x81", "\xC2\x81"},                      // undefined: the C1 control
             {"\x8A", "\xC5\xA0"},                      // S caron
             {"\x93\x94", "\xE2\x80\x9C\xE2\x80\x9D"},  // curly quotes
             {"\x9F", "\xC5\xB8"},                      // Y diaeresis
             {"\xA0", "\xC2\xA0"},                      // no-break space
             {"Zo\xEB", "Zo\xC3\xAB"},
             {"\xFF", "\xC3\xBF"},
         }) {
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(utf8ToWindows1252(c.utf8), c.bytes);
    }
}

TEST(Windows1252, everyByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = windows1252ToUtf8(all);
    EXPECT_EQ(displayWidth(utf8), 256u);
    EXPECT_EQ(utf8ToWindows1252(utf8), all);
}

TEST(Windows1252, textWithoutAWindows1252FormIsRefused) {
    for (const char* text : {"\xC5\x81" /* L stroke */, "\xF0\x9F\x98\x80" /* emoji */,
                             "\xE2\x82" /* cut short */, "\x80" /* stray continuation */,
                             "\xC0\x80" /* overlong NUL */, "\xE0\x80\xAF" /* overlong slash */}) {
        EXPECT_EQ(utf8ToWindows1252(text), std::nullopt) << text;
    }
}

TEST(Csv, fieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(csvField(""), "");
    EXPECT_EQ(csvField("Ann Smith"), "Ann Smith");
    EXPECT_EQ(csvField("Smith, Ann"), "\"Smith, Ann\"");
    EXPECT_EQ(csvField("say \"draft\""), "\"say \"\"draft\"\"\"");
    EXPECT_EQ(csvField("two\r\nlines"), "\"two\r\nlines\"");
    EXPECT_EQ(csvField("line\nfeed"), "\"line\nfeed\"");
    EXPECT_EQ(csvRow({"1", "a,b", ""}), "1,\"a,b\",\r\n");
}

}  // namespace
}  // namespace vantor::tools
