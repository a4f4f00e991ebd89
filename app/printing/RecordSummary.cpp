/*
 * Lays out and prints the record summary. SummaryPainter draws text and the repeated page header
 * at fixed positions in 600-dot layout units. displayLines flattens a laid-out QTextDocument into
 * its wrapped lines, each with a colour, and linePlace and pagesFor map those line indexes onto
 * pages. printSummary scales the layout to the device and draws the header, then each line,
 * starting a new page and header whenever a line's page changes. exportSummaryPdf runs this for
 * the command line: it finds the record in the register, reads its notes RTF at the panel width,
 * builds the header from the logon, the clock and the record, and prints to a PDF writer.
 */
#include "app/printing/RecordSummary.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Logon.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/Rtf.h"
#include "store/CaseRegister.h"
#include "store/FileSystem.h"
#include "store/Text.h"
#include "store/Windows1252.h"

namespace vantor::app {

namespace {

constexpr int kDotsPerInch = 600;
constexpr int kLineHeight = 100;  // 12 points at 600 dots per inch
constexpr int kPageLimit = 3900;
// 3900 / 100 gives 39 notes lines to a page.
constexpr int kLinesPerPage = kPageLimit / kLineHeight;
constexpr int kNotesTop = 2300;
// The layout's extent in dots: the date column's text and the page number.
constexpr int kLayoutWidth = 5200;
constexpr int kLayoutHeight = 6500;

// Converts a point size to layout dots at 600 dots per inch, rounded to the nearest dot by the
// added half of 72. For example, 12 points gives (7200 + 36) / 72 = 100, 11 points gives 92 and 18
// points gives 150.
int dotsOf(int points) {
    return (points * kDotsPerInch + 36) / 72;
}

// Draws in layout dots on a painter that printSummary has already scaled. Every call sets its own
// font and pen, so the calls may come in any order.
class SummaryPainter {
public:
    explicit SummaryPainter(QPainter& painter) : painter_(painter) {}

    void text(int x, int y, int points, QColor colour, const QString& text,
              bool underline = false) {
        // Times New Roman, or a font with its widths, so the columns line up.
        QFont font;
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                          QStringLiteral("Nimbus Roman"), QStringLiteral("Tinos"),
                          QStringLiteral("Times")});
        font.setStyleHint(QFont::Serif);
        font.setBold(true);
        font.setUnderline(underline);
        font.setPixelSize(dotsOf(points));
        // No ligatures: "Confidential" stays six letters for whoever searches the PDF.
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter_.setFont(font);
        painter_.setPen(colour.isValid() ? colour : QColor(Qt::black));
        // The text is anchored at its top-left, so y is the top of the text. The box is larger
        // than any line needs, and the single-line flag stops long text from wrapping onto a
        // second line.
        painter_.drawText(QRectF(x, y, kLayoutWidth * 2, dotsOf(points) * 2),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }

    // Draws the same header on every page; only the page number differs. The logo is drawn at its
    // pixel size, which the painter's scale treats as dots.
    void header(const SummaryHeader& h, int page) {
        if (!h.logo.isNull())
            painter_.drawImage(QPointF(290, 50), h.logo);
        text(3750, 50, 11, Qt::black, QStringLiteral("Printed by: ") + h.printedBy);
        text(3750, 160, 11, Qt::black, QStringLiteral("Date Printed: ") + h.printDate);
        text(3750, 270, 11, Qt::black, QStringLiteral("Time Printed: ") + h.printTime);
        text(1800, 190, 18, Qt::red, QStringLiteral("Legally Confidential"));
        text(300, 1000, 12, Qt::black, QStringLiteral("Clients Name: "));
        text(1300, 1000, 12, Qt::blue, h.clientName);
        text(300, 1200, 12, Qt::black, QStringLiteral("Clients Ref: "));
        text(1300, 1200, 12, Qt::blue, h.clientRef);
        text(300, 1400, 12, Qt::black, QStringLiteral("Record's Title: "));
        text(1300, 1400, 12, Qt::blue, h.title);
        text(300, 1600, 12, Qt::black, QStringLiteral("Record's Filename: "));
        text(1300, 1600, 12, Qt::blue, h.fileName);
        // A rule of 78 underscores separates the record fields from the notes heading.
        text(500, 1800, 12, Qt::black, QString(78, u'_'));
        text(300, 2100, 12, Qt::black, QStringLiteral("The Record's summary/casenotes."), true);
        text(2300, 6400, 12, Qt::blue, QStringLiteral("Page: %1").arg(page));
    }

private:
    QPainter& painter_;
};

}  // namespace

// Draws the icon's shapes in 64-unit coordinates scaled by 600 / 64 = 9.375, so the 64-unit square
// fills the 600-pixel image.
QImage productLogo() {
    // The shapes of the product icon (packaging/icons/vantorwick.svg, drawn
    // on a 64-unit square), so the picture needs no image plugin.
    constexpr int kSide = 600;
    QImage logo(kSide, kSide, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSide / 64.0, kSide / 64.0);
    painter.setPen(Qt::NoPen);
    auto box = [&](qreal x, qreal y, qreal w, qreal h, qreal radius, const char* colour) {
        painter.setBrush(QColor(QLatin1String(colour)));
        painter.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
    };
    box(6, 10, 52, 46, 4, "#1f4e79");
    box(6, 10, 52, 10, 4, "#163a5c");
    box(14, 26, 36, 5, 1, "#ffffff");
    box(14, 35, 36, 5, 1, "#d6e4f0");
    box(14, 44, 24, 5, 1, "#d6e4f0");
    painter.setBrush(QColor(0xc0, 0x39, 0x2b));
    painter.drawEllipse(QPointF(48, 46), 7, 7);
    return logo;
}

// The logo is left as a null image (the first empty brace), so no logo is drawn until the caller
// sets one, as exportSummaryPdf does.
SummaryHeader summaryHeader(const QString& logonName, const QString& date, const QString& time,
                            const QString& clientName, const QString& clientRef,
                            const QString& title, const QString& fileName) {
    return {{},         logonName.left(14), date,           time,
            clientName, clientRef,          title.left(70), fileName.left(70)};
}

// Walks every block and every line of its layout. Each line takes the foreground of the fragment
// that holds the line's first character. A fragment with no brush leaves the colour invalid, and
// the line then prints black.
std::vector<SummaryLine> displayLines(const QTextDocument& document) {
    // Lays the document out to the end first, as a control does before it shows
    // its last line.
    document.documentLayout()->documentSize();
    std::vector<SummaryLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        // A block with no layout adds no lines.
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            SummaryLine shown{text.mid(line.textStart(), line.textLength()), {}};
            // A wrapped line keeps its trailing blank in the layout.
            while (shown.text.endsWith(QChar::LineSeparator))
                shown.text.chop(1);
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment piece = fragment.fragment();
                const int start = piece.position() - block.position();
                // The fragment's range is relative to its block. For example, a fragment at offset
                // 10 with length 5 holds a line starting at 10 to 14.
                if (line.textStart() >= start && line.textStart() < start + piece.length()) {
                    const QBrush brush = piece.charFormat().foreground();
                    if (brush.style() != Qt::NoBrush)
                        shown.colour = brush.color();
                    break;
                }
            }
            lines.push_back(std::move(shown));
        }
    }
    return lines;
}

LinePlace linePlace(int lineIndex) {
    return {lineIndex / kLinesPerPage, kNotesTop + (lineIndex % kLinesPerPage) * kLineHeight};
}

// For example, 0 lines gives 1 page, 38 lines give 1 page, and 39 lines give 2 pages, the second
// page holding only the header.
int pagesFor(int lineCount) {
    return lineCount / kLinesPerPage + 1;
}

bool printSummary(QPagedPaintDevice& printer, const SummaryHeader& header,
                  const std::vector<SummaryLine>& lines) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // A printer's and a PDF writer's logical resolution is the one they print at.
    const int resolution = printer.logicalDpiX();
    const QRectF printable = printer.pageLayout().paintRectPixels(resolution);
    // The scale is device dots per layout dot, lowered if the 5200 × 6500 layout would not fit the
    // printable area. For example, a 300-dpi device with room to spare gets a scale of 0.5.
    const qreal scale =
        std::min({qreal(resolution) / kDotsPerInch, printable.width() / kLayoutWidth,
                  printable.height() / kLayoutHeight});
    painter.scale(scale, scale);
    SummaryPainter draw(painter);
    int page = 1;
    draw.header(header, page);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LinePlace place = linePlace(static_cast<int>(i));
        // place.page counts from 0 and page counts from 1, so they differ exactly when a line
        // moves onto the next page.
        if (place.page + 1 != page) {
            printer.newPage();
            draw.header(header, ++page);
        }
        draw.text(300, place.y, 12, lines[i].colour, lines[i].text);
    }
    // The line that reaches the limit starts a page, even when it was the last.
    if (pagesFor(static_cast<int>(lines.size())) > page) {
        printer.newPage();
        draw.header(header, ++page);
    }
    // The result also reflects whether painting finished, not only whether it started.
    return painter.end();
}

SummaryExport exportSummaryPdf(const std::filesystem::path& folder, const QString& title,
                               const QString& pdfPath) {
    // The scan keeps the first record whose title matches. A later match replaces it only when the
    // kept record is deleted and the later one is not. The callback returns true so that every
    // record is visited.
    const store::CaseRegister reg(folder);
    std::optional<store::CaseRecord> found;
    reg.file().scan([&](std::size_t, const char* bytes) {
        auto record = store::decodeRecord<store::CaseRecord>(bytes);
        if (richtext::fromAnsi(record.title) == title &&
            (!found || (store::isDeleted(*found) && !store::isDeleted(record))))
            found = std::move(record);
        return true;
    });
    if (!found)
        return SummaryExport::NoSuchRecord;

    QTextDocument notes;
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    notes.setDefaultFont(panelFont);
    // The notes are laid out at the notes panel's wrapping width, so the summary's lines break
    // where the panel's do.
    notes.setTextWidth(kNotesPanelTextWidth);
    // The record holds the notes file name in Windows-1252. It is converted to UTF-8 and resolved
    // against the folder. When the file does not exist, the notes stay empty and the summary has
    // only its header page.
    const std::filesystem::path notesFile =
        platform::resolveSystemPath(store::windows1252ToUtf8(store::notesFileName(*found)), folder);
    if (store::fileSystem().exists(notesFile))
        richtext::readRtf(QByteArray::fromStdString(store::readWholeFile(notesFile)), notes);

    const platform::LocalDateTime moment = platform::clock().now();
    SummaryHeader header = summaryHeader(
        QString::fromStdString(platform::logonName()),
        QString::fromStdString(platform::shortDate(moment)),
        QString::fromStdString(platform::longTime(moment)), richtext::fromAnsi(found->client_name),
        richtext::fromAnsi(found->client_ref), title, richtext::fromAnsi(found->file_name));
    header.logo = productLogo();
    // A PDF writer rather than a printer: the command-line tool needs no
    // printing support, and so no widgets.
    QPdfWriter printer(pdfPath);
    // At 1200 dots per inch the 600-dot layout is drawn at a scale of 2, unless the printable area
    // forces a smaller one.
    printer.setResolution(1200);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The PDF's title is the record's file name, already cut to 70 characters by summaryHeader.
    printer.setTitle(header.fileName);
    // A failure from printSummary is turned into a FileError naming the PDF path.
    if (!printSummary(printer, header, displayLines(notes)))
        throw FileError("write", pdfPath.toStdString(), "the PDF cannot be written");
    return SummaryExport::Written;
}

}  // namespace vantor::app
