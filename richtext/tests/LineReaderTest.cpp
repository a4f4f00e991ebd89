// Line-by-line reading: display lines as the control wraps them, which lines
// are spoken, the parts of a selection, and speech that runs beside the
// window.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "richtext/LineReader.h"
#include "richtext/Speech.h"
#include "richtext/tests/SpeechLogLines.h"

using namespace vantor::richtext;

// Each slot is a standalone QTest case; treatLine is data-driven from treatLine_data.
class LineReaderTest : public QObject {
    Q_OBJECT

private slots:
    void treatLine_data();
    void treatLine();
    void displayLines_followTheWrapping();
    void selectedParagraphs_leaveOutWhatHoldsNothingToSay();
    void partReader_speaksEachPartMarkedThenClearsTheMark();
};

// Underscore rules of any length, a file link and a line starting with five stars are not spoken;
// four stars alone and the bare word "file" are spoken. Only the file link asks for one extra
// scroll.
void LineReaderTest::treatLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("speak");
    QTest::addColumn<int>("extraScrolls");
    QTest::newRow("words") << "The hearing" << true << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("rule") << "_____" << false << 0;
    QTest::newRow("rule of one") << "_" << false << 0;
    QTest::newRow("document link") << "file:///R:/Case/a.pdf" << false << 1;
    QTest::newRow("separator") << "***** part two" << false << 0;
    QTest::newRow("four stars are words") << "****" << true << 0;
    QTest::newRow("short file") << "file" << true << 0;
}

void LineReaderTest::treatLine() {
    QFETCH(QString, line);
    QFETCH(bool, speak);
    QFETCH(int, extraScrolls);
    const LineTreatment treatment = vantor::richtext::treatLine(line);
    QCOMPARE(treatment.speak, speak);
    QCOMPARE(treatment.extraScrolls, extraScrolls);
}

// A 12-column fixed wrap splits the first paragraph after "alpha beta ", so display lines and
// paragraphs differ.
void LineReaderTest::displayLines_followTheWrapping() {
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::FixedColumnWidth);
    edit.setLineWrapColumnOrWidth(12);
    edit.setWordWrapMode(QTextOption::WordWrap);
    edit.setPlainText("alpha beta gamma delta\n\nlast");
    // "alpha beta " / "gamma delta", the empty paragraph, "last".
    QCOMPARE(displayLineCount(edit), 4);
    QCOMPARE(displayLineText(edit, 0), "alpha beta ");
    QCOMPARE(displayLineText(edit, 1), "gamma delta");
    QCOMPARE(displayLineText(edit, 2), "");
    QCOMPARE(displayLineText(edit, 3), "last");
    QCOMPARE(displayLineText(edit, 4), "");
    QVERIFY(!displayLine(edit, 4).isValid());
    // Positions map to display lines: 13 lies in "gamma delta" (11 to 21), and 24 is the start of
    // "last", after the separator at 22 and the empty paragraph at 23.
    QCOMPARE(displayLineAt(edit, 0), 0);
    QCOMPARE(displayLineAt(edit, 13), 1);
    QCOMPARE(displayLineAt(edit, 24), 3);

    selectDisplayLine(edit, 1);
    QCOMPARE(edit.textCursor().selectedText(), "gamma delta");
    QCOMPARE(edit.textCursor().selectionStart(), 11);
    // Asking for a line past the end selects nothing and leaves the cursor at the last position.
    selectDisplayLine(edit, 4);
    QVERIFY(!edit.textCursor().hasSelection());
    QCOMPARE(edit.textCursor().position(), edit.document()->characterCount() - 1);

    // At 40 columns the first paragraph fits, so the count drops to three.
    edit.setLineWrapColumnOrWidth(40);
    QCOMPARE(displayLineCount(edit), 3);
}

// The selection runs from "words" (position 6) into "third" and is clipped to each paragraph it
// touches. The blank paragraph of spaces and the object-replacement paragraph are left out,
// leaving three parts.
void LineReaderTest::selectedParagraphs_leaveOutWhatHoldsNothingToSay() {
    QTextEdit edit;
    edit.setPlainText(QString("first words\n   \n") + QChar::ObjectReplacementCharacter +
                      "\nsecond words\nthird");
    QTextCursor cursor(edit.document());
    cursor.setPosition(6);
    cursor.setPosition(edit.toPlainText().indexOf("third") + 2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    const std::vector<DisplayLine> parts = selectedParagraphs(edit);
    QCOMPARE(parts.size(), 3u);
    QCOMPARE(edit.toPlainText().mid(parts[0].start, parts[0].length), "words");
    QCOMPARE(edit.toPlainText().mid(parts[1].start, parts[1].length), "second words");
    QCOMPARE(edit.toPlainText().mid(parts[2].start, parts[2].length), "th");

    // With the cursor at the end and no selection, no parts are returned.
    edit.moveCursor(QTextCursor::End);
    QVERIFY(selectedParagraphs(edit).empty());
}

// The environment variable sends speech to a log file, so spoken text can be checked as lines of
// that file.
void LineReaderTest::partReader_speaksEachPartMarkedThenClearsTheMark() {
    QTemporaryDir dir;
    const QString log = dir.filePath("speech.log");
    qputenv("VANTORWICK_SPEECH_LOG", log.toUtf8());
    QTextEdit edit;
    edit.setPlainText("one two\nthree");
    AsyncSpeaker speaker;
    speaker.renewVoice();
    PartReader reader(edit, speaker);
    QSignalSpy finished(&reader, &PartReader::finished);
    // Parts are (start, length) pairs: "one" and "three". The second argument, -4, appears before
    // each spoken text in the log.
    QVERIFY(reader.start({{0, 3}, {8, 5}}, -4));
    // While a part is being read it is marked with one extra selection holding that part's text.
    QCOMPARE(edit.extraSelections().size(), 1);
    QCOMPARE(edit.extraSelections()[0].cursor.selectedText(), "one");
    QVERIFY(!reader.start({{0, 3}}, 0));  // one reading at a time
    // Waits for the asynchronous speaker; afterwards the mark is gone and the reader is idle.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(speechLogLines(log), (QStringList{"-4\tone", "-4\tthree"}));
    QVERIFY(edit.extraSelections().isEmpty());
    QVERIFY(!reader.isActive());
    qunsetenv("VANTORWICK_SPEECH_LOG");
}

QTEST_MAIN(LineReaderTest)
#include "LineReaderTest.moc"
