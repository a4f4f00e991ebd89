#pragma once
// The notes files' format: RTF 1.x as WordPad and the RichEdit control write
// it. readRtf() takes what WordPad, Word, LibreOffice and RichEdit write (and
// plain text: UTF-8 when valid, else Windows-1252); writeRtf() writes the
// RichEdit style (\ansi\ansicpg1252, font and colour tables, \'hh for
// Windows-1252 characters and \uN for the rest, links as HYPERLINK fields).

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vantor::richtext {

// Replaces the document's content with the file's. Never throws on bad
// input: loads what can be read.
void readRtf(const QByteArray& bytes, QTextDocument& document);

QByteArray writeRtf(const QTextDocument& document);

// File forms: throw vantor::FileError naming the operation, path and reason.
void loadRtfFile(const QString& path, QTextDocument& document);
void saveRtfFile(const QString& path, const QTextDocument& document);

}  // namespace vantor::richtext
