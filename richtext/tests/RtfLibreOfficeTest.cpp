// What we write must open in LibreOffice as it looked here: every shared
// sample is loaded, saved by our writer and converted to text by a headless
// LibreOffice; its text must agree with LibreOffice's reading of the
// original (the samples' expected text) on at least 95% of the words, and a
// numbered list must come back numbered; each small fixture of one construct
// must read as it means. Skipped when LibreOffice is absent.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include "richtext/Rtf.h"
#include "richtext/tests/RtfTestSupport.h"

namespace vantor::richtext {
namespace {

using test::samplesFolder;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList words(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// 2 * (longest common subsequence of words) / (words in both): 1 when equal.
double agreement(const QStringList& a, const QStringList& b) {
    if (a.isEmpty() && b.isEmpty())
        return 1.0;
    std::vector<int> previous(b.size() + 1, 0);
    std::vector<int> current(b.size() + 1, 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            current[j] =
                a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        }
        std::swap(previous, current);
    }
    return 2.0 * previous[b.size()] / double(a.size() + b.size());
}

class LibreOffice {
public:
    LibreOffice() : program_(QStandardPaths::findExecutable(QStringLiteral("soffice"))) {}
    bool present() const { return !program_.isEmpty(); }

    // Converts every .rtf of `folder` to UTF-8 text (or HTML) beside it, in one run.
    bool toText(const QString& folder, bool html = false) {
        QStringList arguments{
            QStringLiteral("-env:UserInstallation=file://") + profile_.path(),
            QStringLiteral("--headless"),
            QStringLiteral("--convert-to"),
            html ? QStringLiteral("html") : QStringLiteral("txt:Text (encoded):UTF8"),
            QStringLiteral("--outdir"),
            folder};
        for (const QString& name : QDir(folder).entryList({"*.rtf"}, QDir::Files))
            arguments << folder + u'/' + name;
        QProcess process;
        process.start(program_, arguments);
        return process.waitForFinished(300000) && process.exitCode() == 0;
    }

private:
    QString program_;
    QTemporaryDir profile_;
};

QString textOf(const QString& path) {
    QString text = QString::fromUtf8(readAll(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

TEST(RtfLibreOfficeTest, readsWhatWeWriteAsItReadsTheOriginal) {
    LibreOffice office;
    if (!office.present())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; install libreoffice-writer-nogui";
    const QString samples = samplesFolder();
    VANTOR_REQUIRE_RTF_SAMPLES(samples);
    QTemporaryDir out;
    QStringList names;
    for (const QString& name :
         QDir(samples + "/files").entryList({"*.rtf"}, QDir::Files, QDir::Name)) {
        if (!QFile::exists(samples + "/expected-text/" + name.chopped(4) + ".txt"))
            continue;  // the damaged sample has no reference
        QTextDocument document;
        readRtf(readAll(samples + "/files/" + name), document);
        QFile saved(out.filePath(name));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write(writeRtf(document));
        names << name;
    }
    ASSERT_FALSE(names.isEmpty());
    ASSERT_TRUE(office.toText(out.path()));
    for (const QString& name : names) {
        const QString base = name.chopped(4) + ".txt";
        const QStringList expected = words(textOf(samples + "/expected-text/" + base));
        const QStringList ours = words(textOf(out.filePath(base)));
        const double score = agreement(expected, ours);
        std::printf("%.3f %s\n", score, qPrintable(name));
        EXPECT_GE(score, 0.95) << name.toStdString();
    }
}

// Lists of each kind come back from LibreOffice numbered as shown here, and
// a number text the file gave ("1" without a dot) is kept.
TEST(RtfLibreOfficeTest, listsComeBackNumberedOfTheSameKind) {
    LibreOffice office;
    if (!office.present())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; install libreoffice-writer-nogui";
    QTextDocument document;
    QTextCursor cursor(&document);
    auto addList = [&](QTextListFormat::Style style, const QStringList& items) {
        QTextListFormat format;
        format.setStyle(style);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0) {
                cursor.insertBlock();
            } else {
                if (!document.isEmpty())
                    cursor.insertBlock(QTextBlockFormat());
                cursor.createList(format);
            }
            cursor.insertText(items[i]);
        }
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(QStringLiteral("Between"));
    };
    addList(QTextListFormat::ListDecimal, {"One", "Two"});
    addList(QTextListFormat::ListLowerAlpha, {"Alpha", "Beta"});
    addList(QTextListFormat::ListUpperRoman, {"First", "Second"});
    addList(QTextListFormat::ListDisc, {"Dot"});
    QTemporaryDir out;
    QFile saved(out.filePath("lists.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(writeRtf(document));
    saved.close();
    ASSERT_TRUE(office.toText(out.path()));
    const QStringList lines = textOf(out.filePath("lists.txt")).split(u'\n');
    for (const char* line :
         {"1. One", "2. Two", "a. Alpha", "b. Beta", "I. First", "II. Second", "\u2022 Dot"}) {
        bool found = false;
        for (const QString& got : lines)
            found = found || got.simplified() == QString::fromUtf8(line);
        EXPECT_TRUE(found) << line << "\n" << lines.join(u'\n').toStdString();
    }
}

// The normalised meaning of a text: cells on lines of their own, spaces
// and empty lines left out, a symbol font's characters as their bytes and
// any bullet as U+2022.
QStringList meaning(const QString& text) {
    static const QRegularExpression bullet(QStringLiteral("^[\\x{2022}\\x{25E6}\\x{25AA}] "));
    QStringList lines;
    for (QString line : QString(text).replace(u'\t', u'\n').split(u'\n')) {
        for (QChar& c : line) {
            if (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF)
                c = QChar(c.unicode() - 0xF000);
        }
        line = line.simplified().replace(bullet, QStringLiteral("\u2022 "));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QStringList linesOf(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.simplified();
    return lines;
}

// How much of each structure LibreOffice builds: paragraphs, rows, cells,
// merged cells, page breaks.
QString structureOf(const QString& html) {
    QStringList counts;
    for (const char* mark :
         {"<p", "<tr", "<td", "colspan=", "rowspan=", "page-break-before: always", "<br"})
        counts << QStringLiteral("%1 %2")
                      .arg(QLatin1StringView(mark))
                      .arg(html.count(QLatin1StringView(mark)));
    return counts.join(u", ");
}

// Each construct a save must keep reads in LibreOffice, from what we wrote,
// as the fixture means and as LibreOffice reads the file itself, with the
// same tables, merged cells and page breaks. Two fixtures LibreOffice
// misreads in the original (old-style outline numbering, superscript left
// on across a paragraph mark) are held to their meaning alone.
TEST(RtfLibreOfficeTest, readsOurRoundTripOfEachFixtureAsMeant) {
    LibreOffice office;
    if (!office.present())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; install libreoffice-writer-nogui";
    const QStringList names = test::fidelityNames();
    QTemporaryDir text;
    QTemporaryDir html;
    for (const QString& name : names) {
        const QByteArray original = test::fidelityFile(name);
        QTextDocument document;
        readRtf(original, document);
        const QByteArray ours = writeRtf(document);
        for (const QTemporaryDir* dir : {&text, &html}) {
            QFile file(dir->filePath("orig_" + name + ".rtf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
            QFile saved(dir->filePath("ours_" + name + ".rtf"));
            ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
            saved.write(ours);
        }
    }
    ASSERT_TRUE(office.toText(text.path()));
    ASSERT_TRUE(office.toText(html.path(), true));
    const QStringList misreadOriginals = {"pn_outline_levels", "superscript_across_par"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString ours = textOf(text.filePath("ours_" + name + ".txt"));
        const QString theirs = textOf(text.filePath("orig_" + name + ".txt"));
        EXPECT_EQ(meaning(ours).join(u'\n').toStdString(),
                  meaning(test::fidelityExpectedText(name)).join(u'\n').toStdString());
        if (misreadOriginals.contains(name))
            continue;
        EXPECT_EQ(linesOf(ours).join(u'\n').toStdString(),
                  linesOf(theirs).join(u'\n').toStdString());
        EXPECT_EQ(structureOf(textOf(html.filePath("ours_" + name + ".html"))).toStdString(),
                  structureOf(textOf(html.filePath("orig_" + name + ".html"))).toStdString());
    }
}

// A table we write is a table to LibreOffice: rows of cells, not paragraphs.
TEST(RtfLibreOfficeTest, tablesComeBackAsTables) {
    LibreOffice office;
    if (!office.present())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; install libreoffice-writer-nogui";
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Before"));
    QTextTable* table = cursor.insertTable(2, 3);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(
                QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("After"));
    QTemporaryDir out;
    QFile saved(out.filePath("table.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(writeRtf(document));
    saved.close();
    ASSERT_TRUE(office.toText(out.path(), true));
    const QString html = textOf(out.filePath("table.html"));
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1) << html.toStdString();
    EXPECT_EQ(html.count(QRegularExpression(QStringLiteral("<tr[ >]"))), 2) << html.toStdString();
    EXPECT_EQ(html.count(QRegularExpression(QStringLiteral("<td[ >]"))), 6) << html.toStdString();
    for (const char* cell : {"r0c0", "r0c2", "r1c1"})
        EXPECT_TRUE(html.contains(QLatin1StringView(cell))) << cell;
}

}  // namespace
}  // namespace vantor::richtext
