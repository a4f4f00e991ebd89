#pragma once
// The record summary as printed: a header on every page (logo, who printed it
// and when, the "Legally Confidential" banner, client, reference, title and
// file name, the notes heading and the page number) and the notes line by
// line in their colours, 39 lines of 12 points to a page.
//
// Coordinates are the system's printer dots at 600 dots per inch, scaled to
// the printer's resolution (and, when the layout would not fit, down to the
// printable area), so a summary looks the same on every printer.

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace vantor::app {

struct SummaryHeader {
    QImage logo;  // drawn at its own pixel size, in dots; none when null
    QString printedBy;
    QString printDate;
    QString printTime;
    QString clientName;
    QString clientRef;
    QString title;
    QString fileName;
};

struct SummaryLine {
    QString text;
    QColor colour;  // invalid: the automatic colour, printed black
};

// The product's picture, which the main window keeps hidden (Image1) for the
// summary's header: the product icon, 600 pixels square on white (an inch at
// the summary's 600 dots per inch).
QImage productLogo();

// The header as the main window's boxes give it; the user name is cut to 14
// characters, the title and file name to 70.
SummaryHeader summaryHeader(const QString& logonName, const QString& date, const QString& time,
                            const QString& clientName, const QString& clientRef,
                            const QString& title, const QString& fileName);

// The lines of a laid-out document as they are shown (wrapped), each in the
// colour of its first character.
std::vector<SummaryLine> displayLines(const QTextDocument& document);

// The width at which the main window's notes panel wraps its lines; the
// command-line summary lays notes out at it.
inline constexpr int kNotesPanelTextWidth = 570;

// Where each notes line goes: its page (0-based) and its y in dots.
struct LinePlace {
    int page;
    int y;
};
// A new page starts once the offset has reached 3900 dots after a line; a
// line is 100 dots (12 points at 600 dots per inch).
LinePlace linePlace(int lineIndex);
int pagesFor(int lineCount);

// Draws the summary on a printer or PDF writer that the caller has set up
// (job title, output); returns false when it could not be started.
bool printSummary(QPagedPaintDevice& printer, const SummaryHeader& header,
                  const std::vector<SummaryLine>& lines);

// The command-line summary: the first record titled `title` (a live one
// before a deleted one) in the register of `folder`, its notes laid out at
// the notes panel's width, printed as a PDF to `pdfPath` by the same layout.
// Throws vantor::FileError when the register, the notes or the PDF cannot be
// read or written.
enum class SummaryExport { Written, NoSuchRecord };
SummaryExport exportSummaryPdf(const std::filesystem::path& folder, const QString& title,
                               const QString& pdfPath);

}  // namespace vantor::app
