// The shared samples written by WordPad, Word, LibreOffice, TextEdit and
// others: our text must agree with LibreOffice's reading (letters and digits
// compared) on at least 95% of them, and every one must load, save and load
// to the same document with exactly the same text.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include "richtext/Rtf.h"
#include "richtext/tests/RtfTestSupport.h"

namespace vantor::richtext {
namespace {

using test::describe;
using test::lettersAndDigits;
using test::samplesFolder;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList sampleFiles(const QString& folder) {
    return QDir(folder + "/files").entryList({"*.rtf"}, QDir::Files, QDir::Name);
}

TEST(RtfSamplesTest, textAgreesWithLibreOfficeOnNearlyAllSamples) {
    const QString folder = samplesFolder();
    VANTOR_REQUIRE_RTF_SAMPLES(folder);
    int compared = 0;
    int agreeing = 0;
    for (const QString& name : sampleFiles(folder)) {
        const QString expectedPath = folder + "/expected-text/" + name.chopped(4) + ".txt";
        if (!QFile::exists(expectedPath))
            continue;  // the damaged sample has none
        ++compared;
        const QString expected = lettersAndDigits(QString::fromUtf8(readAll(expectedPath)));
        const QString ours = lettersAndDigits(rtfToPlainText(readAll(folder + "/files/" + name)));
        if (ours == expected) {
            ++agreeing;
        } else {
            qsizetype at = 0;
            while (at < ours.size() && at < expected.size() && ours[at] == expected[at])
                ++at;
            ADD_FAILURE() << "differs: " << name.toStdString() << " at " << at << ": ours '"
                          << ours.mid(at, 40).toStdString() << "', LibreOffice '"
                          << expected.mid(at, 40).toStdString() << "'";
        }
    }
    ASSERT_GT(compared, 0);
    std::printf("agreement: %d of %d samples\n", agreeing, compared);
    EXPECT_GE(agreeing * 100, compared * 95);
}

TEST(RtfSamplesTest, everySampleLoadsAndRoundTrips) {
    const QString folder = samplesFolder();
    VANTOR_REQUIRE_RTF_SAMPLES(folder);
    for (const QString& name : sampleFiles(folder)) {
        const QByteArray original = readAll(folder + "/files/" + name);
        QTextDocument first;
        readRtf(original, first);
        const QByteArray saved = writeRtf(first);
        QTextDocument second;
        readRtf(saved, second);
        EXPECT_EQ(describe(second).toStdString(), describe(first).toStdString())
            << name.toStdString();
        EXPECT_EQ(second.toPlainText().toStdString(), first.toPlainText().toStdString())
            << name.toStdString();
    }
}

}  // namespace
}  // namespace vantor::richtext
