#pragma once
// The notes files' format: RTF 1.x as WordPad and the RichEdit control write
// it. readRtf() takes what WordPad, Word, LibreOffice and RichEdit write (and
// plain text: UTF-8 when valid, else Windows-1252); writeRtf() writes the
// RichEdit style (\ansi\ansicpg1252, font and colour tables, \'hh for
// Windows-1252 characters and \uN for the rest, links as HYPERLINK fields).

#include <QByteArray>
#include <QColor>
#include <QString>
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

// The same text split into its lines, each with the colour of its first
// character (invalid for the automatic colour and for an empty line), as a
// rich-text control without word wrap reports a line's colour.
struct ColouredLine {
    QString text;
    QColor colour;
};
std::vector<ColouredLine> rtfToColouredLines(const QByteArray& bytes);

// File forms: throw vantor::FileError naming the operation, path and reason.
void loadRtfFile(const QString& path, QTextDocument& document);
void saveRtfFile(const QString& path, const QTextDocument& document);

// The whole file's bytes; throws vantor::FileError.
QByteArray readNotesBytes(const QString& path);

}  // namespace vantor::richtext
