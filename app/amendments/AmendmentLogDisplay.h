#pragma once
// How the log viewer shows Amendment.csv: a heading, then for each entry
// seven lines of its own size, colour and style, a rule of hyphens, the
// reason in purple and a rule of equals signs. Every line is in Arial.

#include <QColor>
#include <QString>
#include <vector>

#include "store/AmendmentLog.h"

class QTextEdit;

namespace vantor::app {

struct DisplayLine {
    QString text;
    int pointSize = 12;
    QColor colour = Qt::black;
    bool bold = false;
    bool underline = false;
    bool operator==(const DisplayLine&) const = default;
};

// "Amendment Logs !!!!" and a line holding one space.
std::vector<DisplayLine> logHeadingLines();
std::vector<DisplayLine> logEntryLines(const store::AmendmentLogEntry& entry);

// Adds each line as a paragraph of its own after what the edit holds.
void appendDisplayLines(QTextEdit& edit, const std::vector<DisplayLine>& lines);

}  // namespace vantor::app
