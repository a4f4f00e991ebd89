/*
 * Builds the styled lines of the amendment log viewer and writes them into a text edit.
 * logHeadingLines and logEntryLines only describe each line's text, point size, colour, weight and
 * underline. appendDisplayLines turns each description into an Arial character format and adds the
 * line at the end of the edit's document.
 */
#include "app/amendments/AmendmentLogDisplay.h"

#include <QTextCursor>
#include <QTextEdit>

#include "richtext/Ansi.h"

namespace vantor::app {

namespace {

// The system's named colours.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);
const QColor kBlack(0, 0, 0);

}  // namespace

std::vector<DisplayLine> logHeadingLines() {
    return {
        {"Amendment Logs !!!!", 15, kBlack, true, true},
        {" ", 15, kBlack, true, false},
    };
}

// Each field is stored as single-byte text and converted with fromAnsi. The hyphen rule is 144
// hyphens followed by a space, and the closing rule is 80 equals signs.
std::vector<DisplayLine> logEntryLines(const store::AmendmentLogEntry& entry) {
    using richtext::fromAnsi;
    return {
        {"Client's Name:- " + fromAnsi(entry.client_name), 15, kBlack, true, false},
        {"Client's Ref:- " + fromAnsi(entry.client_ref), 14, kBlue, false, false},
        {"Record's Name:- " + fromAnsi(entry.record_name), 14, kRed, true, false},
        {"User's Name:- " + fromAnsi(entry.user_name), 12, kBlack, false, false},
        {"Date Amended:- " + fromAnsi(entry.date_amended), 12, kBlack, false, false},
        {"Time Amended:- " + fromAnsi(entry.time_amended), 12, kBlack, false, false},
        {QString(144, u'-') + ' ', 12, kBlack, true, false},
        {fromAnsi(entry.reason), 12, kPurple, true, false},
        {QString(80, u'='), 12, kBlack, true, false},
    };
}

void appendDisplayLines(QTextEdit& edit, const std::vector<DisplayLine>& lines) {
    QTextCursor cursor(edit.document());
    // Starting at End keeps what the edit already holds, so the heading and then each entry can be
    // added by separate calls.
    cursor.movePosition(QTextCursor::End);
    for (const DisplayLine& line : lines) {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Arial")});
        format.setFontPointSize(line.pointSize);
        format.setForeground(line.colour);
        format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
        format.setFontUnderline(line.underline);
        // The first line goes into the empty first paragraph.
        if (!edit.document()->isEmpty())
            cursor.insertBlock(QTextBlockFormat(), format);
        // Giving the format to the cursor as well as to insertText leaves the cursor carrying this
        // line's style.
        cursor.setCharFormat(format);
        cursor.insertText(line.text, format);
    }
}

}  // namespace vantor::app
