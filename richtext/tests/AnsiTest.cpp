#include <gtest/gtest.h>

#include "richtext/Ansi.h"
#include "richtext/Rtf.h"
#include "store/Windows1252.h"

namespace vantor::richtext {
namespace {

TEST(Ansi, convertsEveryWindows1252ByteBothWays) {
    // Ordinary, Latin-1 and the 0x80-0x9F block that differs from Latin-1.
    EXPECT_EQ(fromAnsi("Caf\xE9 \x80 \x93quoted\x94 \xAC"), QString::fromUtf8("Café € “quoted” ¬"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("Café € “quoted” ¬")),
              std::string("Caf\xE9 \x80 \x93quoted\x94 \xAC"));
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString text = fromAnsi(byte);
        if (text.isEmpty() || text[0] == QChar::ReplacementCharacter)
            continue;  // undefined in the page
        EXPECT_EQ(toAnsi(text), byte) << b;
    }
}

// The windows, the tools and the notes reader read a byte alike, the five
// bytes Windows-1252 leaves undefined included.
TEST(Ansi, windowsAndNotesReadEveryHighByteAsTheStoreDoes) {
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QChar expected(store::windows1252ToUnicode(static_cast<unsigned char>(b)));
        EXPECT_EQ(fromAnsi(byte), QString(expected)) << b;
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252 x\\'" + QByteArray::number(b, 16) + "}";
        EXPECT_EQ(rtfToPlainText(rtf), QString(u'x') + expected + u'\n') << b;
    }
    EXPECT_EQ(fromAnsi("\x81\x8D\x8F\x90\x9D"),
              QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
}

TEST(Ansi, refusesCharactersWindows1252CannotHold) {
    const QString czech = QString::fromUtf8("Dvořák");
    EXPECT_FALSE(toAnsi(czech));
    EXPECT_EQ(firstUnstorableCharacter(czech), QChar(0x0159));
    EXPECT_FALSE(firstUnstorableCharacter(QStringLiteral("plain")));
}

}  // namespace
}  // namespace vantor::richtext
