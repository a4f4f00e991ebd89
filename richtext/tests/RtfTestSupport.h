#pragma once
// Helpers shared by the RTF tests: fixture paths, a readable description of
// a document for comparisons, and the letters-and-digits view used to
// compare our text with another program's.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace vantor::richtext::test {

QByteArray fixture(const char* name);
// The shared samples folder, or empty when it is absent.
QString samplesFolder();

// The small fixtures that each isolate one construct, in the shared
// samples' layout: files/NAME.rtf and expected-text/NAME.txt.
QString fidelityFolder();
QStringList fidelityNames();
QByteArray fidelityFile(const QString& name);
QString fidelityExpectedText(const QString& name);

// One line per block and table cell, listing text and every format the
// notes keep; equal descriptions mean equal documents for our purposes.
QString describe(const QTextDocument& document);

QString lettersAndDigits(const QString& text);

}  // namespace vantor::richtext::test

// The shared samples lie beside the project; where they are missing the
// sample tests skip, except in CI (CI set), where that is a failure.
#define VANTOR_REQUIRE_RTF_SAMPLES(folder)                                                  \
    do {                                                                                    \
        if ((folder).isEmpty()) {                                                           \
            if (qEnvironmentVariableIsSet("CI"))                                            \
                FAIL() << "the shared RTF samples are missing (" VANTOR_RTF_SAMPLES_DEFAULT \
                          ", or VANTOR_RTF_SAMPLES)";                                       \
            GTEST_SKIP() << "shared RTF samples not present";                               \
        }                                                                                   \
    } while (false)

namespace vantor::richtext::test {}  // namespace vantor::richtext::test
