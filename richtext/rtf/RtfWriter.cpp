// The RTF writer: RTF 1.x as RichEdit writes it (\ansi\ansicpg1252, a font
// and a colour table, \'hh for Windows-1252 characters and \uN with a "?"
// fallback for the rest). Lists are written twice, as \pn for RichEdit and
// as list tables for Word and LibreOffice; links are HYPERLINK fields.

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <array>
#include <cmath>
#include <map>

#include "richtext/Rtf.h"
#include "richtext/rtf/RtfFormats.h"
#include "richtext/rtf/RtfModel.h"
#include "store/Windows1252.h"

namespace vantor::richtext {

namespace {

// Converts a QTextDocument into one RTF byte string. A Writer first walks the root frame and
// writes every paragraph, table, field and picture into body_. While doing so it collects the
// fonts, colours and list groups that the runs refer to. Only after that does write() assemble the
// header (font table, colour table, list tables) in front of the body, so the walk must come
// first. During the walk, style_, forcePlain_ and paraProps_ record what the reader's state
// already is, so that only changed control words are emitted.
constexpr double kTwipsPerPixel = 15.0;
// Used only when a table's column widths are not all fixed: the width is shared evenly, so three
// columns give edges at 3120, 6240 and 9360.
constexpr int kDefaultTableWidth = 9360;  // twips: 6.5 inches

// Rounds to the nearest twip: 2.5 pixels is 37.5 twips, which lround makes 38.
int toTwips(qreal pixels) {
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

void appendEscaped(QByteArray& out, QStringView text) {
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        // RTF's own delimiters take a backslash so the reader sees them as literal characters.
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += '\\';
            out += char(ch);
        } else if (ch == u'\t') {
            out += "\\tab ";
        } else if (ch == QChar::LineSeparator) {
            out += "\\line ";
        } else if (ch == 0x00AD) {
            out += "\\-";
        } else if (ch < 0x20) {
            continue;
        } else if (ch < 0x80) {
            out += char(ch);
        } else if (const auto b = store::unicodeToWindows1252(ch)) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\'";
            out += kHex[*b >> 4];
            out += kHex[*b & 15];
        } else {
            out += "\\u" + QByteArray::number(static_cast<short>(ch)) + '?';
        }
    }
}

// Character formatting as written: what decides the control words of a run.
struct RunStyle {
    // Each flag is compared against the last written run and is toggled on or off only when it
    // changes.
    bool bold = false, italic = false, underline = false, strike = false;
    // 1 means superscript, -1 subscript, 0 neither.
    int vertical = 0;
    // Index into fonts_; -1 means the run names no family, which only \plain can restore.
    int font = -1;
    // Font size in half points, as \fs expects; 0 means the run sets no size.
    int halfPoints = 0;
    // Colour table index; 0 is the table's empty first entry, so \cf0 goes back to the default
    // colour.
    int foreground = 0;
    int background = 0;
    bool operator==(const RunStyle&) const = default;
};

// Gives the \levelnfc value for a list style. Bullets and any unlisted style get 23, which
// listTables() tests to write a bullet level instead of a number.
int nfcFor(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 23;
    }
}

// Gives the old-style \pn words: the five numbered styles are body-level numbering, and every
// other style is written as a bullet level.
const char* pnWordFor(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListDecimal:
            return "\\pnlvlbody\\pndec";
        case QTextListFormat::ListUpperRoman:
            return "\\pnlvlbody\\pnucrm";
        case QTextListFormat::ListLowerRoman:
            return "\\pnlvlbody\\pnlcrm";
        case QTextListFormat::ListUpperAlpha:
            return "\\pnlvlbody\\pnucltr";
        case QTextListFormat::ListLowerAlpha:
            return "\\pnlvlbody\\pnlcltr";
        default:
            return "\\pnlvlblt";
    }
}

bool isBulletStyle(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// The bullet as Unicode: any reader draws it without a symbol font.
const char* bulletGlyph(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListCircle:
            return "\\u9702?";  // U+25E6 white bullet
        case QTextListFormat::ListSquare:
            return "\\u9642?";  // U+25AA black small square
        default:
            return "\\u8226?";  // U+2022 bullet
    }
}

// Gives the number kind that rtf::formatListNumber uses for markers. Non-bullet styles it doesn't
// know are counted as decimal.
rtf::ListKind kindFor(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListLowerAlpha:
            return rtf::ListKind::LowerAlpha;
        case QTextListFormat::ListUpperAlpha:
            return rtf::ListKind::UpperAlpha;
        case QTextListFormat::ListLowerRoman:
            return rtf::ListKind::LowerRoman;
        case QTextListFormat::ListUpperRoman:
            return rtf::ListKind::UpperRoman;
        default:
            return isBulletStyle(style) ? rtf::ListKind::Bullet : rtf::ListKind::Decimal;
    }
}

// Writes one document once: the collected tables and body grow across the walk, so each Writer
// serves a single write() call.
class Writer {
public:
    // Keeps only a reference, so the document must outlive the Writer.
    explicit Writer(const QTextDocument& document) : document_(document) {}

    QByteArray write() {
        // The body is written first because this walk fills fonts_, colors_ and groups_, which the
        // header below lists.
        writeFrame(document_.rootFrame());
        const QVariantMap fontTable =
            document_.rootFrame()->frameFormat().property(rtf::kFontTable).toMap();
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
        out += "{\\fonttbl";
        // A font's position in fonts_ is the N of \fN that writeStyle already used in the body.
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            // Family and character set as read: a symbol font's text stays symbols.
            QByteArray words = fontTable.value(fonts_[i]).toByteArray();
            if (words.isEmpty())
                words = "\\fnil\\fcharset0";
            out += "{\\f" + QByteArray::number(qsizetype(i)) + words + ' ';
            appendEscaped(out, fonts_[i]);
            out += ";}";
        }
        // The lone ";" is an empty entry 0, so colorIndex numbers real colours from 1.
        out += "}\r\n{\\colortbl ;";
        for (const QRgb rgb : colors_) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                   QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) +
                   ';';
        }
        out += "}\r\n";
        // Both list tables are left out when no paragraph belongs to a list.
        if (!groups_.empty())
            out += listTables();
        out += "{\\*\\generator Vantorwick;}\\viewkind4\r\n";
        // Groups kept from reading go in verbatim, after the generator group and before the first
        // paragraph.
        out += document_.rootFrame()->frameFormat().property(rtf::kKeptGroups).toByteArray();
        out += body_;
        out += "}\r\n";
        return out;
    }

private:
    // ---- structure

    void writeFrame(QTextFrame* frame) {
        // Items are gathered first so each one can know whether it is the last and what follows
        // it.
        std::vector<QTextFrame::iterator> items;
        for (auto it = frame->begin(); !it.atEnd(); ++it)
            items.push_back(it);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& it = items[i];
            if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
                writeTable(table);
                continue;
            }
            if (it.currentFrame() != nullptr) {
                writeFrame(it.currentFrame());
                continue;
            }
            const QTextBlock block = it.currentBlock();
            const bool last = i + 1 == items.size();
            // Only the first item is skipped, and only when it is empty, flagged on reading as a
            // leading block, and directly followed by a table.
            if (i == 0 && !last && block.length() <= 1 &&
                block.blockFormat().boolProperty(rtf::kLeadingBlock) &&
                qobject_cast<QTextTable*>(items[1].currentFrame()) != nullptr) {
                continue;  // Qt's paragraph before a table that starts the document
            }
            // A page break before a paragraph becomes \page ahead of its properties.
            if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                body_ += "\\page\r\n";
            writeParagraph(block, false);
            // The last paragraph needs no mark, unless it is empty: a reader
            // would not see it otherwise.
            if (!last || (block.length() <= 1 && items.size() > 1)) {
                endVerticalShift();
                body_ += "\\par\r\n";
            }
        }
    }

    // Superscript left on across a paragraph mark makes LibreOffice drop
    // the paragraph after it; it ends before every mark.
    void endVerticalShift() {
        // Resetting style_ makes the next run write \super or \sub again if it is still shifted.
        if (style_.vertical == 0)
            return;
        body_ += "\\nosupersub ";
        style_.vertical = 0;
    }

    // Every row has as many \\cell as \\cellx; merged cells say so
    // (\\clmgf, \\clmrg, \\clvmgf, \\clvmrg) and a covered cell is empty.
    void writeTable(QTextTable* table) {
        // Right edges add up column by column. Fixed widths convert to twips (at least 1);
        // otherwise every column gets an even share of the default width.
        const int columns = table->columns();
        std::vector<int> rights;
        const auto widths = table->format().columnWidthConstraints();
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            // Fixed widths are used only when there is one constraint per column; any mismatch
            // gives every column the even share.
            const bool fixed =
                widths.size() == columns && widths[c].type() == QTextLength::FixedLength;
            right +=
                fixed ? std::max(1, toTwips(widths[c].rawValue())) : kDefaultTableWidth / columns;
            rights.push_back(right);
        }
        const TableShape shape(*table);
        for (int r = 0; r < table->rows(); ++r) {
            // A row may have fewer cells than the table has columns when that is how it was read;
            // its edges then come from the same shape.
            const int cells = shape.cellsOf(r, columns);
            const std::vector<int> rowRights = shape.rightsOf(r, cells, rights);
            body_ += "\\trowd\\trgaph108";
            // Each cellx is preceded by that position's merge words, so merged positions keep
            // their own edges.
            for (int c = 0; c < cells; ++c)
                body_ += mergeWords(table->cellAt(r, c), r, c) + "\\cellx" +
                         QByteArray::number(rowRights[c]);
            body_ += "\r\n";
            for (int c = 0; c < cells; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt returns the spanning cell for covered positions, so its content is
                // written only at its top-left position. Covered positions end up as empty cells.
                if (cell.row() == r && cell.column() == c)
                    writeCell(cell);
                body_ += "\\cell ";
            }
            body_ += "\\row\r\n";
        }
        // forcePlain_ makes the next run start with \plain and restate its formatting, since the
        // writer no longer relies on what the reader's state is after the table.
        paraProps_ = QByteArray();  // what follows a table starts with \pard
        style_ = RunStyle();
        forcePlain_ = true;
    }

    // Paragraphs are separated by \par, but the last one is closed by the caller's \cell instead.
    // Any frame inside the cell is skipped, so a nested table's text is lost.
    void writeCell(const QTextTableCell& cell) {
        bool first = true;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (it.currentFrame() != nullptr)
                continue;  // nested tables are flattened
            if (!first) {
                endVerticalShift();
                body_ += "\\par\r\n";
            }
            first = false;
            writeParagraph(it.currentBlock(), true);
        }
        // Superscript must be ended before the \cell that follows.
        endVerticalShift();
    }

    // Example: a cell at column 0 spanning two columns gives \clmgf at column 0. At column 1 the
    // same cell is returned, and since its column is 0 it gives \clmrg. Row spans work the same
    // way with \clvmgf and \clvmrg.
    static QByteArray mergeWords(const QTextTableCell& cell, int row, int column) {
        QByteArray words;
        if (cell.columnSpan() > 1)
            words += cell.column() == column ? "\\clmgf" : "\\clmrg";
        if (cell.rowSpan() > 1)
            words += cell.row() == row ? "\\clvmgf" : "\\clvmrg";
        return words;
    }

    // The rows as read, while the table still has their number and columns:
    // a row shorter than the table keeps its cells, and each row its edges.
    class TableShape {
    public:
        // The kept per-row lists are used only if both have exactly one entry per current row;
        // after rows are added or removed they are dropped, and every row gets the full column
        // count.
        explicit TableShape(const QTextTable& table) : table_(table) {
            const QTextTableFormat format = table.format();
            cells_ = format.property(rtf::kTableRowCells).toList();
            rights_ = format.property(rtf::kTableRowRights).toList();
            if (cells_.size() != table.rows() || rights_.size() != table.rows()) {
                cells_.clear();
                rights_.clear();
            }
        }

        // Cells past the row's own, added to square the table, go only
        // while they are empty and not merged.
        int cellsOf(int row, int columns) const {
            // Without kept data every row gets all columns.
            if (cells_.isEmpty())
                return columns;
            // Example: 4 columns and 2 kept cells. Checking 3 then 2, a cell with text or a span
            // at column 3 keeps all 4, one at column 2 keeps 3, and otherwise 2 remain.
            int cells = std::clamp(cells_[row].toInt(), 1, columns);
            for (int c = columns - 1; c >= cells; --c) {
                const QTextTableCell cell = table_.cellAt(row, c);
                if (cell.columnSpan() > 1 || cell.rowSpan() > 1 ||
                    cell.firstPosition() != cell.lastPosition()) {
                    return c + 1;
                }
            }
            return cells;
        }

        // Starts from the table's own edges for the first cells and swaps in the kept edges only
        // when their count equals the row's cells.
        std::vector<int> rightsOf(int row, int cells, const std::vector<int>& columns) const {
            std::vector<int> rights(columns.begin(), columns.begin() + cells);
            if (rights_.isEmpty())
                return rights;
            const QVariantList kept = rights_[row].toList();
            if (kept.size() != cells)
                return rights;
            for (int c = 0; c < cells; ++c)
                rights[c] = kept[c].toInt();
            return rights;
        }

    private:
        const QTextTable& table_;
        QVariantList cells_;
        QVariantList rights_;
    };

    // Builds the whole property string starting with \pard, so each written paragraph states all
    // its properties rather than changes only.
    void writeParagraph(const QTextBlock& block, bool inTable) {
        QByteArray props = "\\pard";
        if (inTable)
            props += "\\intbl";
        const QTextBlockFormat format = block.blockFormat();
        if (format.alignment() & Qt::AlignRight)
            props += "\\qr";
        if (format.alignment() & Qt::AlignHCenter)
            props += "\\qc";
        if (format.alignment() & Qt::AlignJustify)
            props += "\\qj";
        // Margins and indents of zero twips are left out, since \pard already resets them to zero.
        auto twipsWord = [&](const char* word, qreal pixels) {
            if (const int t = toTwips(pixels); t != 0)
                props += word + QByteArray::number(t);
        };
        twipsWord("\\fi", format.textIndent());
        twipsWord("\\li", format.leftMargin());
        twipsWord("\\ri", format.rightMargin());
        twipsWord("\\sb", format.topMargin());
        twipsWord("\\sa", format.bottomMargin());
        switch (format.lineHeightType()) {
            case QTextBlockFormat::ProportionalHeight:
                // Proportional heights are percentages. 150 becomes \sl360\slmult1, because 240
                // means single spacing.
                props += "\\sl" + QByteArray::number(std::lround(format.lineHeight() * 2.4)) +
                         "\\slmult1";
                break;
            case QTextBlockFormat::MinimumHeight:
                props += "\\sl" + QByteArray::number(toTwips(format.lineHeight())) + "\\slmult0";
                break;
            case QTextBlockFormat::FixedHeight:
                // A negative \sl value asks for an exact line height; a positive one, as above, is
                // a minimum.
                props += "\\sl-" + QByteArray::number(toTwips(format.lineHeight())) + "\\slmult0";
                break;
            default:
                break;
        }
        for (const QTextOption::Tab& tab : format.tabPositions()) {
            // A left tab has no type word and is just \tx at its position.
            if (tab.type == QTextOption::RightTab)
                props += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                props += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                props += "\\tqdec";
            props += "\\tx" + QByteArray::number(toTwips(tab.position));
        }
        QTextList* list = block.textList();
        if (list != nullptr) {
            // The old-style numbering first, for RichEdit: after \\ls it would
            // take the place of the list table in other readers.
            props.insert(5, pnGroup(list));
            // \ls is the group index plus one, matching the ids listTables gives each group.
            props += "\\ls" + QByteArray::number(listNumber(list) + 1) + "\\ilvl" +
                     QByteArray::number(levelOf(list));
        }
        // A plain paragraph with the same properties as the previous one writes nothing, because
        // the properties carry over through \par. List and table paragraphs always restate them.
        if (props != paraProps_ || list != nullptr || inTable) {
            body_ += props;
            paraProps_ = props;
            body_ += ' ';
        }
        if (list != nullptr)
            writeListMarker(block, list);
        writeRuns(block);
    }

    // The number as the reader of \\pntext or \\listtext shows it, counted
    // as the list table makes other readers count: the levels of one \\ls
    // share the counts, and a deeper level starts again after a shallower item.
    void writeListMarker(const QTextBlock& block, QTextList* list) {
        // counters keeps the last number written at each level of the group. Zeroing the deeper
        // levels makes the next deeper item start again.
        ListGroup& group = groups_[listNumber(list)];
        const int level = levelOf(list);
        // itemNumber counts from 0, so the third item of a list starting at 1 shows 3.
        group.counters[level] = list->itemNumber(block) + startOf(list);
        std::fill(group.counters.begin() + level + 1, group.counters.end(), 0);
        body_ += "{\\pntext ";
        if (isBullet(list)) {
            body_ += bulletGlyph(list->format().style());
        } else {
            QString marker;
            for (const QChar c : levelText(list)) {
                // Code units below 9 stand for a level's number; anything else is literal text.
                if (c.unicode() >= 9) {
                    marker += c;
                    continue;
                }
                const int at = c.unicode();
                const QTextList* owner = group.levels[at] != nullptr ? group.levels[at] : list;
                // A level with no item written yet shows its start value. For example, a level
                // text of placeholder 0, ".", placeholder 1 after top item 2 gives "2.1".
                const int value = group.counters[at] > 0 ? group.counters[at] : startOf(owner);
                marker += rtf::formatListNumber(value, kindFor(owner->format().style()));
            }
            appendEscaped(body_, marker);
        }
        body_ += "\\tab}";
    }

    void writeRuns(const QTextBlock& block) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // An empty instruction means the fragment belongs to no field.
            const QString field = fieldInstruction(format);
            if (field != openField_) {
                // Closing the field first restores style_ to what the reader returns to after the
                // group, so writeStyle below emits the right differences.
                closeField();
                if (!field.isEmpty())
                    openFieldGroup(field);
            }
            writeStyle(styleFor(format));
            // Each character of such a fragment stands for one object, so the raw group or hidden
            // text is written once per character.
            if (format.objectType() == rtf::kHiddenTextObject) {
                const QByteArray raw = format.property(rtf::kRawGroup).toByteArray();
                for (qsizetype i = 0; i < fragment.text().size(); ++i) {
                    if (!raw.isEmpty()) {
                        body_ += raw;  // a footnote or comment, as read
                        continue;
                    }
                    body_ += "{\\v ";
                    appendEscaped(body_, format.property(rtf::kHiddenText).toString());
                    body_ += '}';
                }
            } else if (format.hasProperty(rtf::kRawText)) {
                writeKeptText(fragment.text(), format);
            } else if (format.isImageFormat()) {
                // Each object replacement character is one picture.
                for (qsizetype i = 0; i < fragment.text().size(); ++i) {
                    writePicture(format.toImageFormat());
                }
            } else {
                appendEscaped(body_, fragment.text());
            }
        }
        // A field never stays open past the end of a paragraph.
        closeField();
    }

    // A footnote's automatic number goes back as the word that makes it;
    // anything typed onto it stays text.
    void writeKeptText(const QString& text, const QTextCharFormat& format) {
        // Example: kept "1" and text "1 more" gives the kept group followed by " more". If someone
        // edited the number away, everything is written as plain text.
        const QString kept = format.property(rtf::kRawText).toString();
        if (!kept.isEmpty() && text.startsWith(kept)) {
            body_ += format.property(rtf::kRawGroup).toByteArray();
            appendEscaped(body_, QStringView(text).sliced(kept.size()));
        } else {
            appendEscaped(body_, text);
        }
    }

    // ---- links and fields

    static QString fieldInstruction(const QTextCharFormat& format) {
        // Backslashes and quotes are escaped for the quoted field argument. A "#" link points
        // inside the document, so "#top" becomes HYPERLINK \l "top".
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            QString quoted = format.anchorHref();
            quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
            quoted.replace(QStringLiteral("\""), QStringLiteral("\\\""));
            if (quoted.startsWith(u'#')) {
                return QStringLiteral("HYPERLINK \\l \"") + quoted.mid(1) + u'"';
            }
            return QStringLiteral("HYPERLINK \"") + quoted + u'"';
        }
        return format.property(rtf::kFieldInstruction).toString();
    }

    void openFieldGroup(const QString& instruction) {
        // The instruction is escaped once more as RTF text, and the result group is left open for
        // the runs that follow.
        body_ += "{\\field{\\*\\fldinst{";
        appendEscaped(body_, instruction);
        body_ += "}}{\\fldrslt{";
        openField_ = instruction;
        // The state is saved because the reader leaves the field group with its formatting from
        // before the group, and closeField puts these values back.
        styleOutsideField_ = style_;
        forcePlainOutsideField_ = forcePlain_;
    }

    void closeField() {
        if (openField_.isEmpty())
            return;
        body_ += "}}}";
        openField_.clear();
        style_ = styleOutsideField_;
        forcePlain_ = forcePlainOutsideField_;
    }

    // ---- character formatting

    RunStyle styleFor(const QTextCharFormat& format) {
        RunStyle style;
        // DemiBold or heavier counts as bold; RTF has no weight other than on or off.
        style.bold = format.fontWeight() >= QFont::DemiBold;
        style.italic = format.fontItalic();
        style.underline = format.fontUnderline();
        style.strike = format.fontStrikeOut();
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            style.vertical = 1;
        if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            style.vertical = -1;
        const QStringList families = format.fontFamilies().toStringList();
        // Only the first family is written. Registering it here adds it to the font table on first
        // use.
        if (!families.isEmpty() && !families.front().isEmpty()) {
            style.font = fontIndex(families.front());
        }
        if (format.hasProperty(QTextFormat::FontPointSize)) {
            style.halfPoints = static_cast<int>(std::lround(format.fontPointSize() * 2));
        }
        // A brush that is set but empty counts as no colour, so the run keeps colour 0.
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush) {
            style.foreground = colorIndex(format.foreground().color());
        }
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            format.background().style() != Qt::NoBrush) {
            style.background = colorIndex(format.background().color());
        }
        return style;
    }

    void writeStyle(const RunStyle& next) {
        // When forcePlain_ is set, the words are written even if the style matches.
        if (next == style_ && !forcePlain_)
            return;
        QByteArray words;
        // No control word turns off \f or \fs alone, so losing a font or size forces \plain. For
        // example, going from bold in font 2 to plain with no font writes only "\plain ".
        const bool reset = forcePlain_ || (style_.font >= 0 && next.font < 0) ||
                           (style_.halfPoints > 0 && next.halfPoints == 0);
        // After \plain, differences are measured from the default style, so every set attribute is
        // restated.
        const RunStyle from = reset ? RunStyle() : style_;
        if (reset)
            words += "\\plain";
        auto toggle = [&](bool was, bool now, const char* on, const char* off) {
            if (was != now)
                words += now ? on : off;
        };
        toggle(from.bold, next.bold, "\\b", "\\b0");
        toggle(from.italic, next.italic, "\\i", "\\i0");
        toggle(from.underline, next.underline, "\\ul", "\\ulnone");
        toggle(from.strike, next.strike, "\\strike", "\\strike0");
        if (from.vertical != next.vertical) {
            words += next.vertical > 0 ? "\\super" : next.vertical < 0 ? "\\sub" : "\\nosupersub";
        }
        if (from.font != next.font && next.font >= 0) {
            words += "\\f" + QByteArray::number(next.font);
        }
        if (from.halfPoints != next.halfPoints && next.halfPoints > 0) {
            words += "\\fs" + QByteArray::number(next.halfPoints);
        }
        if (from.foreground != next.foreground) {
            words += "\\cf" + QByteArray::number(next.foreground);
        }
        if (from.background != next.background) {
            words += "\\highlight" + QByteArray::number(next.background);
        }
        if (!words.isEmpty())
            body_ += words + ' ';
        style_ = next;
        forcePlain_ = false;
    }

    // Fonts get indices in the order of first use, and each family is listed once.
    int fontIndex(const QString& family) {
        const auto found = fontIndex_.find(family);
        if (found != fontIndex_.end())
            return found->second;
        const int index = static_cast<int>(fonts_.size());
        fonts_.push_back(family);
        fontIndex_.emplace(family, index);
        return index;
    }

    int colorIndex(const QColor& color) {
        // Alpha is masked off, so colours that differ only in transparency share one entry.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const auto found = colorIndex_.find(rgb);
        if (found != colorIndex_.end())
            return found->second;
        colors_.push_back(rgb);
        // Numbering starts at 1, after the colour table's empty entry 0.
        const int index = static_cast<int>(colors_.size());
        colorIndex_.emplace(rgb, index);
        return index;
    }

    // ---- lists

    // The levels of one list of the file (or one list of ours) share a
    // \\ls number and a list table entry.
    struct ListGroup {
        // The list group number read from the file; 0 means none, and such a list gets its own
        // group.
        int fileGroup = 0;
        // The first list seen at each of the nine levels; it supplies that level's style and start
        // in the list table.
        std::array<QTextList*, 9> levels{};
        // The last number shown at each level, shared by all lists of the group.
        std::array<int, 9> counters{};
    };

    static int levelOf(const QTextList* list) {
        // Indent 1 is level 0; deeper indents stop at level 8 and anything below 1 is level 0.
        return std::clamp(list->format().indent() - 1, 0, 8);
    }

    static bool isBullet(const QTextList* list) { return isBulletStyle(list->format().style()); }

    static int startOf(const QTextList* list) {
        const QVariant start = list->format().property(rtf::kListStart);
        return start.isValid() ? start.toInt() : 1;
    }

    // The level's number text with the levels' numbers as U+0000-U+0008.
    static QString levelText(const QTextList* list) {
        // A level text kept from reading wins, so file-defined markers such as ones that show
        // several levels survive.
        const QTextListFormat format = list->format();
        const QString kept = format.property(rtf::kListLevelText).toString();
        if (!kept.isEmpty())
            return kept;
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix)
                                   ? format.numberSuffix()
                                   : QStringLiteral(".");
        // Otherwise it is prefix, this level's placeholder, then suffix, with "." when the format
        // sets no suffix.
        return format.numberPrefix() + QChar(char16_t(levelOf(list))) + suffix;
    }

    QByteArray pnGroup(const QTextList* list) const {
        QByteArray pn = "{\\*\\pn";
        pn += pnWordFor(list->format().style());
        pn += "\\pnindent0";
        // A bullet needs only its glyph as the text before the number.
        if (isBullet(list))
            return pn + "{\\pntxtb " + bulletGlyph(list->format().style()) + "}}";
        pn += "\\pnstart" + QByteArray::number(startOf(list));
        const QTextListFormat format = list->format();
        if (!format.numberPrefix().isEmpty()) {
            pn += "{\\pntxtb ";
            appendEscaped(pn, format.numberPrefix());
            pn += '}';
        }
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix)
                                   ? format.numberSuffix()
                                   : QStringLiteral(".");
        pn += "{\\pntxta ";
        appendEscaped(pn, suffix);
        return pn + "}}";
    }

    // The list's index in groups_. Every level of a list of the file, and
    // every run of a level that started again, shares its list's group.
    int listNumber(QTextList* list) {
        // Results are cached per QTextList, so later paragraphs of a list reuse its group.
        if (const auto found = listNumbers_.find(list); found != listNumbers_.end())
            return found->second;
        const int fileGroup = list->format().property(rtf::kListGroup).toInt();
        int number = -1;
        // Lists with the same nonzero file group join one group, so their levels share one \ls.
        for (std::size_t i = 0; fileGroup > 0 && i < groups_.size(); ++i) {
            if (groups_[i].fileGroup == fileGroup)
                number = static_cast<int>(i);
        }
        if (number < 0) {
            groups_.emplace_back();
            groups_.back().fileGroup = fileGroup;
            number = static_cast<int>(groups_.size() - 1);
        }
        // Only the first list at a level is recorded, so later lists there reuse that level's
        // entry in the table.
        if (groups_[number].levels[levelOf(list)] == nullptr)
            groups_[number].levels[levelOf(list)] = list;
        listNumbers_.emplace(list, number);
        return number;
    }

    static QByteArray levelTextGroup(const QString& text) {
        static constexpr char kHex[] = "0123456789abcdef";
        auto hexByte = [](int value) {
            return QByteArray("\\'") + kHex[(value >> 4) & 15] + kHex[value & 15];
        };
        // The first byte is the text length, capped at 255. Example: placeholder 0 then "." gives
        // {\leveltext\'02\'00.;}{\levelnumbers\'01;}, which says the number sits at position 1.
        QByteArray group = "{\\leveltext" + hexByte(int(std::min<qsizetype>(text.size(), 255)));
        QByteArray numbers = "{\\levelnumbers";
        for (qsizetype i = 0; i < text.size() && i < 255; ++i) {
            if (text.at(i).unicode() < 9) {
                group += hexByte(text.at(i).unicode());
                numbers += hexByte(int(i + 1));
            } else {
                appendEscaped(group, QStringView(text).sliced(i, 1));
            }
        }
        return group + ";}" + numbers + ";}";
    }

    // Writes one list and one override per group, with id and \ls both the group index plus one,
    // as writeParagraph uses.
    QByteArray listTables() const {
        QByteArray table = "{\\*\\listtable";
        QByteArray overrides = "{\\*\\listoverridetable";
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            const ListGroup& group = groups_[i];
            const QByteArray id = QByteArray::number(qsizetype(i + 1));
            QTextList* model = nullptr;
            // listNumber always records a list at some level, so model is never null. Empty levels
            // borrow its style.
            for (QTextList* list : group.levels)
                model = model != nullptr ? model : list;
            table += "{\\list\\listtemplateid" + id;
            for (int level = 0; level < 9; ++level) {
                QTextList* list = group.levels[level];
                const QTextList* shown = list != nullptr ? list : model;
                const int nfc = nfcFor(shown->format().style());
                // Levels without a list start at 1 and show their own number followed by ".".
                table += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" +
                         QByteArray::number(nfc) + "\\leveljc0\\levelfollow0\\levelstartat" +
                         QByteArray::number(list != nullptr ? startOf(list) : 1);
                if (nfc == 23) {
                    table += QByteArray("{\\leveltext\\'01") +
                             bulletGlyph(shown->format().style()) + ";}{\\levelnumbers;}";
                } else if (list != nullptr) {
                    table += levelTextGroup(levelText(list));
                } else {
                    table += levelTextGroup(QChar(char16_t(level)) + QStringLiteral("."));
                }
                // Each level indents 720 twips more and hangs its marker 360 back; level 2 gets
                // \li2160.
                table += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + '}';
            }
            table += "\\listid" + id + '}';
            overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
        }
        return table + "}\r\n" + overrides + "}\r\n";
    }

    // ---- pictures

    void writePicture(const QTextImageFormat& format) {
        // A group kept from reading is written back as it was.
        const QByteArray raw = format.property(rtf::kRawGroup).toByteArray();
        if (!raw.isEmpty()) {
            body_ += raw;
            return;
        }
        QByteArray kind = format.property(rtf::kPictureKind).toByteArray();
        int kindParam = format.property(rtf::kPictureKindParam).isValid()
                            ? format.property(rtf::kPictureKindParam).toInt()
                            : -1;
        QByteArray data = format.property(rtf::kPictureData).toByteArray();
        int picw = format.property(rtf::kPictureSourceWidth).toInt();
        int pich = format.property(rtf::kPictureSourceHeight).toInt();
        // Without a kept format and data, the image is taken from the document's resources and
        // written as PNG at its pixel size. If no image is found, nothing is written.
        if (kind.isEmpty() || data.isEmpty()) {
            const QImage image = resourceImage(format.name());
            if (image.isNull())
                return;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            kind = "pngblip";
            kindParam = -1;
            picw = image.width();
            pich = image.height();
        }
        body_ += "{\\pict\\" + kind;
        // -1 means the kind takes no number.
        if (kindParam >= 0)
            body_ += QByteArray::number(kindParam);
        body_ += "\\picw" + QByteArray::number(picw) + "\\pich" + QByteArray::number(pich);
        if (format.width() > 0)
            body_ += "\\picwgoal" + QByteArray::number(toTwips(format.width()));
        if (format.height() > 0) {
            body_ += "\\pichgoal" + QByteArray::number(toTwips(format.height()));
        }
        body_ += "\r\n";
        const QByteArray hex = data.toHex();
        // The hex is split into lines of 128 digits, which is 64 bytes each.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            body_ += hex.mid(i, 128) + "\r\n";
        body_ += '}';
    }

    // Tries the resource as an image, then as a pixmap, then as encoded bytes. It gives a null
    // image when none of these work, and the picture is then skipped.
    QImage resourceImage(const QString& name) const {
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(name));
        if (resource.canConvert<QImage>())
            return resource.value<QImage>();
        if (resource.canConvert<QPixmap>())
            return resource.value<QPixmap>().toImage();
        if (resource.typeId() == QMetaType::QByteArray) {
            return QImage::fromData(resource.toByteArray());
        }
        return {};
    }

    const QTextDocument& document_;
    // Everything after the header; write() puts the tables in front of it.
    QByteArray body_;
    // The properties of the last paragraph written, so an identical following paragraph can leave
    // them out.
    QByteArray paraProps_;
    RunStyle style_;
    // Set after a table so the next run starts with \plain.
    bool forcePlain_ = false;
    // The instruction of the field group still open, or empty when none is open.
    QString openField_;
    RunStyle styleOutsideField_;
    bool forcePlainOutsideField_ = false;
    std::vector<QString> fonts_;
    std::map<QString, int> fontIndex_;
    std::vector<QRgb> colors_;
    std::map<QRgb, int> colorIndex_;
    std::vector<ListGroup> groups_;
    // Maps each list to its index in groups_.
    std::map<QTextList*, int> listNumbers_;
};

}  // namespace

// Creates a new Writer for each call, because a Writer's collected state is only valid for one
// document.
QByteArray writeRtf(const QTextDocument& document) {
    return Writer(document).write();
}

}  // namespace vantor::richtext
