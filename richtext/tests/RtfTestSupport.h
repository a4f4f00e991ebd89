#pragma once
// Helpers shared by the RTF tests: fixture paths, a readable description of
// a document for comparisons, and the letters-and-digits view used to
// compare our text with another program's.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vantor::richtext::test {

QByteArray fixture(const char* name);
// The shared samples folder, or empty when it is absent.
QString samplesFolder();

// One line per block and table cell, listing text and every format the
// notes keep; equal descriptions mean equal documents for our purposes.
QString describe(const QTextDocument& document);

QString lettersAndDigits(const QString& text);

}  // namespace vantor::richtext::test
