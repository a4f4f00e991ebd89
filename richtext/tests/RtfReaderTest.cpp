/*
 * Tests the RTF reader through its two entry points: rtfToPlainText, whose output ends every
 * paragraph with a newline, and readRtf, which fills a QTextDocument whose blocks, fragments,
 * lists, tables and images are then inspected. Small helpers walk the document and return the
 * first block or fragment containing a given text, so assertions name content rather than
 * positions. Table-driven cases map an RTF string to its expected UTF-8 text, while fixture files
 * loaded through the support helpers cover the output of real writing programs. Broken input is
 * also timed, and loadRtfFile is checked for the error it throws on a missing path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include "platform/Errors.h"
#include "richtext/Rtf.h"
#include "richtext/rtf/RtfFormats.h"
#include "richtext/tests/RtfTestSupport.h"

namespace vantor::richtext {
namespace {

using test::fixture;

// QByteArray(const char*) copies up to the first NUL, so a case string ends there.
QString textOf(const char* rtf) {
    return rtfToPlainText(QByteArray(rtf));
}

// Walks every block in document order, table cell blocks included, and collects each fragment. A
// run of text with one character format is one fragment, so a word whose format changes mid-way
// spans two.
std::vector<QTextFragment> fragments(const QTextDocument& document) {
    std::vector<QTextFragment> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.push_back(it.fragment());
    }
    return out;
}

// The first fragment containing the text wins, so the probe must not also occur earlier with
// another format; for example " and " must not appear inside a preceding fragment.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    for (const QTextFragment& fragment : fragments(document)) {
        if (fragment.text().contains(text))
            return fragment.charFormat();
    }
    // A non-fatal failure keeps the test running; the default format returned then fails the
    // caller's own expectations too, which shows what was looked for.
    ADD_FAILURE() << "no fragment with " << text.toStdString();
    return {};
}

// As with formatOf, the first matching block wins, and on no match an invalid block is returned
// after a non-fatal failure.
QTextBlock blockWith(const QTextDocument& document, const QString& text) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    ADD_FAILURE() << "no block with " << text.toStdString();
    return {};
}

// One table-driven case: name labels the failure message, rtf is the input and text is the whole
// expected plain text, trailing newline included.
struct TextCase {
    const char* name;
    const char* rtf;
    const char* text;  // UTF-8
};

// How bytes become characters: code pages, \uN and its fallback, special
// words and the destinations whose text is not the document's.
TEST(RtfReaderTest, decodesTextAsTheWritingProgramMeantIt) {
    // Each expected text ends in "\n" because the plain-text form closes every paragraph with a
    // newline, even the last one without \par. In binary_data_is_skipped, "\bin3 " is followed by
    // the three bytes '{', '}' and '\', which are skipped as data, leaving "a" and "b". In
    // mangled_generator the '*' lacks its backslash, so it is plain text and the group is not
    // ignorable.
    const TextCase cases[] = {
        {"ansi_hex", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80\'96})", "café €–\n"},
        {"ansicpg1251", R"({\rtf1\ansi\ansicpg1251 \'c4\'e5\'eb\'ee})", "Дело\n"},
        {"font_charset_wins_over_ansicpg",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset238 A;}{\f1\fcharset0 B;}}\f0 \'f8\'9e\f1 \'f8})",
         "řžø\n"},
        {"font_cpg", R"({\rtf1\ansi{\fonttbl{\f0\cpg1253 G;}}\f0 \'e1})", "α\n"},
        {"shift_jis_pairs",
         R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 M;}}\f0 \'93\'fa\'96\'7b})", "日本\n"},
        {"unicode_with_fallback", R"({\rtf1\uc1 \u345?\u-10179?\u-8704? x})", "ř😀 x\n"},
        {"uc0_has_no_fallback", R"({\rtf1\uc0\u345\u269  x})", "řč x\n"},
        {"uc2_skips_two_hex", R"({\rtf1\uc2\u8364\'80\'80 euro})", "€ euro\n"},
        {"uc_is_group_scoped", R"({\rtf1{\uc2 \u269xx}\u269y z})", "čč z\n"},
        {"upr_reads_the_unicode_half", R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})", "uni\n"},
        {"ignorable_destinations", R"({\rtf1{\*\shpinst hidden}{\*\unknown x}shown})", "shown\n"},
        {"header_tables_are_not_text",
         R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}{\info{\title T}}body})",
         "body\n"},
        {"special_words",
         R"({\rtf1 a\emdash b\endash c\lquote d\rquote \ldblquote e\rdblquote\~f\bullet\tab g\line h})",
         "a—b–c‘d’“e”\u00a0f•\tg\nh\n"},
        {"escaped_symbols", R"({\rtf1 \{braces\} and \\backslash})", "{braces} and \\backslash\n"},
        {"binary_data_is_skipped", "{\\rtf1 a\\bin3 {}\\b}", "ab\n"},
        {"paragraphs", R"({\rtf1 one\par two\par\par three})", "one\ntwo\n\nthree\n"},
        {"hidden_text", R"({\rtf1 shown{\v hidden} too})", "shown too\n"},
        {"field_shows_its_result",
         R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x.org"}{\fldrslt link}} after})",
         "link after\n"},
        {"list_marker_from_pntext", R"({\rtf1{\pntext 1.\tab}item\par})", "1. item\n"},
        {"table_cells", R"({\rtf1\trowd\cellx100\cellx200\intbl a\cell b\cell\row\pard after\par})",
         "a\tb\nafter\n"},
        {"mangled_generator", R"({\rtf1{*\generator Tool 1.0;}text})", "*text\n"},
        {"nothing_after_the_document", "{\\rtf1 text}\r\n\0garbage", "text\n"},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide the others; toStdString gives
    // UTF-8, the same encoding as the expected literals.
    for (const TextCase& c : cases) {
        EXPECT_EQ(textOf(c.rtf).toStdString(), std::string(c.text)) << c.name;
    }
}

// Every code page a file may name: the document's (\mac, \pc, \pca,
// \ansicpgN for Windows, DOS and Mac pages) and a font's Mac character sets.
TEST(RtfReaderTest, readsWindowsDosAndMacCodePages) {
    // Every case names its code page either in the header (\mac, \pc, \pca, \ansicpgN) or through
    // a font's \fcharset; the Mac character sets are tried under both \ansi and \mac headers.
    const TextCase cases[] = {
        {"mac", R"({\rtf1\mac caf\'8e \'d2\'d3})", "café “”\n"},
        {"pc", R"({\rtf1\pc caf\'82 \'9c})", "café £\n"},
        {"pca", R"({\rtf1\pca caf\'82 \'9b})", "café ø\n"},
        {"dos_greek", R"({\rtf1\ansi\ansicpg737 \'80\'98})", "Αα\n"},
        {"dos_cyrillic", R"({\rtf1\ansi\ansicpg866 \'84\'a5\'ab\'ae})", "Дело\n"},
        {"windows_baltic", R"({\rtf1\ansi\ansicpg1257 \'d0})", "Š\n"},
        {"mac_cyrillic_page", R"({\rtf1\ansi\ansicpg10007 \'84\'e5\'eb\'ee})", "Дело\n"},
        {"mac_central_european_page", R"({\rtf1\ansi\ansicpg10029 \'c4})", "ń\n"},
        {"fcharset77_mac_roman", R"({\rtf1\ansi{\fonttbl{\f0\fcharset77 Geneva;}}\f0 \'8e})",
         "é\n"},
        {"fcharset78_mac_japanese",
         R"({\rtf1\mac{\fonttbl{\f0\fcharset78 Osaka;}}\f0 \'93\'fa\'96\'7b\'8c\'ea})", "日本語\n"},
        {"fcharset79_mac_korean", R"({\rtf1\mac{\fonttbl{\f0\fcharset79 K;}}\f0 \'c7\'d1})",
         "한\n"},
        {"fcharset80_mac_simplified_chinese",
         R"({\rtf1\mac{\fonttbl{\f0\fcharset80 S;}}\f0 \'d6\'d0\'ce\'c4})", "中文\n"},
        {"fcharset81_mac_traditional_chinese",
         R"({\rtf1\mac{\fonttbl{\f0\fcharset81 T;}}\f0 \'a4\'a4\'a4\'e5})", "中文\n"},
        {"fcharset83_mac_hebrew", R"({\rtf1\mac{\fonttbl{\f0\fcharset83 H;}}\f0 \'f9\'ec})",
         "של\n"},
        {"fcharset85_mac_greek", R"({\rtf1\mac{\fonttbl{\f0\fcharset85 G;}}\f0 \'c4})", "Ρ\n"},
        {"fcharset88_mac_central_european", R"({\rtf1\mac{\fonttbl{\f0\fcharset88 C;}}\f0 \'c4})",
         "ń\n"},
        {"fcharset89_mac_cyrillic", R"({\rtf1\mac{\fonttbl{\f0\fcharset89 C;}}\f0 \'80})", "А\n"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(textOf(c.rtf).toStdString(), std::string(c.text)) << c.name;
    }
}

// Both fixtures must read to the same text whether their bytes form valid UTF-8 or not.
TEST(RtfReaderTest, plainTextFilesAreUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(rtfToPlainText(fixture("plain_utf8.txt")), u"Plain notes line one\nCafé € second\n");
    EXPECT_EQ(rtfToPlainText(fixture("plain_cp1252.txt")),
              u"Plain notes line one\nCafé € second\n");
    QTextDocument document;
    readRtf(fixture("plain_utf8.txt"), document);
    // toPlainText joins blocks with "\n" and adds none after the last, so the document form lacks
    // the trailing newline that rtfToPlainText gives.
    EXPECT_EQ(document.toPlainText(), u"Plain notes line one\nCafé € second");
}

TEST(RtfReaderTest, wordPadFollowsTheFontCharsetUnderAnsicpg1252) {
    EXPECT_EQ(rtfToPlainText(fixture("richedit_czech_font.rtf")), u"Příliš žluťoučký kůň café\n");
    EXPECT_EQ(rtfToPlainText(fixture("richedit_unicode.rtf")),
              u"Greek αβγ, Czech Řš, € euro, emoji 😀, Дело.\n");
}

TEST(RtfReaderTest, readsCharacterFormats) {
    QTextDocument document;
    readRtf(fixture("richedit_formatting.rtf"), document);
    EXPECT_EQ(document.begin().text(), u"Plain start Bold words, italic, underlined, struck.");

    // The "_qs" literals build QStrings for the probe texts.
    const QTextCharFormat plain = formatOf(document, u"Plain start"_qs);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"Calibri"});
    EXPECT_EQ(plain.fontPointSize(), 11.0);
    EXPECT_EQ(formatOf(document, u"Bold words"_qs).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, u"italic"_qs).fontItalic());
    EXPECT_TRUE(formatOf(document, u"underlined"_qs).fontUnderline());
    EXPECT_TRUE(formatOf(document, u"struck"_qs).fontStrikeOut());
    const QTextCharFormat arial = formatOf(document, u"Arial sixteen"_qs);
    EXPECT_EQ(arial.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(arial.fontPointSize(), 16.0);
    EXPECT_EQ(formatOf(document, u"red"_qs).foreground().color(), QColor(255, 0, 0));
    // After the red run the colour is reset, and the reader leaves the foreground unset rather
    // than writing an explicit default colour.
    EXPECT_FALSE(formatOf(document, u" and "_qs).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(document, u"marked"_qs).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(formatOf(document, u"Café"_qs).fontFamilies().toStringList(),
              QStringList{"Times New Roman"});
}

TEST(RtfReaderTest, readsParagraphFormats) {
    QTextDocument document;
    readRtf(fixture("richedit_formatting.rtf"), document);
    EXPECT_EQ(blockWith(document, u"Centred"_qs).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(blockWith(document, u"Right line"_qs).blockFormat().alignment(), Qt::AlignRight);
    const QTextBlock indented = blockWith(document, u"Indented"_qs);
    EXPECT_EQ(indented.blockFormat().leftMargin(), 48.0);  // 720 twips at 96 dpi
    // The same scale of 15 twips per pixel gives 24 px for 360 twips, and the hanging first line
    // is the negative indent, -360 twips.
    EXPECT_EQ(indented.blockFormat().rightMargin(), 24.0);
    EXPECT_EQ(indented.blockFormat().textIndent(), -24.0);
    // \line stays inside the block as QChar::LineSeparator, while \tab stays a tab character, so
    // both lines belong to one block.
    EXPECT_EQ(indented.text(), (u"Indented with a hanging first line"_qs) + QChar::LineSeparator +
                                   u"second line\tafter tab"_qs);
}

TEST(RtfReaderTest, readsListsAndLinks) {
    QTextDocument document;
    readRtf(fixture("richedit_lists_links.rtf"), document);
    const QTextBlock bullet = blockWith(document, u"second bullet"_qs);
    ASSERT_NE(bullet.textList(), nullptr);
    EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(bullet.textList(), blockWith(document, u"first bullet"_qs).textList());
    EXPECT_EQ(bullet.text(), u"second bullet");  // the marker is the list's, not text

    const QTextBlock number = blockWith(document, u"second number"_qs);
    ASSERT_NE(number.textList(), nullptr);
    EXPECT_EQ(number.textList()->format().style(), QTextListFormat::ListDecimal);
    // itemNumber counts from zero, so 1 means the second item of the numbered list.
    EXPECT_EQ(number.textList()->itemNumber(number), 1);
    // A paragraph after the lists must not be drawn into them.
    EXPECT_EQ(blockWith(document, u"See"_qs).textList(), nullptr);

    // Both a bare URL and a quoted HYPERLINK target must become anchors; the second href keeps its
    // backslashes and "#page=2" as written.
    const QTextCharFormat bare = formatOf(document, u"https://example.org/notes"_qs);
    EXPECT_TRUE(bare.isAnchor());
    EXPECT_EQ(bare.anchorHref(), u"https://example.org/notes");
    const QTextCharFormat quoted = formatOf(document, u"the statement"_qs);
    EXPECT_EQ(quoted.anchorHref(), u"C:\\Case\\statement.pdf#page=2");
    EXPECT_TRUE(quoted.fontUnderline());
    EXPECT_FALSE(formatOf(document, u" today."_qs).isAnchor());
}

// The \ls1 paragraphs reach list 7 through the override table; \ilvl1 selects its second level,
// whose kind differs from the first.
TEST(RtfReaderTest, wordListTablesGiveLevelsAndKinds) {
    const char* rtf =
        R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc4}{\listlevel\levelnfc23}\listid7}})"
        R"({\*\listoverridetable{\listoverride\listid7\ls1}})"
        R"(\pard\ls1 {\listtext a.\tab}alpha\par\pard\ls1\ilvl1 {\listtext o\tab}inner\par)"
        R"(\pard\ls1 {\listtext b.\tab}beta\par})";
    QTextDocument document;
    readRtf(rtf, document);
    const QTextBlock alpha = blockWith(document, u"alpha"_qs);
    const QTextBlock inner = blockWith(document, u"inner"_qs);
    const QTextBlock beta = blockWith(document, u"beta"_qs);
    // All three blocks must lie in lists before their formats are read, since textList() is null
    // otherwise.
    ASSERT_TRUE(alpha.textList() && inner.textList() && beta.textList());
    EXPECT_EQ(alpha.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(inner.textList()->format().style(), QTextListFormat::ListDisc);
    // Indent 2 is the second level, one deeper than the first.
    EXPECT_EQ(inner.textList()->format().indent(), 2);
    // beta joins alpha's list again after the nested item, so its item number is 1, the list's
    // second item.
    EXPECT_EQ(beta.textList(), alpha.textList());
    EXPECT_EQ(beta.textList()->itemNumber(beta), 1);
    // In the plain-text form the marker is followed by a space instead of the tab, and the inner
    // item shows a bullet rather than the "o" written in its \listtext.
    EXPECT_EQ(textOf(rtf), (u"a. alpha\n\u2022 inner\nb. beta\n"_qs));
}

TEST(RtfReaderTest, readsTablesAsTables) {
    QTextDocument document;
    readRtf(fixture("richedit_table.rtf"), document);
    QTextTable* table = nullptr;
    // The loop keeps the cast of the last child frame, so the fixture's table must be the root
    // frame's last child frame.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        table = qobject_cast<QTextTable*>(frame);
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 3);
    // Selects from the cell's first to its last position; selectedText reports paragraph breaks as
    // QChar::ParagraphSeparator, as the "Smith" cell shows.
    auto cellText = [&](int r, int c) {
        QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
        cursor.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), u"Date");
    EXPECT_EQ(cellText(0, 2), u"Judge");
    EXPECT_EQ(cellText(1, 2), (u"Smith"_qs) + QChar::ParagraphSeparator + u"second line"_qs);
    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    // Widths are fixed lengths in pixels: 2000 twips at 15 twips per pixel is about 133.33.
    EXPECT_NEAR(widths[1].rawValue(), 2000 / 15.0, 0.01);
    EXPECT_TRUE(document.toPlainText().startsWith(u"Hearings:"));
    EXPECT_TRUE(document.toPlainText().endsWith(u"After the table"));
    // In the plain-text form cells are separated by tabs and rows by newlines, and a cell's second
    // paragraph follows the first after a space, keeping each row on one line.
    EXPECT_EQ(rtfToPlainText(fixture("richedit_table.rtf")),
              u"Hearings:\nDate\tCourt\tJudge\n5 Jan\tLeeds\tSmith second line\nAfter the table\n");
}

TEST(RtfReaderTest, showsPicturesQtDecodesAndPlaceholdersForTheRest) {
    QTextDocument document;
    readRtf(fixture("richedit_pictures.rtf"), document);
    std::vector<QTextImageFormat> images;
    for (const QTextFragment& fragment : fragments(document)) {
        if (fragment.charFormat().isImageFormat()) {
            images.push_back(fragment.charFormat().toImageFormat());
        }
    }
    // Three pictures in order: a decodable PNG, a metafile and an embedded object.
    ASSERT_EQ(images.size(), 3u);
    const QImage png =
        document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    EXPECT_EQ(png.size(), QSize(4, 3));
    EXPECT_EQ(QColor(png.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(images[0].width(), 4.0);  // \picwgoal60 twips
    EXPECT_EQ(images[0].property(rtf::kPictureKind).toByteArray(), "pngblip");

    // Pictures Qt cannot show get the placeholder name, while their size and original bytes are
    // kept as properties so they can be written back.
    EXPECT_EQ(images[1].name(), QString::fromLatin1(rtf::kPlaceholderName));
    EXPECT_EQ(images[1].width(), 96.0);
    EXPECT_EQ(images[1].height(), 48.0);
    EXPECT_EQ(images[1].property(rtf::kPictureData).toByteArray().left(4),
              QByteArray::fromHex("01000900"));

    EXPECT_EQ(images[2].name(), QString::fromLatin1(rtf::kPlaceholderName));
    // An object group is kept verbatim from its opening brace to its last closing one.
    EXPECT_TRUE(images[2].property(rtf::kRawGroup).toByteArray().startsWith("{\\object\\objemb"));
    EXPECT_TRUE(images[2].property(rtf::kRawGroup).toByteArray().endsWith("}}}"));
    EXPECT_EQ(images[2].width(), 80.0);
    // Pictures add nothing to plain text, hence the double spaces around each of them.
    EXPECT_EQ(rtfToPlainText(fixture("richedit_pictures.rtf")),
              u"A photo:  and a metafile:  and an object:  end.\n");
}

TEST(RtfReaderTest, aSmallPictureDeclaringAHugeImageIsNotDecoded) {
    // 69 bytes of PNG that claim 5000 x 5000 pixels (100 MB decoded).
    const QByteArray rtf =
        "{\\rtf1 {\\pict\\pngblip "
        "89504e470d0a1a0a0000000d4948445200001388000013880802000000d2fa109c0000000c4944"
        "4154789c6360a03d00000064000186643c350000000049454e44ae426082}}";
    QTextDocument document;
    readRtf(rtf, document);
    // The picture is the document's first fragment, so at(0) reaches it directly.
    const QTextCharFormat format = fragments(document).at(0).charFormat();
    ASSERT_TRUE(format.isImageFormat());
    EXPECT_EQ(format.toImageFormat().name(), QString::fromLatin1(rtf::kPlaceholderName));
    // Declining to decode still keeps all 69 bytes for saving.
    EXPECT_EQ(format.property(rtf::kPictureData).toByteArray().size(), 69);
}

TEST(RtfReaderTest, absurdPictureSizesAreCapped) {
    QTextDocument document;
    readRtf("{\\rtf1{\\pict\\wmetafile8\\picw999999999\\pich2147483647\\picscaley1000 00}}",
            document);
    const QTextImageFormat image = fragments(document).at(0).charFormat().toImageFormat();
    // 31680 * 4 / 15 is 8448 px. Width and height come out the same, although height is ten times
    // larger after \picscaley1000, so the limit holds for the scaled size.
    EXPECT_EQ(image.width(), 31680 * 4 / 15.0);
    EXPECT_EQ(image.height(), 31680 * 4 / 15.0);
}

TEST(RtfReaderTest, loadingIsNeitherAnEditNorAnUndoStep) {
    QTextDocument document;
    // Inserting text through a cursor is itself an undoable edit, so the checks below show that
    // loading replaced the content and also emptied the undo history.
    QTextCursor(&document).insertText("old notes");
    readRtf(fixture("richedit_formatting.rtf"), document);
    EXPECT_FALSE(document.isModified());
    // Undo/redo must stay enabled after loading, so editing after a load is undoable again.
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_TRUE(document.isUndoRedoEnabled());
}

// Hostile or broken input: load what can be read, quickly, never crash.
TEST(RtfReaderTest, survivesBrokenInput) {
    // 200000 levels of nesting, closed, and a million opening braces that are never closed; both
    // strings outlive the cases array, which holds their c_str() pointers.
    const std::string deep =
        "{\\rtf1 start" + std::string(200000, '{') + "deep" + std::string(200000, '}') + " end}";
    const std::string manyUnclosed = "{\\rtf1 start" + std::string(1000000, '{') + "x";
    const TextCase cases[] = {
        {"truncated", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 unterminated {\b bold)",
         "unterminated bold\n"},
        {"truncated_in_hex", "{\\rtf1 a\\'", "a\n"},
        {"truncated_in_word", "{\\rtf1 a\\par", "a\n"},
        {"unbalanced_close", "{\\rtf1 te}xt}}}", "te\n"},
        {"huge_bin", "{\\rtf1 before\\bin2147483647 abc", "before\n"},
        {"negative_bin", "{\\rtf1 a\\bin-5 b}", "ab\n"},
        {"overlong_word", "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz x}",
         "x\n"},
        {"huge_numbers", "{\\rtf1\\fs99999999999999\\uc99999999999\\u65 ab\\f-5 c}", "A\n"},
        {"unknown_words", "{\\rtf1\\frobnicate12 visible\\zz}", "visible\n"},
        // Past the depth limit text is still read.
        {"deep_nesting", deep.c_str(), "startdeep end\n"},
        {"never_closed", manyUnclosed.c_str(), "startx\n"},
    };
    // Each input is read twice, as plain text and into a document, and both reads together must
    // take under 5000 ms.
    for (const TextCase& c : cases) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(textOf(c.rtf).toStdString(), std::string(c.text)) << c.name;
        QTextDocument document;
        readRtf(QByteArray(c.rtf), document);
        EXPECT_LT(timer.elapsed(), 5000) << c.name;
    }
}

TEST(RtfReaderTest, loadRtfFileReportsAMissingFile) {
    // The temporary directory exists but is empty, so the path inside it is known to be missing;
    // the directory is removed at scope end.
    QTemporaryDir dir;
    const QString path = dir.filePath("missing.rtf");
    QTextDocument document;
    try {
        loadRtfFile(path, document);
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The error reports what failed ("open") and the exact path given, besides a non-empty
        // reason.
        EXPECT_EQ(error.operation(), "open");
        EXPECT_EQ(error.path(), path.toStdString());
        EXPECT_FALSE(error.reason().empty());
    }
}

}  // namespace
}  // namespace vantor::richtext
