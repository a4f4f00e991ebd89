/*
 * Turns a read RTF Model into an HTML page held as UTF-8 bytes. A caller writes htmlPageStart,
 * then calls appendBlockHtml once per block into the same buffer, then adds htmlPageEnd. Each
 * paragraph becomes a p element whose inline CSS comes from its paragraph state, and each run
 * becomes a span whose CSS comes from its character state. PNG and JPEG pictures are inlined as
 * base64 data URLs. Tables become bordered HTML tables whose cells hold paragraphs, and all text
 * passes through appendEscaped.
 */
#include "richtext/rtf/RtfHtml.h"

#include <QUrl>

namespace vantor::richtext::rtf {

namespace {

constexpr double kTwipsPerPoint = 20.0;

// Unchanged stretches are copied as one slice when an entity is met, not character by character;
// "a<b" gives "a&lt;b".
void appendEscaped(QByteArray& out, QStringView text) {
    qsizetype plain = 0;  // start of the characters not yet written
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i].unicode()) {
            case u'&':
                entity = "&amp;";
                break;
            case u'<':
                entity = "&lt;";
                break;
            case u'>':
                entity = "&gt;";
                break;
            case u'"':
                entity = "&quot;";
                break;
            case QChar::LineSeparator:
                entity = "<br>";
                break;
            default:
                // Ordinary characters skip the flush below, so they stay in the pending stretch.
                continue;
        }
        out += text.sliced(plain, i - plain).toUtf8();
        out += entity;
        plain = i + 1;
    }
    // Writes the tail after the last entity, or the whole text if it has none.
    out += text.sliced(plain).toUtf8();
}

// Only targets a browser opens without running anything are written as links.
bool safeLink(const QString& href) {
    // Lowercasing lets "HTTP:" match; a relative href has an empty scheme and is refused, so its
    // text is written without an anchor.
    const QString scheme = QUrl(href).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"file" || scheme == u"mailto";
}

QByteArray colorName(const QColor& color) {
    // HexRgb gives "#rrggbb" with no alpha.
    return color.name(QColor::HexRgb).toLatin1();
}

// An empty result makes the caller leave out the span entirely.
QByteArray runStyle(const Model& model, const CharState& chr) {
    QByteArray style;
    if (chr.bold)
        style += "font-weight:700;";
    if (chr.italic)
        style += "font-style:italic;";
    // Both flags share one declaration, giving "text-decoration: underline line-through;".
    if (chr.underline || chr.strike) {
        style += "text-decoration:";
        style += chr.underline ? " underline" : "";
        style += chr.strike ? " line-through" : "";
        style += ';';
    }
    if (chr.vertical != 0)
        style += chr.vertical > 0 ? "vertical-align:super;" : "vertical-align:sub;";
    // Fonts the model does not resolve, or whose name is empty, are left out. Single quotes become
    // spaces so the name cannot end the quoted family early.
    if (const Font* font = model.font(chr.font); font != nullptr && !font->name.isEmpty()) {
        QByteArray name;
        appendEscaped(name, font->name);
        style += "font-family:'" + name.replace('\'', ' ') + "';";
    }
    // Half-points are halved, so 24 gives "12pt" and 21 gives "10.5pt".
    if (chr.halfPoints > 0)
        style += "font-size:" + QByteArray::number(chr.halfPoints / 2.0) + "pt;";
    // A null pointer means the color index is not resolved, and the property is skipped.
    if (const QColor* color = model.color(chr.foreground))
        style += "color:" + colorName(*color) + ';';
    if (const QColor* color = model.color(chr.background))
        style += "background-color:" + colorName(*color) + ';';
    return style;
}

QByteArray paragraphStyle(const ParaState& para) {
    QByteArray style;
    // Left adds nothing because it is already the HTML default.
    switch (para.alignment) {
        case Alignment::Right:
            style += "text-align:right;";
            break;
        case Alignment::Center:
            style += "text-align:center;";
            break;
        case Alignment::Justify:
            style += "text-align:justify;";
            break;
        case Alignment::Left:
            break;
    }
    // Converts twips to points, so 360 gives "18pt". Zero is skipped, but negatives are kept: a
    // firstIndent of -360 gives "text-indent:-18pt".
    auto points = [&](const char* property, int twips) {
        if (twips != 0)
            style += property + QByteArray::number(twips / kTwipsPerPoint) + "pt;";
    };
    points("margin-left:", para.leftIndent);
    points("margin-right:", para.rightIndent);
    points("text-indent:", para.firstIndent);
    points("margin-top:", para.spaceBefore);
    points("margin-bottom:", para.spaceAfter);
    return style;
}

void appendPicture(QByteArray& out, const Picture& picture) {
    const char* type = picture.kind == "pngblip"    ? "image/png"
                       : picture.kind == "jpegblip" ? "image/jpeg"
                                                    : nullptr;
    // Other kinds, empty data and pictures kept as raw groups write nothing at all.
    if (type == nullptr || picture.data.isEmpty() || !picture.rawGroup.isEmpty())
        return;
    out += "<img src=\"data:";
    out += type;
    out += ";base64," + picture.data.toBase64() + '"';
    // Dividing by 15 turns twips into CSS pixels at 96 per inch, so 1440 gives 96; the division
    // truncates.
    if (const int width = picture.displayWidthTwips(); width > 0)
        out += " width=\"" + QByteArray::number(width / 15) + '"';
    if (const int height = picture.displayHeightTwips(); height > 0)
        out += " height=\"" + QByteArray::number(height / 15) + '"';
    out += " alt=\"\">";
}

void appendParagraph(QByteArray& out, const Model& model, const Paragraph& paragraph) {
    const QByteArray style = paragraphStyle(paragraph.para);
    out += style.isEmpty() ? QByteArray("<p>") : "<p style=\"" + style + "\">";
    // The number the editor shows; the file's own marker where the lists give none.
    const QString marker = paragraph.number.kind != ListKind::None ? paragraph.number.text()
                           : paragraph.hasMarker                   ? paragraph.marker.trimmed()
                                                                   : QString();
    // The marker is escaped and followed by one space before the runs.
    if (!marker.isEmpty()) {
        appendEscaped(out, marker);
        out += ' ';
    }
    for (const Run& run : paragraph.runs) {
        // Hidden runs and kept objects add nothing to the page.
        if (run.chr.hidden || (run.kept >= 0 && run.isObject()))
            continue;
        if (run.picture >= 0) {
            appendPicture(out, model.pictures[run.picture]);
            continue;
        }
        // Link text whose scheme is refused is still written, only without the anchor.
        const QString href = run.field >= 0 ? model.fields[run.field].href : QString();
        const bool link = !href.isEmpty() && safeLink(href);
        if (link) {
            out += "<a href=\"";
            appendEscaped(out, href);
            out += "\">";
        }
        // The nesting is anchor outside span outside text, and the closing tags follow the same
        // order in reverse.
        const QByteArray style = runStyle(model, run.chr);
        if (!style.isEmpty())
            out += "<span style=\"" + style + "\">";
        appendEscaped(out, run.text);
        if (!style.isEmpty())
            out += "</span>";
        if (link)
            out += "</a>";
    }
    out += "</p>\n";
}

}  // namespace

// The utf-8 charset matches the bytes appendEscaped produces.
QByteArray htmlPageStart() {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Notes</title>\n"
           "</head>\n<body>\n";
}

void appendBlockHtml(QByteArray& out, const Model& model, const Block& block) {
    if (!block.isTable) {
        appendParagraph(out, model, block.paragraph);
        return;
    }
    // Each row becomes a tr and each cell a td holding its paragraphs, with no spans or widths.
    out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
    for (const Row& row : block.rows) {
        out += "<tr>";
        for (const Cell& cell : row.cells) {
            out += "<td>";
            for (const Paragraph& paragraph : cell.paragraphs)
                appendParagraph(out, model, paragraph);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
}

QByteArray htmlPageEnd() {
    // Closes the body and html elements opened by htmlPageStart.
    return "</body>\n</html>\n";
}

}  // namespace vantor::richtext::rtf
