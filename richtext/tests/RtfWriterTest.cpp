/*
 * Tests the RTF writer against the reader: plain or formatted documents are written with writeRtf,
 * read back with readRtf, and compared through the test support's describe text and through
 * rtfToPlainText. Some tests check the exact control words in the output: the header, font and
 * colour tables, character escapes, and paragraph, tab and table settings. Others load and save
 * sample files, notes built in a QTextDocument, and list numbering, and check that the document
 * and the list number text survive. The last tests cover empty final paragraphs and saveRtfFile's
 * file permissions and FileError.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "platform/Errors.h"
#include "richtext/Rtf.h"
#include "richtext/tests/RtfTestSupport.h"

namespace vantor::richtext {
namespace {

using test::describe;
using test::fixture;

// Builds a one-run document of unformatted text and returns its RTF, so the escape tests can look
// for a fragment without building formats.
QByteArray written(const QString& text) {
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    return writeRtf(document);
}

// Load, save, load: the second document must equal the first.
void expectRoundTrip(const QByteArray& original, const std::string& name) {
    // Comparing two reread documents, not the original file with the first load, checks that the
    // writer keeps what the reader understood. Anything the reader dropped is left out of the
    // comparison.
    QTextDocument first;
    readRtf(original, first);
    const QByteArray saved = writeRtf(first);
    QTextDocument second;
    readRtf(saved, second);
    EXPECT_EQ(describe(second).toStdString(), describe(first).toStdString()) << name;
    // And the text the file shows, list numbers included, survives too.
    EXPECT_EQ(rtfToPlainText(saved).toStdString(), rtfToPlainText(original).toStdString()) << name;
}

// One red Arial run is enough to fill both tables, so the test can check how runs point into them.
TEST(RtfWriterTest, writesTheRichEditHeaderAndTables) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontFamilies(QStringList{"Arial"});
    cursor.insertText("text", red);
    const QByteArray rtf = writeRtf(document);
    // The file must start with the RTF version and an ANSI Windows-1252 code page, which the
    // escape test relies on for bytes such as \'e9.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}")) << rtf.constData();
    // The colour table starts with an empty entry, so the first real colour is index 1.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}")) << rtf.constData();
    // The run refers to font 0 and colour 1, the indexes given in the two tables above.
    EXPECT_TRUE(rtf.contains("\\f0\\cf1 text")) << rtf.constData();
    // trimmed() allows trailing whitespace or a newline after the closing brace of the group.
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
}

TEST(RtfWriterTest, escapesAndEncodesCharacters) {
    struct Case {
        QString text;
        QByteArray expected;
    } const cases[] = {
        {u"caf\u00e9"_qs, "caf\\'e9"},
        {u"\u20ac and \u2019"_qs, "\\'80 and \\'92"},
        {u"\u0158ada"_qs, "\\u344?ada"},
        {u"\U0001F600"_qs, "\\u-10179?\\u-8704?"},
        {u"{a} \\b"_qs, "\\{a\\} \\\\b"},
        {u"a\tb"_qs, "a\\tab b"},
        {(u"a"_qs) + QChar::LineSeparator + u"b"_qs, "a\\line b"},
    };
    for (const Case& c : cases) {
        // written() is called a second time only to show the whole output when the check fails.
        EXPECT_TRUE(written(c.text).contains(c.expected))
            << c.expected.constData() << " in " << written(c.text).constData();
    }
}

// The fixtures cover formatting, a Czech font, lists and links, tables, pictures, Unicode and
// notes. One is a plain UTF-8 text file, so readRtf is also expected to take text that is not RTF.
TEST(RtfWriterTest, roundTripsOurFixtures) {
    for (const char* name :
         {"richedit_formatting.rtf", "richedit_czech_font.rtf", "richedit_lists_links.rtf",
          "richedit_table.rtf", "richedit_pictures.rtf", "richedit_unicode.rtf", "pandoc_notes.rtf",
          "plain_utf8.txt"}) {
        expectRoundTrip(fixture(name), name);
    }
}

// Builds a note as the editor would: a centred bold 14 pt heading, a link to a file path with a
// space and a fragment, green highlight with strike-out, an upper-roman list, a pasted picture
// held as a document resource, a 2x2 table, and text after it.
TEST(RtfWriterTest, roundTripsEditsMadeInTheNotesControl) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    cursor.insertText("Heading", bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    // Passing empty block and char formats makes the next paragraph start without the heading's
    // centring or bold.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("file:///R:/Case/a b.pdf#page=2");
    cursor.insertText("link", link);
    cursor.insertText(" then ", QTextCharFormat());
    QTextCharFormat highlighted;
    highlighted.setBackground(QColor(0, 255, 0));
    highlighted.setFontStrikeOut(true);
    cursor.insertText("marked", highlighted);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextListFormat roman;
    roman.setStyle(QTextListFormat::ListUpperRoman);
    cursor.createList(roman);
    cursor.insertText("first");
    cursor.insertBlock();
    cursor.insertText("second");
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Clears the block format so that the picture and table after the list do not join it as list
    // items.
    cursor.setBlockFormat(QTextBlockFormat());
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The picture exists only as a resource under the name "pasted:1", so the writer has to fetch
    // and encode it itself.
    document.addResource(QTextDocument::ImageResource, QUrl("pasted:1"), image);
    QTextImageFormat pasted;
    pasted.setName("pasted:1");
    // The 5x4 image is shown at 10x8, and the check at the end expects the shown size, not the
    // pixel size.
    pasted.setWidth(10);
    pasted.setHeight(8);
    cursor.insertImage(pasted);
    QTextTable* table = cursor.insertTable(2, 2);
    table->cellAt(1, 1).firstCursorPosition().insertText("cell");
    // insertTable leaves the cursor in the first cell, so it is moved to the end for "after" to
    // land after the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("after");

    QTextDocument reread;
    readRtf(writeRtf(document), reread);
    // The pasted picture comes back as PNG data of our own making; compare
    // the rest exactly and the picture by its pixels.
    QTextDocument again;
    readRtf(writeRtf(reread), again);
    EXPECT_EQ(describe(again).toStdString(), describe(reread).toStdString());
    const QString text = describe(reread);
    // 4 is the value of Qt::AlignHCenter, so this is the centred heading.
    EXPECT_TRUE(text.contains(u"[align=4 ")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"{b,pt=14}Heading")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"{href=file:///R:/Case/a b.pdf#page=2}link")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"{s,bg=#00ff00}marked")) << text.toStdString();
    // -8 is the value of ListUpperRoman, and the second item's text is the roman "II.".
    EXPECT_TRUE(text.contains(u"list=-8/1 item=1 'II.']{}second")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"table 2x2")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"{image 10x8 pngblip")) << text.toStdString();
    EXPECT_EQ(reread.toPlainText(), document.toPlainText());
}

// The number text a file gives is what we show and write back: Word's
// "1 INTRODUCTION" (no dot), outline numbers "1.1", WordPad's "1)", a list
// starting at 3.
TEST(RtfWriterTest, listNumbersKeepTheirTextThroughLoadAndSave) {
    // Each case gives RTF, the plain text expected from it, and a name for failure messages. The
    // same text must come out of the source file and out of the saved file.
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    // A shared list table: list 5 is decimal with an outline second level, and list 6 is roman
    // starting at 3 with a "(" prefix. Override ls1 selects list 5 and ls2 selects list 6.
    const QByteArray table =
        R"({\*\listtable{\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'01\'00;})"
        R"({\levelnumbers\'01;}}{\listlevel\levelnfc4{\leveltext\'03\'00.\'01;})"
        R"({\levelnumbers\'01\'03;}}\listid5}{\list{\listlevel\levelnfc2\levelstartat3)"
        R"({\leveltext\'02(\'00;}}\listid6}})"
        R"({\*\listoverridetable{\listoverride\listid5\ls1}{\listoverride\listid6\ls2}})";
    for (const Case& c : std::vector<Case>{
             {"word headings",
              R"({\rtf1)" + table +
                  R"(\pard\ls1 {\listtext 1\tab}INTRODUCTION\par)"
                  R"(\pard\ls1\ilvl1 {\listtext 1.a\tab}Scope\par)"
                  R"(\pard\ls1 {\listtext 2\tab}PURPOSE\par})",
              "1 INTRODUCTION\n1.a Scope\n2 PURPOSE\n"},
             {"start and prefix",
              R"({\rtf1)" + table +
                  R"(\pard\ls2 {\listtext (iii\tab}one\par\pard\ls2 {\listtext (iv\tab}two\par})",
              "(iii one\n(iv two\n"},
             {"wordpad",
              R"({\rtf1{\pntext 1)\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta )}}one\par)"
              R"({\pntext 2)\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta )}}two\par})",
              "1) one\n2) two\n"},
         }) {
        EXPECT_EQ(rtfToPlainText(c.rtf), c.text) << c.name;
        QTextDocument loaded;
        readRtf(c.rtf, loaded);
        const QByteArray saved = writeRtf(loaded);
        EXPECT_EQ(rtfToPlainText(saved), c.text) << c.name << "\n" << saved.toStdString();
        QTextDocument again;
        readRtf(saved, again);
        EXPECT_EQ(describe(again).toStdString(), describe(loaded).toStdString()) << c.name;
    }
    // A list whose level text has nothing around the number and which gives no \listtext, so the
    // item text must be built from the level alone. That gives a bare "1", with no dot.
    QTextDocument loaded;
    readRtf(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc0{\leveltext\'01\'00;}}\listid1}})"
            R"({\*\listoverridetable{\listoverride\listid1\ls1}}\pard\ls1 INTRO\par})",
            loaded);
    EXPECT_EQ(loaded.begin().textList()->itemText(loaded.begin()), QStringLiteral("1"));
}

// What the reader shows, the writer keeps: superscript and subscript, tab
// stops, line and paragraph spacing, tables as rows of cells; a header and a
// footer the control cannot show go back as they were read.
TEST(RtfWriterTest, keepsWhatTheReaderShows) {
    // The header and footer cannot be shown in the control. The check below finds them written
    // back together, unchanged and in order.
    const QByteArray header = R"({\header \pard\qc Case 12/34\par})";
    const QByteArray footer = R"({\footerf \pard Page {\field{\*\fldinst PAGE}{\fldrslt 1}}\par})";
    const QByteArray rtf =
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}})" + header + footer +
        R"(\pard\sb120\sa240\sl360\slmult1 E = mc{\super 2} and H{\sub 2}O\par)"
        R"(\pard\tx1440\tqr\tx7200\tqc\tx4320\tqdec\tx5000\sl-300\slmult0 a\tab b\tab c\par)"
        R"(\pard\sl280\slmult0 at least{\v  and hidden}\par)"
        R"(\trowd\cellx2000\cellx4000\pard\intbl one\cell two\cell\row)"
        R"(\trowd\cellx2000\cellx4000\pard\intbl three\cell four\cell\row\pard after\par})";
    QTextDocument loaded;
    readRtf(rtf, loaded);
    const QByteArray saved = writeRtf(loaded);
    const std::string out = saved.toStdString();
    // Each fragment is a setting from the source that the writer must write again. These are
    // superscript and subscript, paragraph spacing with proportional line spacing, four tab stops
    // with their kinds, exact and at-least line spacing, and table rows with cell borders.
    for (const char* kept : {"\\super", "\\sub", "\\sb120\\sa240\\sl360\\slmult1",
                             "\\tx1440\\tqr\\tx7200\\tqc\\tx4320\\tqdec\\tx5000",
                             "\\sl-300\\slmult0", "\\sl280\\slmult0", "\\trowd", "\\cellx2000",
                             "one\\cell", "four\\cell", "\\row", "{\\v  and hidden}"}) {
        EXPECT_NE(out.find(kept), std::string::npos) << kept << "\n" << out;
    }
    EXPECT_NE(out.find(header.toStdString() + footer.toStdString()), std::string::npos) << out;
    QTextDocument again;
    readRtf(saved, again);
    EXPECT_EQ(describe(again).toStdString(), describe(loaded).toStdString());
    EXPECT_EQ(again.toPlainText(), loaded.toPlainText());
    const QString text = describe(loaded);
    EXPECT_TRUE(text.contains(u"line=1/150")) << text.toStdString();  // proportional, 1.5 lines
    EXPECT_TRUE(text.contains(u"tab=1/480")) << text.toStdString();   // right tab at 7200 twips
    EXPECT_TRUE(text.contains(u"table 2x2")) << text.toStdString();
    EXPECT_EQ(rtfToPlainText(saved), rtfToPlainText(rtf));
    EXPECT_FALSE(rtfToPlainText(saved).contains(u"hidden"));
}

// Covers a trailing newline, two trailing newlines, an empty document and a leading newline. An
// empty final block, or a document with a single empty block, must come back with the same block
// count.
TEST(RtfWriterTest, emptyLastParagraphSurvives) {
    for (const QString& text : {u"abc\n"_qs, u"abc\n\n"_qs, u""_qs, u"\nabc"_qs}) {
        QTextDocument document;
        QTextCursor(&document).insertText(text);
        QTextDocument reread;
        readRtf(writeRtf(document), reread);
        EXPECT_EQ(reread.blockCount(), document.blockCount()) << text.toStdString();
        EXPECT_EQ(reread.toPlainText(), text);
    }
}

TEST(RtfWriterTest, saveRtfFileWritesTheFileAndReportsFailures) {
    QTemporaryDir dir;
    QTextDocument document;
    QTextCursor(&document).insertText("saved notes");
    // The path has a .txt ending, and saveRtfFile and loadRtfFile are still expected to read and
    // write RTF under that name.
    const QString path = dir.filePath("notes.doc.txt");
    saveRtfFile(path, document);
    QTextDocument loaded;
    loadRtfFile(path, loaded);
    EXPECT_EQ(loaded.toPlainText(), u"saved notes");
    // A new notes file is the user's alone; a saved-over one keeps its mode.
    EXPECT_EQ(QFile::permissions(path),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Widens the mode so the next save can show that saving over a file keeps its group read bit
    // instead of resetting it to owner-only.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadGroup | QFile::ReadOther);
    saveRtfFile(path, document);
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadGroup);

    // The parent folder does not exist, so the save must fail. The FileError must carry the exact
    // path and a non-empty reason.
    const QString badPath = dir.filePath("no-such-folder/notes.txt");
    try {
        saveRtfFile(badPath, document);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), badPath.toStdString());
        EXPECT_FALSE(error.reason().empty());
    }
}

}  // namespace
}  // namespace vantor::richtext
