// The case-notes editor as the user drives it: start-up from the hand-off,
// saving with the stamp and the reason, leaving, reading aloud through the
// speech log, Goto Line, find, word count, printing and the document.

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "TestDrive.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "editor/CaseNotesEditor.h"
#include "editor/GotoLineWindow.h"
#include "editor/InsertLinkWindow.h"
#include "editor/NoFurtherSearchResults.h"
#include "editor/WordCountWindow.h"
#include "richtext/LineReader.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "platform/Errors.h"
#include "store/FolderLock.h"
#include "store/WorkingFiles.h"
#include "store/tests/StoreTestSupport.h"

using namespace vantor;
using namespace vantor::editor;
using richtext::Answer;
namespace fs = std::filesystem;

namespace {

using app::fileBytes;
using app::notesText;

}  // namespace

// Each test starts from the fresh drive that init makes: a register of two records, "First" at 0
// and "Letter" at 1, and plain notes for "Letter". The helpers build the editor from the arguments
// main receives, with the end of the program counted rather than carried out.
class CaseNotesEditorTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after each test slot, so every test gets its own drive.
    void init();
    void cleanup();

    void startUp_takesTheHandOffAndLoadsTheNotes();
    void startUp_readingIntervalFollowsTheSpeechRate();
    void startUp_withoutHandOff_endsAtOnce();
    void realProcess_withoutHandOff_endsAtOnce();
    void save_withLogging_stampsAndAsksForAReasonWhoseSaveEnds();
    void save_withoutLogging_stampsAndStaysOpen();
    void save_whenTheRegisterChanged_refusesTheStamp();
    void save_whileAnotherProgramHoldsTheFolder_changesNothing();
    void leave_withoutChanges();
    void leave_cancelInTheSaveQuestion_keepsEverything();
    void readAloud_speaksLineByLineAndStartsAgain();
    void readAloud_theWindowTakesNoInputWhileALineIsSpoken();
    void readAloud_startsAtTheClickedLineOrTheGotoLine();
    void readSelected_speaksTheSelection();
    void gotoLine_selectsTheLineOrComplains();
    void find_walksTheOccurrencesThenSaysNoMore();
    void openPhysicalFile_opensTheDocumentOrRefusesADummy();
    void wordCount_showsTheCountsOrStartsTheCounter();
    void print_writesTheNotes();
    void toolBar_boldAndAlignmentFollowTheSelection();
    void keys_formattingAndEveryMenuCommandHaveTheirShortcuts();
    void drop_asksToSaveThenReloadsTheRecordsNotes();
    void insertLink_addsTheChosenFileAsALink();
    void ruler_draggingTheLeftMarkerIndentsTheParagraph();

private:
    fs::path folder() const { return drive_->folder(); }
    // The notes file that the hand-off names as R:\Letter.doc.txt, as it lies in the test folder.
    fs::path notesPath() const { return folder() / "Letter.doc.txt"; }
    // Written as RTF, the form the editor loads; the text becomes plain paragraphs.
    void writeNotes(const QString& text) {
        QTextDocument document;
        document.setPlainText(text);
        richtext::saveRtfFile(QString::fromStdString(notesPath().string()), document);
    }
    // Writes the hand-off the editor takes at start-up: record number, title, notes path and file
    // type. The defaults name record 1, "Letter".
    void handOff(const std::string& number = "1", const std::string& title = "Letter",
                 const std::string& type = "Document") {
        store::handOff(folder(), store::kEditorHandOff,
                       {number, title, "R:\\Letter.doc.txt", type});
    }
    // Passes the same arguments main would. It shows the editor, activates it and runs the
    // activation work only when the hand-off gave a record, because without one the editor is not
    // shown.
    std::unique_ptr<CaseNotesEditor> makeEditor() {
        auto editor =
            std::make_unique<CaseNotesEditor>(QStringList{"VantorEdit", "Vantorwick", "jsmith"});
        // Ending the program only counts, so a test can see whether the editor ended and how
        // often.
        editor->setEndProgram([this] { ++ended_; });
        if (editor->hasRecord()) {
            editor->show();
            editor->activateWindow();
            QApplication::processEvents();
            editor->onActivated();
        }
        return editor;
    }
    // Raw bytes, so comparisons catch any change, not only the changes the record reader sees.
    std::string registerBytes() const { return fileBytes(store::CaseRegister(folder()).path()); }
    // With this file present, the tests see saving ask for a reason; without it they do not.
    void logAmendments() { std::ofstream(folder() / "LogAmendments.txt") << "log\r\n"; }
    // The speech log lists one utterance per line as rate, tab, text; a missing log means nothing
    // was spoken.
    QStringList speechLog() const {
        QFile log(qEnvironmentVariable("VANTORWICK_SPEECH_LOG"));
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QLabel* statusPanel(CaseNotesEditor& editor, int n) {
        return editor.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(n));
    }
    // One reading step; a line is spoken on the speech thread, and the next
    // step waits for it.
    static void readLine(CaseNotesEditor& editor) {
        editor.readNextLine();
        // QTRY_VERIFY polls, processing events, until the speaker is idle, up to its default
        // timeout.
        QTRY_VERIFY(!editor.speaker().busy());
    }
    QPushButton* readButton(CaseNotesEditor& editor) {
        // The Read Aloud button sits in the menu bar's corner.
        return qobject_cast<QPushButton*>(editor.menuBar()->cornerWidget());
    }

    std::unique_ptr<app::TestDrive> drive_;
    int ended_ = 0;
};

void CaseNotesEditorTest::init() {
    // A fixed clock: the stamps read back below as 15/03/2009 and 14:07 come from it.
    drive_ = std::make_unique<app::TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    // Each test's speech log starts empty.
    QFile::remove(qEnvironmentVariable("VANTORWICK_SPEECH_LOG"));
    ended_ = 0;
    const store::CaseRegister reg(folder());
    reg.createEmpty();
    for (const char* title : {"First", "Letter"}) {
        store::CaseRecord r;
        r.client_name = "Smith";
        r.client_ref = "R1";
        r.status = "OPEN";
        r.title = title;
        r.file_name = std::string(title) + ".doc";
        r.file_path = "R:\\";
        r.file_type = "Document";
        r.case_notes = "Yes";
        r.created_by = "anne";
        reg.append(r);
    }
    writeNotes(QStringLiteral("Hearing on Monday"));
}

void CaseNotesEditorTest::cleanup() {
    drive_.reset();
}

void CaseNotesEditorTest::startUp_takesTheHandOffAndLoadsTheNotes() {
    handOff();
    auto editor = makeEditor();
    QVERIFY(editor->hasRecord());
    // The hand-off file is consumed at start-up.
    QVERIFY(!fs::exists(folder() / "record_number.dat"));
    QCOMPARE(editor->objectName(), QStringLiteral("TMainForm"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Vantorwick's CaseNotes Editor - Letter"));
    QCOMPARE(editor->notes()->toPlainText(), QStringLiteral("Hearing on Monday"));
    QCOMPARE(editor->documentName(), QStringLiteral("Untitled"));
    QTRY_COMPARE(statusPanel(*editor, 1)->text(), QStringLiteral("Line:   1   Col:   1"));
    QCOMPARE(statusPanel(*editor, 2)->text(), QString());
    QTest::keyClicks(editor->notes(), "x");
    QCOMPARE(statusPanel(*editor, 2)->text(), QStringLiteral("Modified"));
    // Columns count from 1: after one character is typed at the start, the panel shows Col: 2.
    QTRY_COMPARE(statusPanel(*editor, 1)->text(), QStringLiteral("Line:   1   Col:   2"));
}

void CaseNotesEditorTest::startUp_readingIntervalFollowsTheSpeechRate() {
    struct Case {
        const char* rate;
        int interval;
    };
    // No setting gives 800 ms and a rate of 1. A rate of -3 doubles the interval to 1600, and 3
    // halves it to 400. Rates 5 and -6 both give 1000, while the rate itself is kept as written.
    for (const Case& c : {Case{nullptr, 800}, Case{"-3", 1600}, Case{"3", 400}, Case{"5", 1000},
                          Case{"-6", 1000}}) {
        // Each case starts without the previous case's setting and needs a new hand-off, since the
        // last one was consumed.
        fs::remove(folder() / "voice_rate.dat");
        if (c.rate != nullptr) {
            store::writeSetting(folder(), store::kVoiceRate, c.rate);
        }
        handOff();
        auto editor = makeEditor();
        QCOMPARE(editor->readingInterval(), c.interval);
        QCOMPARE(editor->findChild<QTimer*>("Timer1")->interval(), c.interval);
        QCOMPARE(editor->speechRate(), c.rate ? std::atoi(c.rate) : 1);
    }
}

void CaseNotesEditorTest::startUp_withoutHandOff_endsAtOnce() {
    auto editor = makeEditor();
    // Without a hand-off there is no record, so makeEditor neither shows nor activates the editor.
    QVERIFY(!editor->hasRecord());
}

// The built program, started in the drive folder without a hand-off, must exit normally with code
// 0 within 30 seconds.
void CaseNotesEditorTest::realProcess_withoutHandOff_endsAtOnce() {
    QProcess editor;
    editor.setWorkingDirectory(drive_->path());
    editor.start(QStringLiteral(VANTOR_BIN_DIR "/VantorEdit"), {"Vantorwick", "jsmith"});
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);
}

void CaseNotesEditorTest::save_withLogging_stampsAndAsksForAReasonWhoseSaveEnds() {
    logAmendments();
    handOff();
    auto editor = makeEditor();
    const std::string before = registerBytes();
    QTest::keyClicks(editor->notes(), "Urgent: ");
    // Typing at the start puts "Urgent: " before the loaded text.
    editor->save();

    // Saving leaves the notes file hidden.
    QVERIFY(drive_->attributes.isHidden(notesPath()));
    QCOMPARE(notesText(notesPath()), QStringLiteral("Urgent: Hearing on Monday"));
    QCOMPARE(statusPanel(*editor, 2)->text(), QString());
    const std::string after = registerBytes();
    // Only bytes 1936 to 1963 of the register may differ; everything before and after must match.
    QCOMPARE(after.substr(0, 1010 + 926), before.substr(0, 1010 + 926));
    QCOMPARE(after.substr(1010 + 954), before.substr(1010 + 954));
    // Record 1 carries the user from the arguments, and the fixed clock's date and minute.
    const store::CaseRecord stamped = store::CaseRegister(folder()).readOne(1);
    QCOMPARE(stamped.modified_by, std::string("jsmith"));
    QCOMPARE(stamped.modified_date, std::string("15/03/2009"));
    QCOMPARE(stamped.modified_at, std::string("14:07"));

    app::ReasonForAmendmentDialog& reason = editor->reasonForm();
    // With logging on, the editor stays open until the reason is saved.
    QVERIFY(reason.isVisible());
    QCOMPARE(ended_, 0);
    reason.onActivated();
    reason.reasonBox()->setPlainText(QStringLiteral("Added the hearing"));
    reason.saveReason();
    // Saving the reason ends the editor and adds a row with the title and the reason to
    // Amendment.csv.
    QCOMPARE(ended_, 1);
    const std::string log = fileBytes(folder() / "Amendment.csv");
    QVERIFY(log.find("Letter") != std::string::npos);
    QVERIFY(log.find("Added the hearing") != std::string::npos);
}

void CaseNotesEditorTest::save_withoutLogging_stampsAndStaysOpen() {
    handOff();
    auto editor = makeEditor();
    editor->save();
    QCOMPARE(store::CaseRegister(folder()).readOne(1).modified_by, std::string("jsmith"));
    QVERIFY(!editor->reasonForm().isVisible());
    // Ended stays 0: without logging there is no reason whose save would end the editor.
    QCOMPARE(ended_, 0);
    // No message either: without logging, a save is silent.
    QVERIFY(drive_->prompts.messages().empty());
}

void CaseNotesEditorTest::save_whileAnotherProgramHoldsTheFolder_changesNothing() {
    logAmendments();
    handOff();
    auto editor = makeEditor();
    const std::string before = registerBytes();
    const std::string notesBefore = fileBytes(notesPath());
    QTest::keyClicks(editor->notes(), "Urgent: ");

    // The lock wait is cut to 200 ms so the refused save returns quickly.
    store::setFolderLockWait(std::chrono::milliseconds(200));
    // The lock is held as another program would hold it; the optional lets the test let go of it
    // before the checks.
    std::optional<store::testing::HeldLock> other(std::in_place, folder());
    bool refused = false;
    try {
        editor->save();
    } catch (const vantor::FileError& e) {
        refused = std::string(e.what()).find("nothing was changed") != std::string::npos;
    }
    // The lock and the wait are restored before any check, so a failing check cannot leave them
    // behind for later tests.
    other.reset();
    store::setFolderLockWait(std::chrono::milliseconds(5000));

    // The refusal says nothing was changed, and the notes, the register and the Modified panel are
    // indeed as before.
    QVERIFY(refused);
    QCOMPARE(fileBytes(notesPath()), notesBefore);
    QCOMPARE(registerBytes(), before);
    QVERIFY(!editor->reasonForm().isVisible());
    QCOMPARE(statusPanel(*editor, 2)->text(), QStringLiteral("Modified"));
}

void CaseNotesEditorTest::save_whenTheRegisterChanged_refusesTheStamp() {
    logAmendments();
    handOff("0", "Letter");  // record 0 is "First" now
    auto editor = makeEditor();
    const std::string before = registerBytes();
    QTest::keyClicks(editor->notes(), "More. ");
    // The OK answer is queued for the one message the save shows.
    drive_->prompts.answer(Answer::Ok);
    editor->save();
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    QCOMPARE(drive_->prompts.messages()[0].text,
             QStringLiteral("The register has changed since VantorEdit was started: record 0 is "
                            "no longer \"Letter\". The notes are saved, but the record has not "
                            "been stamped as modified. Please show the record again in "
                            "Vantorwick !!!!"));
    // The notes are saved, but the register is untouched and no reason is asked for.
    QCOMPARE(registerBytes(), before);
    QCOMPARE(notesText(notesPath()), QStringLiteral("More. Hearing on Monday"));
    QVERIFY(!editor->reasonForm().isVisible());

    // Leaving cannot wait for a reason that is never asked: the editor ends.
    drive_->prompts.answer(Answer::Ok);
    editor->leave();
    QCOMPARE(ended_, 1);
    QCOMPARE(registerBytes(), before);
}

void CaseNotesEditorTest::leave_withoutChanges() {
    handOff();
    auto editor = makeEditor();
    const std::string before = registerBytes();
    editor->leave();
    QCOMPARE(ended_, 1);
    QCOMPARE(registerBytes(), before);
    QVERIFY(drive_->prompts.messages().empty());

    // With logging on the record is stamped and a reason asked for first.
    ended_ = 0;
    // The log file stays for the rest of this test, so the closing case below is logged too.
    logAmendments();
    handOff();
    auto logged = makeEditor();
    logged->leave();
    QCOMPARE(ended_, 0);
    QVERIFY(logged->reasonForm().isVisible());
    QCOMPARE(store::CaseRegister(folder()).readOne(1).modified_by, std::string("jsmith"));

    // Closing the window is refused; it leaves the same way.
    ended_ = 0;
    handOff();
    auto closed = makeEditor();
    // Closing is polled until the reason form appears: the window refuses to close and stays
    // visible.
    closed->close();
    QTRY_VERIFY(closed->reasonForm().isVisible());
    QVERIFY(closed->isVisible());
}

void CaseNotesEditorTest::leave_cancelInTheSaveQuestion_keepsEverything() {
    handOff();
    auto editor = makeEditor();
    const std::string before = registerBytes();
    const std::string notesBefore = fileBytes(notesPath());
    QTest::keyClicks(editor->notes(), "Draft ");
    // Cancel is queued for the save question that leaving asks, because the notes were changed.
    drive_->prompts.answer(Answer::Cancel);
    editor->leave();
    QCOMPARE(ended_, 0);
    QCOMPARE(drive_->prompts.messages().at(0).text,
             QStringLiteral("Save Changes to Vantorwick !!!!"));
    // Three buttons with a question icon.
    QCOMPARE(drive_->prompts.messages().at(0).buttons, richtext::Buttons::YesNoCancel);
    QCOMPARE(drive_->prompts.messages().at(0).icon, richtext::Icon::Question);
    QCOMPARE(registerBytes(), before);
    QCOMPARE(fileBytes(notesPath()), notesBefore);

    // Yes saves the notes; without logging the editor then ends unstamped.
    drive_->prompts.answer(Answer::Yes);
    editor->leave();
    QCOMPARE(ended_, 1);
    QCOMPARE(notesText(notesPath()), QStringLiteral("Draft Hearing on Monday"));
    QCOMPARE(registerBytes(), before);
}

void CaseNotesEditorTest::readAloud_speaksLineByLineAndStartsAgain() {
    // Four lines: ordinary text, one starting with an underscore, an empty one and a file link;
    // only the first reaches the speech log.
    writeNotes(QStringLiteral("Hello there\n_Heading\n\nfile:///R:/Case/a.pdf"));
    handOff();
    auto editor = makeEditor();
    QPushButton* button = readButton(*editor);
    auto* timer = editor->findChild<QTimer*>("Timer1");
    QCOMPARE(button->text(), QStringLiteral("Read Aloud"));
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Read Stop"));
    // Red while reading, blue when stopped.
    QVERIFY(button->styleSheet().contains("red"));
    QVERIFY(timer->isActive());

    readLine(*editor);
    QCOMPARE(editor->notes()->textCursor().selectedText(), QStringLiteral("Hello there"));
    readLine(*editor);
    QCOMPARE(editor->notes()->textCursor().selectedText(), QStringLiteral("_Heading"));
    readLine(*editor);
    // After the fourth step, reading has passed the last line: it stops on its own and readingLine
    // is back at 0.
    readLine(*editor);
    QCOMPARE(speechLog(), QStringList{QStringLiteral("1\tHello there")});
    QCOMPARE(button->text(), QStringLiteral("Read Aloud"));
    QVERIFY(button->styleSheet().contains("blue"));
    QVERIFY(!timer->isActive());
    QCOMPARE(editor->readingLine(), 0);

    // A new start reads from the top again, logging "Hello there" a second time.
    button->click();
    readLine(*editor);
    QCOMPARE(speechLog().size(), 2);
    QCOMPARE(speechLog().last(), QStringLiteral("1\tHello there"));

    // "Read Stop" leaves the current line selected.
    button->click();
    // After one step of the new pass, stopping shows the second line selected.
    QCOMPARE(button->text(), QStringLiteral("Read Aloud"));
    QCOMPARE(editor->notes()->textCursor().selectedText(), QStringLiteral("_Heading"));
}

void CaseNotesEditorTest::readAloud_theWindowTakesNoInputWhileALineIsSpoken() {
    writeNotes(QStringLiteral("Hello there\nSecond line"));
    handOff();
    auto editor = makeEditor();
    // Each utterance first sleeps 400 ms on the speech thread, so the line is still being spoken
    // when the keys and the click below arrive.
    editor->speaker().setUtterance([](richtext::SpeechVoice& voice, const QString& text, int rate) {
        QThread::msleep(400);
        richtext::AsyncSpeaker::speakWithVoice(voice, text, rate);
    });
    QPushButton* button = readButton(*editor);
    button->click();
    editor->readNextLine();
    // Right after the first step the speaker is busy, because the utterance is still sleeping.
    QVERIFY(editor->speaker().busy());
    const QString before = editor->notes()->toPlainText();
    QTest::keyClicks(editor->notes(), QStringLiteral("xyz"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The typed keys were dropped and the click did not stop reading.
    QCOMPARE(editor->notes()->toPlainText(), before);
    QCOMPARE(button->text(), QStringLiteral("Read Stop"));

    QTRY_VERIFY(!editor->speaker().busy());
    QCOMPARE(speechLog(), QStringList{QStringLiteral("1\tHello there")});
    // Once the line has been spoken, the same click stops reading.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Read Aloud"));
}

void CaseNotesEditorTest::readAloud_startsAtTheClickedLineOrTheGotoLine() {
    writeNotes(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
    store::writeSetting(folder(), store::kVoiceRate, "-2");
    handOff();
    auto editor = makeEditor();
    QTextCursor cursor = editor->notes()->textCursor();
    // The cursor goes inside block 4, the line "five"; reading starts from the clicked line rather
    // than from the top.
    cursor.setPosition(editor->notes()->document()->findBlockByNumber(4).position() + 1);
    editor->notes()->setTextCursor(cursor);
    readButton(*editor)->click();
    readLine(*editor);
    // Each logged line carries the rate from the setting, here -2.
    QCOMPARE(speechLog().last(), QStringLiteral("-2\tfive"));

    readButton(*editor)->click();
    // A number left in the Goto Line edit wins over the cursor: "2" starts at "two", and starting
    // empties the edit.
    editor->gotoLineForm().lineEdit()->setText(QStringLiteral("2"));
    readButton(*editor)->click();
    QVERIFY(editor->gotoLineForm().lineEdit()->text().isEmpty());
    readLine(*editor);
    QCOMPARE(speechLog().last(), QStringLiteral("-2\ttwo"));
}

void CaseNotesEditorTest::readSelected_speaksTheSelection() {
    handOff();
    auto editor = makeEditor();
    QTextCursor cursor = editor->notes()->textCursor();
    // Selection 0 to 7 is "Hearing".
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    editor->notes()->setTextCursor(cursor);
    editor->readSelected();
    QTRY_VERIFY(!editor->speaker().busy());
    QCOMPARE(speechLog(), QStringList{QStringLiteral("1\tHearing")});
    // Reading a selection also copies it to the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Hearing"));
}

void CaseNotesEditorTest::gotoLine_selectsTheLineOrComplains() {
    // Ten lines, so the form's total reads 9.
    writeNotes(QStringLiteral("l1\nl2\nl3\nl4\nline five\nl6\nl7\nl8\nl9\nl10"));
    handOff();
    auto editor = makeEditor();
    GotoLineWindow& form = editor->gotoLineForm();
    editor->showGotoLine();
    QCOMPARE(form.windowTitle(), QStringLiteral("Goto Line Form...."));
    QCOMPARE(form.findChild<QLabel*>("Total_Line_Count_Label1")->text(), QStringLiteral("9"));
    // Typed numbers count from 1, so "5" is the fifth line, while the panel and readingLine show
    // it as 4.
    form.lineEdit()->setText(QStringLiteral("5"));
    form.findChild<QPushButton*>("Goto_line_Button1")->click();
    QCOMPARE(editor->notes()->textCursor().selectedText(), QStringLiteral("line five"));
    QCOMPARE(statusPanel(*editor, 1)->text(), QStringLiteral("Line: 4"));
    QCOMPARE(editor->readingLine(), 4);
    QVERIFY(!form.isVisible());
    // The form hides after a goto but keeps the number for the next Read Aloud.
    QCOMPARE(form.lineEdit()->text(), QStringLiteral("5"));

    // One past the last line: nothing moves.
    editor->showGotoLine();
    form.lineEdit()->setText(QStringLiteral("11"));
    form.findChild<QPushButton*>("Goto_line_Button1")->click();
    QCOMPARE(editor->notes()->textCursor().selectedText(), QStringLiteral("line five"));

    editor->showGotoLine();
    drive_->prompts.answer(Answer::Ok);
    // Clicked without a number set after the form was shown again: the complaint appears, "l1" is
    // selected and the panel reads Line: 1.
    form.findChild<QPushButton*>("Goto_line_Button1")->click();
    QCOMPARE(drive_->prompts.messages().back().text,
             QStringLiteral("You Haven't Entered A Valid Line Number !!!!"));
    QCOMPARE(editor->notes()->textCursor().selectedText(), QStringLiteral("l1"));
    QCOMPARE(statusPanel(*editor, 1)->text(), QStringLiteral("Line: 1"));
}

void CaseNotesEditorTest::find_walksTheOccurrencesThenSaysNoMore() {
    writeNotes(QStringLiteral("fee fi fee\nfo fee"));
    handOff();
    auto editor = makeEditor();
    editor->notes()->moveCursor(QTextCursor::End);
    editor->findFromMenu();
    QVERIFY(drive_->prompts.findOpen());
    // Although the cursor was at the end, the first find starts at the top. "fee" is at 0, 7 and
    // 14, where 14 is the first line's 10 characters, its break, and "fo ".
    for (int expected : {0, 7, 14}) {
        drive_->prompts.pressFindNext(QStringLiteral("fee"));
        QCOMPARE(editor->notes()->textCursor().selectionStart(), expected);
    }
    // A fourth press finds nothing: the find dialog closes, a beep plays and the notice appears.
    drive_->prompts.pressFindNext(QStringLiteral("fee"));
    QVERIFY(!drive_->prompts.findOpen());
    QCOMPARE(drive_->sound.played().back(), richtext::SystemSound::Beep);
    NoFurtherSearchResults& notice = editor->noFurtherResultsForm();
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.windowTitle(), QStringLiteral("No Further Search Results !!!!"));
    QVERIFY(notice.findChild<QLabel*>()->text() ==
            QStringLiteral("VantorEdit Has Finished Searching This Record !!!!"));

    // "New Search" starts again from the top.
    notice.findChild<QPushButton*>("BitBtn2")->click();
    // New Search hides the notice and reopens the find dialog.
    QVERIFY(!notice.isVisible());
    QVERIFY(drive_->prompts.findOpen());
    drive_->prompts.pressFindNext(QStringLiteral("fee"));
    QCOMPARE(editor->notes()->textCursor().selectionStart(), 0);
}

void CaseNotesEditorTest::openPhysicalFile_opensTheDocumentOrRefusesADummy() {
    handOff();
    auto editor = makeEditor();
    editor->openPhysicalFile();
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    QCOMPARE(drive_->launcher.calls[0].program, std::string("explorer.exe"));
    QCOMPARE(drive_->launcher.calls[0].parameter, std::string("R:\\Letter.doc"));

    handOff("1", "Letter", "Dummy");
    auto dummy = makeEditor();
    // For a Dummy record the message is shown and nothing more is launched.
    drive_->prompts.answer(Answer::Ok);
    dummy->openPhysicalFile();
    QCOMPARE(drive_->prompts.messages().back().text,
             QStringLiteral("This Is For Records Only !!!!"));
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
}

void CaseNotesEditorTest::wordCount_showsTheCountsOrStartsTheCounter() {
    writeNotes(QStringLiteral("Three short words\nand two"));
    handOff();
    auto editor = makeEditor();
    editor->countWords();
    WordCountWindow& counts = editor->wordCountForm();
    QVERIFY(counts.isVisible());
    QVERIFY(counts.shownText().startsWith(QStringLiteral("Whole note")));
    // Five words in two paragraphs, each paragraph one line.
    QVERIFY(counts.shownText().contains(QStringLiteral("Words: 5\n")));
    QVERIFY(counts.shownText().contains(QStringLiteral("Paragraphs: 2\n")));
    QVERIFY(counts.shownText().contains(QStringLiteral("Lines: 2")));

    QTextCursor cursor = editor->notes()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    editor->notes()->setTextCursor(cursor);
    editor->countWords();
    QVERIFY(counts.shownText().startsWith(QStringLiteral("Selected text")));
    // Selection 0 to 5 is "Three": one word of five characters.
    QVERIFY(counts.shownText().contains(QStringLiteral("Words: 1\nCharacters (with blanks): 5\n")));

    // With the outside counter in the product folder, it gets the plain text.
    {
        std::ofstream tally(folder() / "Word_Tally");
        tally << "#!/bin/sh\n";
    }
    // Made executable for its owner; the launch itself is read back from the test drive's
    // launcher.
    fs::permissions(folder() / "Word_Tally", fs::perms::owner_all);
    editor->countWords();
    // Line breaks become CR LF in the file handed to the counter.
    QCOMPARE(fileBytes(folder() / "Temp.Txt"), std::string("Three short words\r\nand two"));
    QCOMPARE(drive_->launcher.calls.back(),
             (platform::LaunchCall{platform::LaunchCall::Kind::OpenWith, "Word_Tally.exe",
                                   "R:\\Temp.Txt"}));
    // In Windows-1252; a character it cannot hold still counts, as a '?'.
    editor->notes()->setPlainText(QString::fromUtf8("\u20ac5 \u03a9\nx"));
    editor->countWords();
    // The euro sign becomes the single byte 0x80, and omega becomes '?'.
    QCOMPARE(fileBytes(folder() / "Temp.Txt"), std::string("\x80" "5 ?\r\nx"));
}

void CaseNotesEditorTest::print_writesTheNotes() {
    handOff();
    auto editor = makeEditor();
    const QString pdf = drive_->path() + "/notes.pdf";
    // The print answer names a PDF file, and pdftotext reads back what was printed.
    drive_->prompts.answerPrint(true, pdf);
    editor->printNotes();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains("Hearing on Monday"));

    // A cancelled print writes nothing.
    drive_->prompts.answerPrint(false);
    QFile::remove(pdf);
    editor->printNotes();
    QVERIFY(!QFile::exists(pdf));
}

void CaseNotesEditorTest::toolBar_boldAndAlignmentFollowTheSelection() {
    handOff();
    auto editor = makeEditor();
    auto* bold = editor->findChild<QToolButton*>("BoldButton");
    QTextCursor cursor = editor->notes()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    editor->notes()->setTextCursor(cursor);
    QVERIFY(!bold->isChecked());
    bold->click();
    QCOMPARE(editor->notes()->currentAttributes().fontWeight(), int(QFont::Bold));
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor->notes()->setTextCursor(cursor);
    // The button follows the selection: inside the bold text it shows as checked.
    QVERIFY(bold->isChecked());
    bold->click();
    QCOMPARE(editor->notes()->currentAttributes().fontWeight(), int(QFont::Normal));

    editor->findChild<QToolButton*>("CenterAlign")->click();
    QCOMPARE(editor->notes()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    editor->findChild<QToolButton*>("RightAlign")->click();
    QCOMPARE(editor->notes()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    cursor.setPosition(0);
    editor->notes()->setTextCursor(cursor);
    // Moving the cursor within the paragraph keeps Right Align checked.
    QVERIFY(editor->findChild<QToolButton*>("RightAlign")->isChecked());
}

void CaseNotesEditorTest::keys_formattingAndEveryMenuCommandHaveTheirShortcuts() {
    handOff();
    auto editor = makeEditor();
    QTRY_VERIFY(editor->isActiveWindow());
    richtext::NotesEdit* notes = editor->notes();
    notes->setFocus();
    QTextCursor cursor = notes->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    notes->setTextCursor(cursor);
    // Ctrl+B, I, U and E apply bold, italic, underline and centring to the selection.
    QTest::keyClick(notes, Qt::Key_B, Qt::ControlModifier);
    QTRY_COMPARE(notes->currentAttributes().fontWeight(), int(QFont::Bold));
    QTest::keyClick(notes, Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(notes->currentAttributes().fontItalic());
    QTest::keyClick(notes, Qt::Key_U, Qt::ControlModifier);
    QTRY_VERIFY(notes->currentAttributes().fontUnderline());
    QTest::keyClick(notes, Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE(notes->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    // The hint names the key.
    QVERIFY(editor->findChild<QToolButton*>("BoldButton")->toolTip().contains("Ctrl+B"));

    // Every command of the menus has a key of its own, shown beside it; those
    // the design gives keep them.
    QHash<QKeySequence, QString> taken;
    for (QMenu* menu : editor->menuBar()->findChildren<QMenu*>()) {
        // Hidden menus are skipped; within the others, separators, submenus and EditClearAllItem
        // need no key.
        if (!menu->menuAction()->isVisible()) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu() != nullptr ||
                action->objectName() == "EditClearAllItem") {
                continue;
            }
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
            // The hash remembers which command took each key, so a clash names both commands.
            QVERIFY2(!taken.contains(action->shortcut()),
                     qPrintable(action->text() + " and " + taken.value(action->shortcut())));
            taken.insert(action->shortcut(), action->text());
        }
    }
    // These keys are fixed by name: Ctrl+S saves, Ctrl+P prints and Alt+X exits.
    QCOMPARE(editor->findChild<QAction*>("FileSaveItem")->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(editor->findChild<QAction*>("FilePrintItem")->shortcut(), QKeySequence("Ctrl+P"));
    QCOMPARE(editor->findChild<QAction*>("FileExitItem")->shortcut(), QKeySequence("Alt+X"));
}

void CaseNotesEditorTest::drop_asksToSaveThenReloadsTheRecordsNotes() {
    handOff();
    auto editor = makeEditor();
    QTest::keyClicks(editor->notes(), "Lost ");
    // The notes file is rewritten behind the editor while the editor holds unsaved typing.
    writeNotes(QStringLiteral("Written meanwhile"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))});
    QWidget* viewport = editor->notes()->viewport();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // No is queued for the save question the drop asks.
    drive_->prompts.answer(Answer::No);
    // The toolkit delivers a drop only within a real drag; the window's
    // filter gets it as the toolkit would hand it on.
    QVERIFY(editor->eventFilter(viewport, &drop));
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    QCOMPARE(drive_->prompts.messages().back().text,
             QStringLiteral("Save Changes to Vantorwick !!!!"));
    // The dropped file plays no part: the editor reloads the record's own notes, losing the
    // typing, and now names the notes file as its document.
    QCOMPARE(editor->notes()->toPlainText(), QStringLiteral("Written meanwhile"));
    QCOMPARE(editor->documentName(), QStringLiteral("R:\\Letter.doc.txt"));
    QVERIFY(!editor->notes()->document()->isModified());
}

void CaseNotesEditorTest::insertLink_addsTheChosenFileAsALink() {
    handOff();
    auto editor = makeEditor();
    editor->showInsertLink();
    InsertLinkWindow& form = editor->insertLinkForm();
    QCOMPARE(form.windowTitle(), QStringLiteral("Insert Link"));
    // A file outside the case drive keeps its own path, in the main window's form.
    drive_->prompts.chooseFile(QStringLiteral("/media/other/Case Files/statement 1.pdf"));
    form.findChild<QPushButton*>("Browse_Button")->click();
    // Browsing starts at the drive root.
    QCOMPARE(drive_->prompts.openRequests().back().startFolder, drive_->path());
    // Spaces are percent-encoded in the link.
    QCOMPARE(form.linkText(), QStringLiteral("file:///media/other/Case%20Files/statement%201.pdf"));

    // A file on the drive is linked in the drive form, as the main window
    // links it, so the link holds wherever the drive is mounted.
    drive_->prompts.chooseFile(drive_->path() + QStringLiteral("/Case Files/statement 1.pdf"));
    form.findChild<QPushButton*>("Browse_Button")->click();
    QCOMPARE(form.linkText(), QStringLiteral("file:///R:/Case%20Files/statement%201.pdf"));
    // After Add, the notes begin with the link, and position 3 lies inside a working link.
    form.findChild<QPushButton*>("Add_Link_Button")->click();
    QVERIFY(!form.isVisible());
    QVERIFY(editor->notes()->toPlainText().startsWith(
        QStringLiteral("file:///R:/Case%20Files/statement%201.pdf")));
    QVERIFY(editor->notes()->linkAt(3).isValid());

    // Opening it again starts with an empty memo.
    editor->showInsertLink();
    QVERIFY(form.linkText().isEmpty());
    // Cancel only hides the window.
    form.findChild<QPushButton*>("Cancel_Button")->click();
    QVERIFY(!form.isVisible());
}

void CaseNotesEditorTest::ruler_draggingTheLeftMarkerIndentsTheParagraph() {
    handOff();
    auto editor = makeEditor();
    QLabel* marker = editor->findChild<QLabel*>("LeftInd");
    // Indents of 0 put the left marker at pixels(0) + 2 = 2.
    QCOMPARE(marker->x(), 2);
    const QPoint centre(marker->width() / 2, marker->height() / 2);
    const auto send = [marker](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, marker->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(marker, &event);
    };
    // Press at the marker's centre (grip 5, so no move), move 40 to the right, release: the marker
    // ends at 2 + 45 - 5 = 42.
    send(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    send(QEvent::MouseMove, centre + QPoint(40, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre + QPoint(40, 0), Qt::NoButton);
    const QTextBlockFormat format = editor->notes()->textCursor().blockFormat();
    // points(42 + 5 - 6) = 30 gives the left indent with first 0. The paragraph gets a left margin
    // of 30 and a first-line indent of -30, so its first line stays at the edge.
    QCOMPARE(format.leftMargin(), 30.0);
    QCOMPARE(format.textIndent(), -30.0);
    QCOMPARE(marker->x(), 42);
}

// Builds the application object and runs each private slot as a test.
QTEST_MAIN(CaseNotesEditorTest)
#include "CaseNotesEditorTest.moc"
