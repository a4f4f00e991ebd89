// From the reader's model to a QTextDocument, and to plain text.

#include "richtext/rtf/RtfDocument.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <cctype>
#include <map>

#include "richtext/Rtf.h"
#include "richtext/rtf/RtfFormats.h"

namespace vantor::richtext::rtf {

namespace {

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 pixels an inch
// Pictures are decoded only while they stay in proportion to the notes
// file (a few bytes of PNG can declare a huge image); past these they are
// shown as the placeholder and kept byte for byte.
constexpr qint64 kMaxPicturePixels = 16LL * 1024 * 1024;
// Decoding budget is min(256 MiB, 32 MiB + 32 bytes per file byte): a 1 MiB file allows 64 MiB,
// and from 7 MiB up the cap holds.
constexpr qint64 kDecodedBytesFloor = 32LL * 1024 * 1024;
constexpr qint64 kDecodedBytesPerFileByte = 32;
constexpr qint64 kMaxDecodedBytes = 256LL * 1024 * 1024;

// Numbering kinds without a Qt style of their own fall back to decimal.
QTextListFormat::Style listStyle(ListKind kind, BulletShape bullet) {
    switch (kind) {
        case ListKind::Bullet:
            return bullet == BulletShape::Circle   ? QTextListFormat::ListCircle
                   : bullet == BulletShape::Square ? QTextListFormat::ListSquare
                                                   : QTextListFormat::ListDisc;
        case ListKind::LowerAlpha:
            return QTextListFormat::ListLowerAlpha;
        case ListKind::UpperAlpha:
            return QTextListFormat::ListUpperAlpha;
        case ListKind::LowerRoman:
            return QTextListFormat::ListLowerRoman;
        case ListKind::UpperRoman:
            return QTextListFormat::ListUpperRoman;
        default:
            return QTextListFormat::ListDecimal;
    }
}

// A 48×48 grey box with a border and a cross; 48 is also the size imageFormat gives an undecodable
// picture that declares none.
QImage placeholderImage() {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, 47, 47);
    painter.drawLine(0, 0, 47, 47);
    painter.drawLine(0, 47, 47, 0);
    return image;
}

// Used once per build. It keeps the lists made so far, the last char format and the
// decoded-picture total across the whole load.
class Builder {
public:
    Builder(const Model& model, QTextDocument& document) : model_(model), document_(document) {}

    void build() {
        // Loading is not an edit the user can undo, nor a change to save.
        const bool undo = document_.isUndoRedoEnabled();
        document_.setUndoRedoEnabled(false);
        document_.clear();
        QTextCursor cursor(&document_);
        // One edit for the whole load: the layout of a shown document is then
        // done once, not after every inserted run.
        cursor.beginEditBlock();
        // A cleared document still has one empty block: the first paragraph fills it, and after a
        // table the empty block Qt leaves behind is filled instead of inserting another.
        bool freshBlock = true;
        if (!model_.blocks.empty() && model_.blocks.front().isTable) {
            // Qt keeps a paragraph before a table at the start; it is not the file's.
            QTextBlockFormat lead;
            // Tagged with kLeadingBlock so this block can be told apart from the file's own
            // paragraphs.
            lead.setProperty(kLeadingBlock, true);
            cursor.setBlockFormat(lead);
        }
        for (const Block& block : model_.blocks) {
            if (block.isTable) {
                addTable(cursor, block);
                // insertTable leaves the cursor inside the table; End moves it to the block after
                // it.
                cursor.movePosition(QTextCursor::End);
                freshBlock = true;
            } else {
                if (!freshBlock)
                    cursor.insertBlock();
                addParagraph(cursor, block.paragraph);
                freshBlock = false;
            }
        }
        cursor.endEditBlock();
        // Groups kept byte for byte and the font table's extra words ride on the root frame's
        // format.
        QTextFrameFormat root = document_.rootFrame()->frameFormat();
        if (!model_.keptGroups.isEmpty())
            root.setProperty(kKeptGroups, model_.keptGroups);
        const QVariantMap fonts = fontTable();
        if (!fonts.isEmpty())
            root.setProperty(kFontTable, fonts);
        document_.rootFrame()->setFrameFormat(root);
        document_.setUndoRedoEnabled(undo);
        // After setModified(false) the freshly loaded document does not count as changed.
        document_.setModified(false);
    }

private:
    // What the font table says of each font beyond its name: its family and
    // character set, written back as read ("\\froman\\fcharset2").
    QVariantMap fontTable() const {
        // Keyed by font name, since char formats store only the family name; when two fonts share
        // a name the first one's words are kept. Fonts with nothing beyond a name are left out.
        QVariantMap fonts;
        for (const auto& [number, font] : model_.fonts) {
            if (font.name.isEmpty() || (font.family.isEmpty() && font.charset < 0))
                continue;
            QByteArray words;
            if (!font.family.isEmpty())
                words += '\\' + font.family;
            if (font.charset >= 0)
                words += "\\fcharset" + QByteArray::number(font.charset);
            if (!fonts.contains(font.name))
                fonts.insert(font.name, words);
        }
        return fonts;
    }

    void addParagraph(QTextCursor& cursor, const Paragraph& paragraph) {
        // The block format goes on before list membership and runs, so the list is made for a
        // block that already has its margins.
        cursor.setBlockFormat(blockFormat(paragraph.para));
        if (paragraph.number.kind != ListKind::None)
            addToList(cursor, paragraph.number, paragraph.para);
        for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
            const Run& run = paragraph.runs[i];
            if (run.picture >= 0) {
                cursor.insertImage(imageFormat(run));
            } else if (run.kept >= 0) {
                addKept(cursor, paragraph, i);
            } else if (run.chr.hidden) {
                // An object of no size: nothing shows, the text goes back on saving.
                QTextCharFormat format = charFormat(run);
                // The hidden run becomes one object replacement character carrying the text in
                // kHiddenText, so it takes no room in the layout.
                format.setObjectType(kHiddenTextObject);
                format.setProperty(kHiddenText, run.text);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            } else {
                cursor.insertText(run.text, charFormat(run));
            }
        }
    }

    // A footnote's or comment's group sits in the text as an object of no
    // size; a footnote's automatic number shows as text. Both are written
    // back as read, and the number tells the footnote's text on hover.
    void addKept(QTextCursor& cursor, const Paragraph& paragraph, std::size_t index) {
        const Run& run = paragraph.runs[index];
        QTextCharFormat format = charFormat(run);
        // Every kept run carries its raw group bytes in kRawGroup, whether it is an object or a
        // visible number.
        format.setProperty(kRawGroup, model_.keptInline[run.kept]);
        if (run.isObject()) {
            format.setObjectType(kHiddenTextObject);
        } else {
            format.setProperty(kRawText, run.text);
            // The lookahead walks only the kept object runs right after the number and stops at
            // the first footnote group; a comment group between them is passed over.
            for (std::size_t next = index + 1; next < paragraph.runs.size(); ++next) {
                const Run& after = paragraph.runs[next];
                if (after.kept < 0 || !after.isObject())
                    break;
                const QByteArray& group = model_.keptInline[after.kept];
                if (group.startsWith("{\\footnote")) {
                    format.setProperty(kFootnoteText, keptGroupText(model_, group));
                    break;
                }
            }
        }
        cursor.insertText(run.text, format);
    }

    // Items of one running list share a QTextList, so Qt counts them as
    // the file does; a list that starts again gets a new one.
    void addToList(QTextCursor& cursor, const ListNumber& number, const ParaState& para) {
        // Lists are keyed by (group, level); \pn items have group 0, so they share lists by level
        // alone.
        const std::pair<int, int> key(number.group, number.level);
        const auto found = lists_.find(key);
        // An existing list is reused only for a running item of the same style; a fresh item or a
        // style change creates a new QTextList, which takes over the key.
        if (!number.fresh && found != lists_.end() &&
            found->second->format().style() == listStyle(number.kind, number.bullet)) {
            found->second->add(cursor.block());
            return;
        }
        lists_[key] = cursor.createList(listFormat(number, para));
    }

    // The number text the file gives is kept: "1" stays "1", not "1.", and
    // a level showing the numbers of the levels above ("2.1.") shows them.
    static QTextListFormat listFormat(const ListNumber& number, const ParaState& para) {
        QTextListFormat format;
        format.setStyle(listStyle(number.kind, number.bullet));
        // Qt's indent is one-based, so level 0 gets indent 1.
        format.setIndent(number.level + 1);
        if (number.group > 0)
            format.setProperty(kListGroup, number.group);
        if (number.kind == ListKind::Bullet)
            return format;
        // kListStart keeps the start even where Qt is older than 6.6 and has no setStart.
        format.setProperty(kListStart, number.start);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        format.setStart(number.start);
#endif
        if (number.group > 0 && !number.levelText.isEmpty())
            format.setProperty(kListLevelText, number.levelText);
        // A list-table item with no level text keeps Qt's default prefix and suffix instead of the
        // computed ones.
        if (number.group > 0 && number.levelText.isEmpty() && para.listOverride >= 0) {
            // No level text in the file: Qt's own "1." is the same.
            return format;
        }
        format.setNumberPrefix(number.prefix);
        format.setNumberSuffix(number.suffix);
        return format;
    }

    // The table goes in at the end of the current block; Qt then keeps an
    // empty block after it, which the next paragraph takes.
    // Rows keep their own cell count and edges (kept on the table for the
    // writer: Qt's tables are rectangular); merged cells are merged.
    void addTable(QTextCursor& cursor, const Block& block) {
        // The grid is as wide as the longest row (at least 1); shorter rows leave their trailing
        // grid cells empty.
        int columns = 1;
        for (const Row& row : block.rows) {
            columns = std::max(columns, static_cast<int>(row.cells.size()));
        }
        QTextTableFormat format;
        format.setCellPadding(2);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setColumnWidthConstraints(columnWidths(block, columns));
        QVariantList rowCells;
        QVariantList rowRights;
        for (const Row& row : block.rows) {
            rowCells.append(static_cast<int>(row.cells.size()));
            QVariantList rights;
            // A row's edges are cut to its own cell count, so the kept data never lists an edge
            // for a cell the row lacks.
            for (std::size_t c = 0; c < row.cells.size() && c < row.cellRight.size(); ++c)
                rights.append(row.cellRight[c]);
            rowRights.append(QVariant(rights));
        }
        format.setProperty(kTableRowCells, rowCells);
        format.setProperty(kTableRowRights, rowRights);
        QTextTable* table =
            cursor.insertTable(static_cast<int>(block.rows.size()), columns, format);
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
            const Row& row = block.rows[r];
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                QTextCursor cellCursor =
                    table->cellAt(static_cast<int>(r), static_cast<int>(c)).firstCursorPosition();
                bool first = true;
                for (const Paragraph& paragraph : row.cells[c].paragraphs) {
                    if (!first)
                        cellCursor.insertBlock();
                    first = false;
                    addParagraph(cellCursor, paragraph);
                }
            }
        }
        // Merging waits until every cell is filled, so each paragraph first goes into its own grid
        // cell.
        mergeCells(*table, block);
    }

    // The edges of the first row that has every column.
    static QList<QTextLength> columnWidths(const Block& block, int columns) {
        QList<QTextLength> widths;
        for (const Row& row : block.rows) {
            // Only a row whose cells and edges both span the full grid can set the widths; with
            // none, the list stays empty and Qt chooses the widths.
            if (static_cast<int>(row.cellRight.size()) != columns ||
                static_cast<int>(row.cells.size()) != columns)
                continue;
            int left = 0;
            for (const int right : row.cellRight) {
                // Each width is the gap to the previous edge, at least 1 twip: edges 1440 and 2880
                // give 96 and 96 pixels.
                widths.append(QTextLength(QTextLength::FixedLength,
                                          std::max(1, right - left) / kTwipsPerPixel));
                left = right;
            }
            break;
        }
        return widths;
    }

    static std::uint8_t mergeOf(const Block& block, std::size_t r, std::size_t c) {
        const Row& row = block.rows[r];
        // Cells past the merge data read as unmerged, which also stops the across scan at the
        // row's end.
        return c < row.cellMerge.size() && c < row.cells.size() ? row.cellMerge[c]
                                                                : std::uint8_t(kMergeNone);
    }

    static void mergeCells(QTextTable& table, const Block& block) {
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
            for (std::size_t c = 0; c < block.rows[r].cells.size(); ++c) {
                const std::uint8_t merge = mergeOf(block, r, c);
                if ((merge & (kMergeFirst | kMergeDownFirst)) == 0)
                    continue;
                std::size_t across = 1;
                // Cells flagged First, Across, Across give across 3; cells flagged DownFirst with
                // Down below in the same column extend down.
                while ((merge & kMergeFirst) && (mergeOf(block, r, c + across) & kMergeAcross))
                    ++across;
                std::size_t down = 1;
                while ((merge & kMergeDownFirst) && r + down < block.rows.size() &&
                       (mergeOf(block, r + down, c) & kMergeDown))
                    ++down;
                // Only a span larger than one cell is merged: mergeCells takes (row, column, rows,
                // columns).
                if (across > 1 || down > 1) {
                    table.mergeCells(static_cast<int>(r), static_cast<int>(c),
                                     static_cast<int>(down), static_cast<int>(across));
                }
            }
        }
    }

    // Twip values become pixels; a zero leaves Qt's default, and Left alignment sets nothing.
    static QTextBlockFormat blockFormat(const ParaState& para) {
        QTextBlockFormat format;
        switch (para.alignment) {
            case Alignment::Left:
                break;
            case Alignment::Right:
                format.setAlignment(Qt::AlignRight);
                break;
            case Alignment::Center:
                format.setAlignment(Qt::AlignHCenter);
                break;
            case Alignment::Justify:
                format.setAlignment(Qt::AlignJustify);
                break;
        }
        if (para.leftIndent != 0)
            format.setLeftMargin(para.leftIndent / kTwipsPerPixel);
        if (para.rightIndent != 0)
            format.setRightMargin(para.rightIndent / kTwipsPerPixel);
        if (para.firstIndent != 0)
            format.setTextIndent(para.firstIndent / kTwipsPerPixel);
        if (para.spaceBefore != 0)
            format.setTopMargin(para.spaceBefore / kTwipsPerPixel);
        if (para.spaceAfter != 0)
            format.setBottomMargin(para.spaceAfter / kTwipsPerPixel);
        if (para.pageBreakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // A multiple spacing of 240 is one line: 360 gives 150% proportional height. An exact
        // spacing in twips is a minimum when positive and fixed when negative.
        if (para.lineMultiple && para.lineSpacing > 0) {
            format.setLineHeight(para.lineSpacing * 100.0 / 240.0,
                                 QTextBlockFormat::ProportionalHeight);
        } else if (!para.lineMultiple && para.lineSpacing != 0) {
            format.setLineHeight(std::abs(para.lineSpacing) / kTwipsPerPixel,
                                 para.lineSpacing > 0 ? QTextBlockFormat::MinimumHeight
                                                      : QTextBlockFormat::FixedHeight);
        }
        if (!para.tabs.empty()) {
            QList<QTextOption::Tab> tabs;
            for (const TabStop& tab : para.tabs) {
                QTextOption::Tab stop;
                stop.position = tab.position / kTwipsPerPixel;
                switch (tab.kind) {
                    case TabKind::Left:
                        stop.type = QTextOption::LeftTab;
                        break;
                    case TabKind::Right:
                        stop.type = QTextOption::RightTab;
                        break;
                    case TabKind::Center:
                        stop.type = QTextOption::CenterTab;
                        break;
                    case TabKind::Decimal:
                        // A decimal tab aligns on the '.' character.
                        stop.type = QTextOption::DelimiterTab;
                        stop.delimiter = u'.';
                        break;
                }
                tabs.append(stop);
            }
            format.setTabPositions(tabs);
        }
        return format;
    }

    QTextCharFormat charFormat(const Run& run) {
        // Only the previous run's format is cached: consecutive runs with equal state and field
        // reuse it without rebuilding.
        if (haveLast_ && run.chr == lastState_ && run.field == lastField_)
            return lastFormat_;
        QTextCharFormat format;
        const CharState& chr = run.chr;
        if (chr.bold)
            format.setFontWeight(QFont::Bold);
        if (chr.italic)
            format.setFontItalic(true);
        if (chr.underline)
            format.setFontUnderline(true);
        if (chr.strike)
            format.setFontStrikeOut(true);
        if (chr.vertical > 0)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (chr.vertical < 0)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (const Font* font = model_.font(chr.font); font != nullptr && !font->name.isEmpty()) {
            format.setFontFamilies(QStringList{font->name});
        }
        // Sizes are in half-points: 24 gives 12 pt.
        if (chr.halfPoints > 0)
            format.setFontPointSize(chr.halfPoints / 2.0);
        if (const QColor* color = model_.color(chr.foreground))
            format.setForeground(*color);
        if (const QColor* color = model_.color(chr.background))
            format.setBackground(*color);
        if (run.field >= 0) {
            const Field& field = model_.fields[run.field];
            // A field with a link becomes an anchor; otherwise a non-blank instruction is kept in
            // kFieldInstruction.
            if (!field.href.isEmpty()) {
                format.setAnchor(true);
                format.setAnchorHref(field.href);
            } else if (!field.instruction.trimmed().isEmpty()) {
                format.setProperty(kFieldInstruction, field.instruction.trimmed());
            }
        }
        haveLast_ = true;
        lastState_ = chr;
        lastField_ = run.field;
        lastFormat_ = format;
        return format;
    }

    QTextImageFormat imageFormat(const Run& run) {
        const Picture& pict = model_.pictures[run.picture];
        QTextImageFormat format;
        // The run's char format is merged in first, so the image keeps the surrounding character
        // state.
        format.merge(charFormat(run));
        format.setProperty(kPictureKind, pict.kind);
        format.setProperty(kPictureKindParam, pict.kindParam);
        format.setProperty(kPictureSourceWidth, pict.picw);
        format.setProperty(kPictureSourceHeight, pict.pich);
        // Either the raw group or the picture bytes is kept, so the picture can be written back as
        // read.
        if (!pict.rawGroup.isEmpty()) {
            format.setProperty(kRawGroup, pict.rawGroup);
        } else {
            format.setProperty(kPictureData, pict.data);
        }
        const QImage image = decode(pict);
        if (image.isNull()) {
            if (!placeholderAdded_) {
                // The placeholder resource is added once per document and shared by every picture
                // that failed to decode.
                document_.addResource(QTextDocument::ImageResource, QUrl(kPlaceholderName),
                                      placeholderImage());
                placeholderAdded_ = true;
            }
            format.setName(kPlaceholderName);
        } else {
            // Resource names follow the picture index, so two runs of one picture share a name.
            const QString name = QStringLiteral("rtf-picture:%1").arg(run.picture);
            document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
            format.setName(name);
        }
        const int width = pict.displayWidthTwips();
        const int height = pict.displayHeightTwips();
        // The declared display size wins; otherwise the image's own pixels, or 48 for the
        // placeholder.
        format.setWidth(width > 0 ? width / kTwipsPerPixel : (image.isNull() ? 48 : image.width()));
        format.setHeight(height > 0 ? height / kTwipsPerPixel
                                    : (image.isNull() ? 48 : image.height()));
        return format;
    }

    QImage decode(const Picture& pict) {
        const char* format = pict.kind == "pngblip"    ? "PNG"
                             : pict.kind == "jpegblip" ? "JPEG"
                                                       : nullptr;
        // Only PNG and JPEG blips with their own data decode; raw-group pictures never do.
        if (format == nullptr || !pict.rawGroup.isEmpty() || pict.data.isEmpty())
            return {};
        QByteArray data = pict.data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // The size comes from the image header before any pixels are decoded, so an oversized
        // image is refused before memory is spent on it.
        const QSize size = reader.size();
        const qint64 pixels = qint64(size.width()) * size.height();
        if (size.isEmpty() || pixels > kMaxPicturePixels ||
            decodedBytes_ + pixels * 4 > decodedBudget()) {
            return {};
        }
        QImage image = reader.read();
        // The actual decoded size is added, so later pictures see what earlier ones used.
        decodedBytes_ += image.sizeInBytes();
        return image;
    }

    qint64 decodedBudget() const {
        return std::min(kMaxDecodedBytes,
                        kDecodedBytesFloor + kDecodedBytesPerFileByte * model_.sourceBytes);
    }

    const Model& model_;
    QTextDocument& document_;
    std::map<std::pair<int, int>, QTextList*> lists_;  // by group and level
    bool placeholderAdded_ = false;
    qint64 decodedBytes_ = 0;
    bool haveLast_ = false;
    CharState lastState_;
    int lastField_ = -1;
    QTextCharFormat lastFormat_;
};

// The number the editor shows; the file's own marker only where the list
// tables give none.
void appendMarker(QString& out, const Paragraph& paragraph) {
    // Every bullet shows as "• ", whatever glyph its font draws.
    if (paragraph.number.kind == ListKind::Bullet) {
        out += QStringLiteral("\u2022 ");  // whatever glyph the bullet's font draws
        return;
    }
    // A computed list number comes first; the file's own marker text is used only for paragraphs
    // outside the list tables, trimmed. A non-empty marker is followed by one space.
    const QString marker = paragraph.number.kind != ListKind::None ? paragraph.number.text()
                           : paragraph.hasMarker                   ? paragraph.marker.trimmed()
                                                                   : QString();
    if (!marker.isEmpty())
        out += marker + u' ';
}

void appendParagraphText(QString& out, const Model& model, const Paragraph& paragraph) {
    Q_UNUSED(model);
    appendMarker(out, paragraph);
    for (const Run& run : paragraph.runs) {
        // Runs that are not shown add nothing; line separators become newlines.
        if (!run.shown())
            continue;
        for (const QChar c : run.text)
            out += c == QChar::LineSeparator ? QChar(u'\n') : c;
    }
}

}  // namespace

void buildDocument(const Model& model, QTextDocument& document) {
    Builder(model, document).build();
}

void appendBlockText(QString& out, const Model& model, const Block& block) {
    // A paragraph is one line; in a table each row is one line with cells split by tabs and a
    // cell's paragraphs joined by spaces.
    if (!block.isTable) {
        appendParagraphText(out, model, block.paragraph);
        out += u'\n';
        return;
    }
    for (const Row& row : block.rows) {
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (c > 0)
                out += u'\t';
            bool first = true;
            for (const Paragraph& paragraph : row.cells[c].paragraphs) {
                if (paragraph.empty() && paragraph.number.kind == ListKind::None)
                    continue;  // no stray spaces for empty paragraphs
                if (!first)
                    out += u' ';
                first = false;
                appendParagraphText(out, model, paragraph);
            }
        }
        out += u'\n';
    }
}

QString keptGroupText(const Model& model, const QByteArray& group) {
    // The group's contents read as a document of their own: "{\\footnote"
    // (or "{\\*\\annotation") and the closing brace left out.
    qsizetype from = group.startsWith("{\\*") ? 3 : 1;
    if (from < group.size() && group.at(from) == '\\')
        ++from;
    while (from < group.size() && std::isalpha(static_cast<unsigned char>(group.at(from))))
        ++from;
    const qsizetype to = group.endsWith('}') ? group.size() - 1 : group.size();
    const QByteArray document = "{\\rtf1\\ansi\\ansicpg" +
                                QByteArray::number(model.documentCodepage) + ' ' +
                                group.mid(from, std::max<qsizetype>(0, to - from)) + '}';
    // simplified() folds the text's line breaks and runs of spaces into single spaces for a
    // one-line hover.
    return plainText(parse(document)).simplified();
}

QString plainText(const Model& model) {
    QString out;
    for (const Block& block : model.blocks)
        appendBlockText(out, model, block);
    return out;
}

std::vector<ColouredLine> colouredLines(const Model& model) {
    // Walks the blocks as plainText() does and notes, at each line start,
    // the colour of the first character that follows.
    std::vector<ColouredLine> lines;
    // The first line of a paragraph takes its colour from its first non-empty stretch of text; the
    // marker does not count.
    bool atLineStart = true;
    const auto startLine = [&] {
        lines.push_back({});
        atLineStart = true;
    };
    const auto colourOf = [&model](const Run& run) {
        // Index 0 and unknown indexes give an invalid QColor.
        const QColor* colour = run.chr.foreground > 0 ? model.color(run.chr.foreground) : nullptr;
        return colour != nullptr ? *colour : QColor();
    };
    const auto appendParagraph = [&](const Paragraph& paragraph) {
        appendMarker(lines.back().text, paragraph);
        for (const Run& run : paragraph.runs) {
            if (!run.shown())
                continue;
            // Whole stretches between line breaks at a time.
            qsizetype from = 0;
            // A run "ab\ncd" adds "ab", starts a line, then adds "cd". A run ending in a break
            // starts an empty line that the next run continues.
            while (true) {
                qsizetype to = from;
                while (to < run.text.size() && run.text[to] != QChar::LineSeparator &&
                       run.text[to] != u'\n')
                    ++to;
                if (to > from) {
                    if (atLineStart) {
                        lines.back().colour = colourOf(run);
                        atLineStart = false;
                    }
                    lines.back().text += QStringView(run.text).mid(from, to - from);
                }
                if (to == run.text.size())
                    break;
                startLine();
                from = to + 1;
            }
        }
    };
    for (const Block& block : model.blocks) {
        if (!block.isTable) {
            // Each paragraph and each table row opens its own line, as plainText() does.
            startLine();
            appendParagraph(block.paragraph);
            continue;
        }
        for (const Row& row : block.rows) {
            startLine();
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                if (c > 0)
                    lines.back().text += u'\t';
                bool first = true;
                for (const Paragraph& paragraph : row.cells[c].paragraphs) {
                    if (paragraph.empty() && paragraph.number.kind == ListKind::None)
                        continue;
                    if (!first)
                        lines.back().text += u' ';
                    first = false;
                    appendParagraph(paragraph);
                }
            }
        }
    }
    return lines;
}

}  // namespace vantor::richtext::rtf
