#include "richtext/Ansi.h"

#include <gtest/gtest.h>

namespace vantor::richtext {
namespace {

TEST(Ansi, convertsEveryWindows1252ByteBothWays) {
    // Ordinary, Latin-1 and the 0x80-0x9F block that differs from Latin-1.
    EXPECT_EQ(fromAnsi("Caf\xE9 \x80 \x93quoted\x94 \xAC"), QString::fromUtf8("Café € “quoted” ¬"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("Café € “quoted” ¬")), std::string("Caf\xE9 \x80 \x93quoted\x94 \xAC"));
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString text = fromAnsi(byte);
        if (text.isEmpty() || text[0] == QChar::ReplacementCharacter) continue;  // undefined in the page
        EXPECT_EQ(toAnsi(text), byte) << b;
    }
}

TEST(Ansi, refusesCharactersWindows1252CannotHold) {
    const QString czech = QString::fromUtf8("Dvořák");
    EXPECT_FALSE(toAnsi(czech));
    EXPECT_EQ(firstUnstorableCharacter(czech), QChar(0x0159));
    EXPECT_FALSE(firstUnstorableCharacter(QStringLiteral("plain")));
}

}  // namespace
}  // namespace vantor::richtext
