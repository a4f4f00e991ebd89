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
constexpr qint64 kDecodedBytesFloor = 32LL * 1024 * 1024;
constexpr qint64 kDecodedBytesPerFileByte = 32;
constexpr qint64 kMaxDecodedBytes = 256LL * 1024 * 1024;

QTextListFormat::Style listStyle(ListKind kind) {
    switch (kind) {
        case ListKind::Bullet:
            return QTextListFormat::ListDisc;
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
        bool freshBlock = true;
        for (const Block& block : model_.blocks) {
            if (block.isTable) {
                pnLists_.clear();
                addTable(cursor, block);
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
        if (!model_.keptGroups.isEmpty()) {
            QTextFrameFormat root = document_.rootFrame()->frameFormat();
            root.setProperty(kKeptGroups, model_.keptGroups);
            document_.rootFrame()->setFrameFormat(root);
        }
        document_.setUndoRedoEnabled(undo);
        document_.setModified(false);
    }

private:
    void addParagraph(QTextCursor& cursor, const Paragraph& paragraph) {
        cursor.setBlockFormat(blockFormat(paragraph.para));
        const ListKind kind = model_.listKind(paragraph.para);
        if (kind == ListKind::None) {
            pnLists_.clear();
        } else {
            addToList(cursor, paragraph.para, kind);
        }
        for (const Run& run : paragraph.runs) {
            if (run.picture >= 0) {
                cursor.insertImage(imageFormat(run));
            } else if (run.chr.hidden) {
                // An object of no size: nothing shows, the text goes back on saving.
                QTextCharFormat format = charFormat(run);
                format.setObjectType(kHiddenTextObject);
                format.setProperty(kHiddenText, run.text);
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            } else {
                cursor.insertText(run.text, charFormat(run));
            }
        }
    }

    void addToList(QTextCursor& cursor, const ParaState& para, ListKind kind) {
        const bool numberedByTable = para.listOverride > 0;
        auto& lists = numberedByTable ? lsLists_ : pnLists_;
        const std::pair<int, int> key(numberedByTable ? para.listOverride : int(kind),
                                      para.listLevel);
        auto found = lists.find(key);
        if (found != lists.end() && found->second->format().style() == listStyle(kind)) {
            found->second->add(cursor.block());
            return;
        }
        lists[key] = cursor.createList(listFormat(para, kind));
    }

    // The number text the file gives is kept: "1" stays "1", not "1.".
    QTextListFormat listFormat(const ParaState& para, ListKind kind) const {
        QTextListFormat format;
        format.setStyle(listStyle(kind));
        format.setIndent(para.listLevel + 1);
        if (kind == ListKind::Bullet)
            return format;
        if (const ListLevel* level = model_.listLevel(para)) {
            format.setProperty(kListGroup, para.listOverride);
            format.setProperty(kListStart, level->start);
            if (!level->text.isEmpty()) {
                format.setProperty(kListLevelText, level->text);
                const qsizetype own = level->text.indexOf(QChar(char16_t(para.listLevel)));
                if (own >= 0) {
                    format.setNumberPrefix(withoutNumbers(level->text.left(own)));
                    format.setNumberSuffix(withoutNumbers(level->text.mid(own + 1)));
                }
            }
        } else if (para.listOverride <= 0) {
            format.setProperty(kListStart, para.pnStart);
            format.setNumberPrefix(para.pnBefore);
            format.setNumberSuffix(para.pnAfter);
        }
        return format;
    }

    static QString withoutNumbers(QString text) {
        text.removeIf([](QChar c) { return c.unicode() < 9; });
        return text;
    }

    // The table goes in at the end of the current block; Qt then keeps an
    // empty block after it, which the next paragraph takes.
    void addTable(QTextCursor& cursor, const Block& block) {
        int columns = 1;
        for (const Row& row : block.rows) {
            columns = std::max(columns, static_cast<int>(row.cells.size()));
        }
        QTextTableFormat format;
        format.setCellPadding(2);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        const std::vector<int>& rights = block.rows.front().cellRight;
        if (static_cast<int>(rights.size()) == columns) {
            QList<QTextLength> widths;
            int left = 0;
            for (const int right : rights) {
                widths.append(QTextLength(QTextLength::FixedLength,
                                          std::max(1, right - left) / kTwipsPerPixel));
                left = right;
            }
            format.setColumnWidthConstraints(widths);
        }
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
        pnLists_.clear();
    }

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
        if (chr.halfPoints > 0)
            format.setFontPointSize(chr.halfPoints / 2.0);
        if (const QColor* color = model_.color(chr.foreground))
            format.setForeground(*color);
        if (const QColor* color = model_.color(chr.background))
            format.setBackground(*color);
        if (run.field >= 0) {
            const Field& field = model_.fields[run.field];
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
        format.merge(charFormat(run));
        format.setProperty(kPictureKind, pict.kind);
        format.setProperty(kPictureKindParam, pict.kindParam);
        format.setProperty(kPictureSourceWidth, pict.picw);
        format.setProperty(kPictureSourceHeight, pict.pich);
        if (!pict.rawGroup.isEmpty()) {
            format.setProperty(kRawGroup, pict.rawGroup);
        } else {
            format.setProperty(kPictureData, pict.data);
        }
        const QImage image = decode(pict);
        if (image.isNull()) {
            if (!placeholderAdded_) {
                document_.addResource(QTextDocument::ImageResource, QUrl(kPlaceholderName),
                                      placeholderImage());
                placeholderAdded_ = true;
            }
            format.setName(kPlaceholderName);
        } else {
            const QString name = QStringLiteral("rtf-picture:%1").arg(run.picture);
            document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
            format.setName(name);
        }
        const int width = pict.displayWidthTwips();
        const int height = pict.displayHeightTwips();
        format.setWidth(width > 0 ? width / kTwipsPerPixel : (image.isNull() ? 48 : image.width()));
        format.setHeight(height > 0 ? height / kTwipsPerPixel
                                    : (image.isNull() ? 48 : image.height()));
        return format;
    }

    QImage decode(const Picture& pict) {
        const char* format = pict.kind == "pngblip"    ? "PNG"
                             : pict.kind == "jpegblip" ? "JPEG"
                                                       : nullptr;
        if (format == nullptr || !pict.rawGroup.isEmpty() || pict.data.isEmpty())
            return {};
        QByteArray data = pict.data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        const QSize size = reader.size();
        const qint64 pixels = qint64(size.width()) * size.height();
        if (size.isEmpty() || pixels > kMaxPicturePixels ||
            decodedBytes_ + pixels * 4 > decodedBudget()) {
            return {};
        }
        QImage image = reader.read();
        decodedBytes_ += image.sizeInBytes();
        return image;
    }

    qint64 decodedBudget() const {
        return std::min(kMaxDecodedBytes,
                        kDecodedBytesFloor + kDecodedBytesPerFileByte * model_.sourceBytes);
    }

    const Model& model_;
    QTextDocument& document_;
    std::map<std::pair<int, int>, QTextList*> lsLists_;
    std::map<std::pair<int, int>, QTextList*> pnLists_;
    bool placeholderAdded_ = false;
    qint64 decodedBytes_ = 0;
    bool haveLast_ = false;
    CharState lastState_;
    int lastField_ = -1;
    QTextCharFormat lastFormat_;
};

void appendParagraphText(QString& out, const Model& model, const Paragraph& paragraph) {
    if (paragraph.hasMarker && model.listKind(paragraph.para) == ListKind::Bullet) {
        out += QStringLiteral("\u2022 ");  // whatever glyph the writer's symbol font drew
    } else if (paragraph.hasMarker) {
        const QString marker = paragraph.marker.trimmed();
        if (!marker.isEmpty())
            out += marker + u' ';
    }
    for (const Run& run : paragraph.runs) {
        if (run.picture >= 0 || run.chr.hidden)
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
                if (!first)
                    out += u' ';
                first = false;
                appendParagraphText(out, model, paragraph);
            }
        }
        out += u'\n';
    }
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
    bool atLineStart = true;
    const auto startLine = [&] {
        lines.push_back({});
        atLineStart = true;
    };
    const auto colourOf = [&model](const Run& run) {
        const QColor* colour = run.chr.foreground > 0 ? model.color(run.chr.foreground) : nullptr;
        return colour != nullptr ? *colour : QColor();
    };
    const auto appendParagraph = [&](const Paragraph& paragraph) {
        if (paragraph.hasMarker) {
            appendParagraphText(lines.back().text, model,
                                Paragraph{paragraph.para, {}, paragraph.marker, true});
        }
        for (const Run& run : paragraph.runs) {
            if (run.picture >= 0)
                continue;
            // Whole stretches between line breaks at a time.
            qsizetype from = 0;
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
