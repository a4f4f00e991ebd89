#pragma once
// The notes files' format: RTF 1.x as WordPad and the RichEdit control write
// it. readRtf() takes what WordPad, Word, LibreOffice and RichEdit write (and
// plain text: UTF-8 when valid, else Windows-1252); writeRtf() writes the
// RichEdit style (\ansi\ansicpg1252, font and colour tables, \'hh for
// Windows-1252 characters and \uN for the rest, links as HYPERLINK fields).

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class QTextDocument;

namespace vantor::richtext {

// Replaces the document's content with the file's, leaving it unmodified
// and with nothing to undo. Never throws on bad input: loads what can be
// read. Pictures Qt cannot show (metafiles, embedded objects) appear as a
// placeholder and are kept for writeRtf() byte for byte.
void readRtf(const QByteArray& bytes, QTextDocument& document);

QByteArray writeRtf(const QTextDocument& document);

// The file's text without building a document: paragraphs end in a newline,
// list items keep the number the file shows (bullets become U+2022), table
// cells are separated by tabs and rows end in a newline; pictures leave
// nothing. Reads what readRtf() reads, plain text included.
QString rtfToPlainText(const QByteArray& bytes);

// The largest notes file shown in a document. A document of text takes some
// sixteen times the file's size in memory before it is laid out (10 MB of
// notes: 167 MB); past this a window would hold gigabytes.
inline constexpr qint64 kMaxShownNotesBytes = 32LL * 1024 * 1024;
// The same text split into its lines, each with the colour of its first
// character (invalid for the automatic colour and for an empty line), as a
// rich-text control without word wrap reports a line's colour.
struct ColouredLine {
    QString text;
    QColor colour;
};
std::vector<ColouredLine> rtfToColouredLines(const QByteArray& bytes);

// File forms: throw vantor::FileError naming the operation, path and reason.
// loadRtfFile() refuses a file larger than kMaxShownNotesBytes.
void loadRtfFile(const QString& path, QTextDocument& document);
void saveRtfFile(const QString& path, const QTextDocument& document);

// The whole file's bytes; throws vantor::FileError, also for anything but a
// regular file (a FIFO or a device would never end) and for a file larger
// than `limit`.
QByteArray readNotesBytes(const QString& path, qint64 limit = -1);

// The file's text (as rtfToPlainText() gives it) or an HTML page of it,
// handed to `write` as UTF-8 a paragraph or table at a time: memory holds the
// file's bytes and one paragraph, time grows with the file's size alone.
using Utf8Output = std::function<void(QByteArrayView utf8)>;
void streamPlainText(const QByteArray& bytes, const Utf8Output& write);
void streamHtml(const QByteArray& bytes, const Utf8Output& write);

}  // namespace vantor::richtext
