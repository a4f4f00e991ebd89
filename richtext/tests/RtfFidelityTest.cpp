// Small files that each isolate one construct word processors write (lists
// numbered by their tables, deep groups, footnotes, merged cells, ...), with
// the text they mean. Every one is read as meant from the file and from what
// we write of it; the document survives the round trip; what a save must
// keep beyond the text is checked on both loads. RtfLibreOfficeTest reads
// our round trips of the same files with LibreOffice.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <functional>

#include "richtext/Rtf.h"
#include "richtext/rtf/RtfFormats.h"
#include "richtext/tests/RtfTestSupport.h"

namespace vantor::richtext {
namespace {

using test::describe;
using test::fidelityExpectedText;
using test::fidelityFile;
using test::fidelityNames;

// Loads the RTF into a fresh document and returns what the writer makes of it, the form other
// checks compare with the original.
QByteArray roundTrip(const QByteArray& rtf) {
    QTextDocument document;
    readRtf(rtf, document);
    return writeRtf(document);
}

// Collects the UTF-8 chunks streamPlainText hands out in order and decodes them once at the end,
// so a character split across two chunks still decodes whole.
QString streamedText(const QByteArray& rtf) {
    QByteArray out;
    streamPlainText(rtf, [&](QByteArrayView utf8) { out += utf8.toByteArray(); });
    return QString::fromUtf8(out);
}

// The paragraphs of the HTML page as lines of text.
QString htmlParagraphs(const QByteArray& rtf) {
    QByteArray out;
    streamHtml(rtf, [&](QByteArrayView utf8) { out += utf8.toByteArray(); });
    QString html = QString::fromUtf8(out);
    // Skips past the six characters of <body> so the head is not taken as text.
    html = html.mid(html.indexOf(u"<body>") + 6);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Each closing </p> becomes a line break before all tags are stripped; only &amp; is
    // unescaped, so other entities stay as written.
    html.replace(QStringLiteral("</p>"), QStringLiteral("\n")).remove(tags);
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // A page draws a bullet's own shape where the text has U+2022.
    static const QRegularExpression bullet(QStringLiteral("^[\u25E6\u25AA] "));
    QStringList lines;
    // Lines blank after trimming are dropped, and a leading white circle or small square becomes
    // U+2022 so every bullet shape compares equal to the expected text; the result ends in a
    // newline.
    for (QString line : html.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.replace(bullet, QStringLiteral("\u2022 "));
    }
    return lines.join(u'\n') + u'\n';
}

// Returns the first paragraph whose text equals text exactly; when none does, it records a
// non-fatal failure and returns an invalid block, so the test goes on.
QTextBlock blockWith(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == text)
            return block;
    }
    ADD_FAILURE() << "no paragraph " << text.toStdString();
    return {};
}

// Looks only at frames directly in the root frame, so a table nested in a cell is not found; when
// none is found it records a non-fatal failure and returns nullptr.
QTextTable* firstTable(const QTextDocument& document) {
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            return table;
    }
    ADD_FAILURE() << "no table";
    return nullptr;
}

// Each fixture is checked as plain text from the file, as streamed text, as plain text from our
// save, and as structure after reloading that save.
TEST(RtfFidelityTest, eachFixtureReadsAsMeantFromTheFileAndFromOurRoundTrip) {
    for (const QString& name : fidelityNames()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = fidelityFile(name);
        const QString expected = fidelityExpectedText(name);
        EXPECT_EQ(rtfToPlainText(original).toStdString(), expected.toStdString());
        EXPECT_EQ(streamedText(original).toStdString(), expected.toStdString());

        QTextDocument first;
        readRtf(original, first);
        const QByteArray saved = writeRtf(first);
        EXPECT_EQ(rtfToPlainText(saved).toStdString(), expected.toStdString());
        QTextDocument second;
        readRtf(saved, second);
        // describe gives a textual summary of each document, so anything lost on the second load
        // shows as a difference here.
        EXPECT_EQ(describe(second).toStdString(), describe(first).toStdString());
        // A second save of the reloaded document must match the first byte for byte, so writing is
        // stable once through our own output.
        EXPECT_EQ(writeRtf(second).toStdString(), saved.toStdString()) << "a second save differs";
    }
}

// Search, pages and the printed summary show the numbers the editor draws.
TEST(RtfFidelityTest, pagesAndTheEditorShowTheSameNumbersAsTheText) {
    for (const QString& name : fidelityNames()) {
        if (name.startsWith(u"table_"))
            continue;  // cells are not lines of text in a page
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = fidelityFile(name);
        const QString expected = fidelityExpectedText(name);
        // The HTML stream must give the expected lines too, with table fixtures left out since
        // cells are not lines.
        EXPECT_EQ(htmlParagraphs(original).toStdString(), expected.toStdString());

#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
        if (name == u"list_start_override")
            continue;  // Qt before 6.6 numbers every list from 1
#endif
        // Both the file and our round trip are walked block by block against the expected lines.
        for (const QByteArray& rtf : {original, roundTrip(original)}) {
            QTextDocument document;
            readRtf(rtf, document);
            const QStringList lines = expected.split(u'\n');
            int line = 0;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                // A block of length 1 holds only its separator, so empty paragraphs outside lists
                // take no expected line; an empty list item still does.
                if (block.length() <= 1 && !block.textList())
                    continue;
                ASSERT_LT(line, lines.size());
                const QString shown = lines[line++];
                QTextList* list = block.textList();
                // Bullet lists draw a shape, not text, so only numbered lists are checked; for an
                // item whose itemText is 3. the expected line must start with 3. and a space.
                const bool bullet =
                    list != nullptr && (list->format().style() == QTextListFormat::ListDisc ||
                                        list->format().style() == QTextListFormat::ListCircle ||
                                        list->format().style() == QTextListFormat::ListSquare);
                if (list != nullptr && !bullet) {
                    EXPECT_TRUE(shown.startsWith(list->itemText(block) + u' '))
                        << "editor draws " << list->itemText(block).toStdString() << " for "
                        << shown.toStdString();
                }
            }
        }
    }
}

// What a save must keep beyond the text, checked on the file's load and on
// the load of what we wrote of it.
TEST(RtfFidelityTest, whatASaveKeepsBeyondTheText) {
    using Check = std::function<void(const QTextDocument&, const QByteArray& saved)>;
    // Pulls the number text written before each list paragraph, the part between {\pntext and
    // \tab}, so the checks read the numbers our save spells out for each paragraph.
    const auto pntextMarkers = [](const QByteArray& saved) {
        QStringList markers;
        static const QRegularExpression pntext(
            QStringLiteral("\\{\\\\pntext ([^\\\\}]*)\\\\tab\\}"));
        for (const auto& match : pntext.globalMatch(QString::fromLatin1(saved)))
            markers << match.captured(1);
        return markers;
    };
    // Each check runs twice: on the file's load with our save of it, and on the load of that save
    // with its own save, so a property must survive a second trip as well.
    const std::vector<std::pair<const char*, Check>> checks = {
        {"page_break",
         [](const QTextDocument& document, const QByteArray&) {
             // The break before World and Last must stay on those paragraphs and not spread to
             // Next.
             for (const char* text : {"World", "Last"})
                 EXPECT_EQ(blockWith(document, text).blockFormat().pageBreakPolicy(),
                           QTextFormat::PageBreak_AlwaysBefore)
                     << text;
             EXPECT_EQ(blockWith(document, "Next").blockFormat().pageBreakPolicy(),
                       QTextFormat::PageBreak_Auto);
         }},
        {"table_merged_cells",
         [](const QTextDocument& document, const QByteArray&) {
             // The top row's first cell spans two columns and the second row's first cell two
             // rows, while its neighbour stays one row tall.
             QTextTable* table = firstTable(document);
             ASSERT_NE(table, nullptr);
             EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
             EXPECT_EQ(table->cellAt(1, 0).rowSpan(), 2);
             EXPECT_EQ(table->cellAt(1, 1).rowSpan(), 1);
         }},
        {"table_short_rows",
         [](const QTextDocument&, const QByteArray& saved) {
             // The first row definition must come before any paragraph mark, so no paragraph is
             // written ahead of the table.
             EXPECT_LT(saved.indexOf("\\trowd"), saved.indexOf("\\par")) << "a paragraph before";
             // Rows keep their own cell edges: one row with three cells ending at 2000, 4000 and
             // 6000 and another with two ending at 3000 and 6000.
             EXPECT_TRUE(saved.contains("\\cellx2000\\cellx4000\\cellx6000"));
             EXPECT_TRUE(saved.contains("\\cellx3000\\cellx6000\r\n")) << saved.toStdString();
         }},
        {"table_cell_empty_last_paragraph",
         [](const QTextDocument& document, const QByteArray&) {
             QTextTable* table = firstTable(document);
             ASSERT_NE(table, nullptr);
             const QTextTableCell cell = table->cellAt(0, 0);
             // The cell's first and last positions fall in adjacent blocks, so the empty trailing
             // paragraph is kept as the cell's second.
             EXPECT_EQ(document.findBlock(cell.lastPosition()).blockNumber() -
                           document.findBlock(cell.firstPosition()).blockNumber(),
                       1)
                 << "one, then an empty paragraph";
         }},
        {"bullet_shapes",
         [](const QTextDocument& document, const QByteArray&) {
             EXPECT_EQ(blockWith(document, "Disc").textList()->format().style(),
                       QTextListFormat::ListDisc);
             EXPECT_EQ(blockWith(document, "Circle").textList()->format().style(),
                       QTextListFormat::ListCircle);
             EXPECT_EQ(blockWith(document, "Square").textList()->format().style(),
                       QTextListFormat::ListSquare);
         }},
        {"font_families",
         [](const QTextDocument&, const QByteArray& saved) {
             // Each font table entry keeps its family, charset and name.
             for (const char* font : {"\\froman\\fcharset0 Times New Roman;",
                                      "\\fswiss\\fcharset0 Arial;", "\\ftech\\fcharset2 Symbol;"})
                 EXPECT_TRUE(saved.contains(font)) << font << "\n" << saved.toStdString();
         }},
        {"footnote_and_comment",
         [](const QTextDocument& document, const QByteArray& saved) {
             // The footnote and the annotation are written back with their marks and destinations
             // as they were.
             for (const char* kept :
                  {"{\\footnote\\pard{\\super\\chftn} See the court file.}", "{\\*\\atnid JD}",
                   "{\\*\\atnauthor J Doe}\\chatn {\\*\\annotation{\\*\\atnref 1}\\pard Check "
                   "this.}"})
                 EXPECT_TRUE(saved.contains(kept)) << kept << "\n" << saved.toStdString();
             // Two \chftn: one for the mark in the text and one inside the footnote itself.
             EXPECT_EQ(saved.count("\\chftn"), 2);
             // The mark shows, and knows its footnote.
             const QTextBlock claim = document.begin();
             bool marked = false;
             // The fragment showing 1 in the first paragraph is the footnote mark; it must be
             // superscript and carry the footnote's text in its kFootnoteText property.
             for (auto it = claim.begin(); !it.atEnd(); ++it) {
                 const QTextCharFormat format = it.fragment().charFormat();
                 if (it.fragment().text() == u"1") {
                     marked = true;
                     EXPECT_EQ(format.verticalAlignment(), QTextCharFormat::AlignSuperScript);
                     EXPECT_TRUE(format.property(rtf::kFootnoteText)
                                     .toString()
                                     .contains(u"See the court file."));
                 }
             }
             EXPECT_TRUE(marked);
         }},
        {"superscript_across_par",
         [](const QTextDocument&, const QByteArray& saved) {
             // Every \super is ended before the next paragraph mark.
             for (qsizetype at = saved.indexOf("\\super"); at >= 0;
                  at = saved.indexOf("\\super", at + 1)) {
                 // A \super with no later \par passes; otherwise a \nosupersub must come after it
                 // and before that \par.
                 const qsizetype mark = saved.indexOf("\\par", at);
                 const qsizetype end = saved.indexOf("\\nosupersub", at);
                 EXPECT_TRUE(mark < 0 || (end >= 0 && end < mark)) << saved.toStdString();
             }
         }},
        {"list_level_restarts",
         [&](const QTextDocument&, const QByteArray& saved) {
             // The second level restarts at a. after each first-level item.
             EXPECT_EQ(pntextMarkers(saved).join(u' '), u"1. a. b. 2. a.");
         }},
        {"list_multilevel_text",
         [&](const QTextDocument&, const QByteArray& saved) {
             // Second-level items carry their parent's number, as in 2.1. and 2.2.
             EXPECT_EQ(pntextMarkers(saved).join(u' '), u"1. 2. 2.1. 2.2. 3. 3.1.");
         }},
        {"list_start_override",
         [&](const QTextDocument&, const QByteArray& saved) {
             // The list starts at 5 and the list table keeps that start.
             EXPECT_EQ(pntextMarkers(saved).join(u' '), u"5. 6.");
             EXPECT_TRUE(saved.contains("\\levelstartat5"));
         }},
    };
    // Each fixture is loaded by the name its check is listed under.
    for (const auto& [name, check] : checks) {
        SCOPED_TRACE(name);
        const QByteArray original = fidelityFile(QString::fromLatin1(name));
        QTextDocument first;
        readRtf(original, first);
        const QByteArray saved = writeRtf(first);
        check(first, saved);
        QTextDocument second;
        readRtf(saved, second);
        check(second, writeRtf(second));
    }
}

}  // namespace
}  // namespace vantor::richtext
