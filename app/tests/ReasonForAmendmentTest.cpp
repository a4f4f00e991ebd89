// The reason-for-amendment dialog: what it shows, what "SAVE" refuses, and
// the exact line it appends to Amendment.csv.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestDrive.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "richtext/NotesEdit.h"
#include "testsupport/ScriptedPrompts.h"
#include "richtext/SpellingSupport.h"
#include "store/AmendmentLog.h"

using namespace vantor;
using vantor::app::ReasonDialogSettings;
using vantor::app::ReasonForAmendmentDialog;

namespace {

// Returns an empty array when the file cannot be opened, so a missing log and an empty one look
// the same here; tests that need to tell them apart use QFile::exists instead.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The log's two leading lines; their exact bytes are pinned by the store's tests.
const QByteArray kHeaderAndPlaceholder =
    QByteArray(store::kAmendmentHeader.data(), store::kAmendmentHeader.size()) + "\r\n" +
    QByteArray(store::kAmendmentPlaceholder.data(), store::kAmendmentPlaceholder.size()) + "\r\n";

}  // namespace

// QTest creates one instance and runs every private slot in turn, with init before and cleanup
// after each one; a slot ending in _data supplies the rows that its namesake reads with QFETCH.
class ReasonForAmendmentTest : public QObject {
    Q_OBJECT

private slots:
    // Builds a fresh drive and dialog for each test, so no log file exists at the start.
    void init();
    // Any answer queued with prompts.answer but never taken by a message box fails the test here,
    // so each test must queue exactly as many answers as the messages it triggers. The dialog is
    // destroyed before the drive, the reverse of the order init builds them in.
    void cleanup();

    void window_hasNoCloseBoxStaysOnTopAndIsNotModal();
    void activation_fillsFromMainWindowWholeAndMovesNotesCaret();
    void save_appendsExactlyOneLineOfSevenFields();
    void save_secondEntryAppendsWithoutSecondHeader();
    void save_refusesEmptyFirstLine_data();
    void save_refusesEmptyFirstLine();
    void save_singleSpaceIsAValidReason();
    void counter_countsLineBreaksAsTwo();
    void typing_stopsAtTheLimit();
    void reactivation_takesTheOtherRecordAndANewTime();
    void save_refusesWhatTheLogCannotHold_data();
    void save_refusesWhatTheLogCannotHold();
    void save_separatorInTheTitle_isLoggedAsADashAndTheDialogCloses();
    void save_unwritableLog_throwsAndStaysOpen();
    void editorVariant_refreshesUserNameOnSaveAndRunsAfterSave();
    void leaving_onlyBySuccessfulSave();
    void emptiedReason_keepsTheTypingFormat();

private:
    // The log always sits directly in the drive's folder; the tests that make it unwritable or
    // read it back rely on this name.
    QString logPath() const { return QDir(drive_->path()).filePath("Amendment.csv"); }
    // The dialog always gets the main-program settings; the editor variant is built separately in
    // its own test.
    std::unique_ptr<ReasonForAmendmentDialog> makeDialog();
    // Sends real key events so the reason box applies its own limit, counting and formatting,
    // which setPlainText would bypass.
    void typeReason(const QString& text);
    // Reads a line edit by its object name; the names are the dialog's own and must match exactly.
    QString shown(const char* name) const { return dialog_->findChild<QLineEdit*>(name)->text(); }

    // Owns the fake clock, the scripted prompts and the temporary folder the log is written to.
    std::unique_ptr<vantor::app::TestDrive> drive_;
    std::unique_ptr<ReasonForAmendmentDialog> dialog_;
    // The callbacks given to the dialog read these fields each time they are called, so a test can
    // change one and call onActivated again to show new values.
    QString clientName_ = "Smith";
    QString clientRef_ = "REF-1";
    QString title_ = "Letter to court";
    QString userName_ = "averylonglogonname";
    // Counts calls to the main dialog's last callback, which onActivated makes once per
    // activation.
    int caretResets_ = 0;
};

void ReasonForAmendmentTest::init() {
    // The fixed clock gives the expected "25/12/2008" and "09:05:07" in the tests below.
    drive_ =
        std::make_unique<vantor::app::TestDrive>(platform::LocalDateTime{2008, 12, 25, 9, 5, 7});
    // Reset before makeDialog, so a count of 1 after one activation means exactly one call.
    caretResets_ = 0;
    // Must follow the drive, because makeDialog reads drive_->path().
    dialog_ = makeDialog();
}

void ReasonForAmendmentTest::cleanup() {
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    dialog_.reset();
    drive_.reset();
}

std::unique_ptr<ReasonForAmendmentDialog> ReasonForAmendmentTest::makeDialog() {
    // The folder is captured by value, so it stays fixed for the dialog's life, unlike the other
    // values, which are read through this.
    const std::filesystem::path folder = drive_->path().toStdString();
    return std::make_unique<ReasonForAmendmentDialog>(ReasonDialogSettings::mainProgram(
        [this] { return clientName_; }, [this] { return clientRef_; }, [this] { return title_; },
        [this] { return userName_; }, [folder] { return folder; }, [this] { ++caretResets_; }));
}

void ReasonForAmendmentTest::typeReason(const QString& text) {
    // Focus is set first so that QTest's key events reach the box.
    richtext::NotesEdit* box = dialog_->reasonBox();
    box->setFocus();
    for (const QChar c : text) {
        // A line break is sent as the Return key rather than as a character, so it goes through
        // the same path as a user's Enter.
        if (c == u'\n')
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::keyClicks(box, QString(c));
    }
}

void ReasonForAmendmentTest::window_hasNoCloseBoxStaysOnTopAndIsNotModal() {
    const Qt::WindowFlags flags = dialog_->windowFlags();
    // Together with CustomizeWindowHint, clearing the close button hint removes the window's close
    // box.
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QCOMPARE(dialog_->windowModality(), Qt::NonModal);
    QCOMPARE(dialog_->windowTitle(), QString("Reason For Amendment"));
    QCOMPARE(dialog_->findChild<QPushButton*>("Save_Amendment_BitBtn1")->text(), QString("SAVE"));
    QCOMPARE(dialog_->findChild<QLabel*>("Character_CountLabel1")->text(), QString("0 of 1024"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
    // The reason box's menu, and live correction in it.
    const std::unique_ptr<QMenu> menu(dialog_->reasonBox()->createPopupMenu(QPoint(1, 1)));
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{"Cu&t", "&Copy", "&Paste"}));
    // Live correction is checked only when the box has spelling support; when of() returns null
    // the check is skipped.
    if (auto* spelling = richtext::SpellingSupport::of(dialog_->reasonBox()))
        QVERIFY(spelling->liveCorrection());
}

void ReasonForAmendmentTest::activation_fillsFromMainWindowWholeAndMovesNotesCaret() {
    dialog_->onActivated();
    QCOMPARE(shown("Client_Name_Amendment_Edit1"), clientName_);
    QCOMPARE(shown("Clients_Ref_Amendment_Edit1"), clientRef_);
    QCOMPARE(shown("Record_Name_Amend_Edit1"), title_);
    QCOMPARE(shown("Username_Amendment_Edit1"), userName_);  // longer than a StampName, whole
    // The clock's 2008-12-25 09:05:07 becomes day/month/year and zero-padded hours, minutes and
    // seconds.
    QCOMPARE(shown("Date_Amendment_Edit1"), QString("25/12/2008"));
    QCOMPARE(shown("Time_Amendment_Edit1"), QString("09:05:07"));
    QCOMPARE(caretResets_, 1);
    // Typed reasons are bold 12-point Times New Roman.
    const QTextCharFormat typing = dialog_->reasonBox()->currentCharFormat();
    QCOMPARE(typing.fontFamilies().toStringList().value(0), QString("Times New Roman"));
    QCOMPARE(typing.fontPointSize(), 12.0);
    QCOMPARE(typing.fontWeight(), int(QFont::Bold));
}

// The string literals are split after each \xAC because the letter that follows can be a hex
// digit: "\xACaverylong…" would read the "a" into the escape. In the expected line, each of the
// two line breaks in the reason becomes one space, giving "first  third".
void ReasonForAmendmentTest::save_appendsExactlyOneLineOfSevenFields() {
    dialog_->show();
    dialog_->onActivated();
    typeReason("first\n\nthird");
    QTest::mouseClick(dialog_->findChild<QPushButton*>("Save_Amendment_BitBtn1"), Qt::LeftButton);
    QCOMPARE(fileBytes(logPath()), kHeaderAndPlaceholder +
                                       "Smith\xAC"
                                       "REF-1\xAC"
                                       "Letter to court\xAC"
                                       "averylonglogonname\xAC"
                                       "25/12/2008\xAC"
                                       "09:05:07\xAC"
                                       "first  third\r\n");
    QVERIFY(!dialog_->isVisible());
    QVERIFY(drive_->prompts.messages().empty());
}

// The header and placeholder are written only once, before the first entry.
void ReasonForAmendmentTest::save_secondEntryAppendsWithoutSecondHeader() {
    dialog_->onActivated();
    typeReason("one");
    dialog_->saveReason();
    dialog_->clearReason();
    title_ = "Other";
    dialog_->onActivated();
    typeReason("two");
    dialog_->saveReason();
    // Splitting on LF keeps each line's trailing CR, which is why the checks below end in "\r".
    const QList<QByteArray> lines = fileBytes(logPath()).split('\n');
    QCOMPARE(lines.size(), 5);  // two leading lines, two entries, nothing after the last CR LF
    QVERIFY(
        lines[2].endsWith("\xAC"
                          "one\r"));
    QVERIFY(
        lines[3].contains("\xAC"
                          "Other\xAC"));
    QVERIFY(
        lines[3].endsWith("\xAC"
                          "two\r"));
}

// The second row fails even though it has text, because only the first line counts.
void ReasonForAmendmentTest::save_refusesEmptyFirstLine_data() {
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing") << "";
    QTest::newRow("text only on the second line") << "\nsecond line";
}

// The window is activated and SAVE is given focus before the click, so the last check shows that
// focus returns to the reason box after the refusal. The Ok answer is queued first so that the
// message box can be dismissed.
void ReasonForAmendmentTest::save_refusesEmptyFirstLine() {
    QFETCH(QString, reason);
    dialog_->show();
    dialog_->onActivated();
    typeReason(reason);
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    auto* save = dialog_->findChild<QPushButton*>("Save_Amendment_BitBtn1");
    save->setFocus();
    drive_->prompts.answer(richtext::Answer::Ok);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    QCOMPARE(drive_->prompts.messages()[0].text, QString("You must enter a valid reason !!!!"));
    QVERIFY(!QFile::exists(logPath()));
    QVERIFY(dialog_->isVisible());
    // The user goes on typing the reason; a space must not press SAVE again.
    QCOMPARE(QApplication::focusWidget(), dialog_->reasonBox());
}

// A space passes the check because the first line is not empty, and it is logged as is, after the
// last separator.
void ReasonForAmendmentTest::save_singleSpaceIsAValidReason() {
    dialog_->onActivated();
    typeReason(" ");
    dialog_->saveReason();
    QVERIFY(fileBytes(logPath()).endsWith("09:05:07\xAC \r\n"));
}

// "ab\nc" is three characters plus a line break counted as two, which makes 5.
void ReasonForAmendmentTest::counter_countsLineBreaksAsTwo() {
    typeReason("ab\nc");
    QCOMPARE(dialog_->findChild<QLabel*>("Character_CountLabel1")->text(), QString("5 of 1024"));
}

// 1020 characters plus six typed "y" leaves room for four, so the text stops at 1024 and the rest
// are dropped. Then 1023 plus a break counted as two would come to 1025, so the break is refused
// and the text stays as it was.
void ReasonForAmendmentTest::typing_stopsAtTheLimit() {
    richtext::NotesEdit* box = dialog_->reasonBox();
    box->setPlainText(QString(1020, u'x'));
    box->moveCursor(QTextCursor::End);
    typeReason("yyyyyy");
    QCOMPARE(box->toPlainText().size(), 1024);
    QCOMPARE(dialog_->findChild<QLabel*>("Character_CountLabel1")->text(), QString("1024 of 1024"));
    // A line break needs room for two.
    box->setPlainText(QString(1023, u'x'));
    box->moveCursor(QTextCursor::End);
    typeReason("\n");
    QCOMPARE(box->toPlainText(), QString(1023, u'x'));
}

// The reason typed before the second activation survives it, while every field is read again from
// the callbacks and the new clock time.
void ReasonForAmendmentTest::reactivation_takesTheOtherRecordAndANewTime() {
    dialog_->onActivated();
    typeReason("why");
    // The user goes back to the main window, loads another record, returns.
    clientName_ = "Jones";
    clientRef_ = "R2";
    title_ = "Second title";
    drive_->clock.set({2008, 12, 26, 10, 0, 1});
    dialog_->onActivated();
    dialog_->saveReason();
    // at(0) is the only entry, since the log starts empty in this test.
    const store::AmendmentLogEntry logged =
        store::AmendmentLog(drive_->path().toStdString()).readEntries().at(0);
    QCOMPARE(logged, (store::AmendmentLogEntry{"Jones", "R2", "Second title", "averylonglogonname",
                                               "26/12/2008", "10:00:01", "why"}));
}

// Both rows keep an ordinary title, so the refusal can only come from the reason.
void ReasonForAmendmentTest::save_refusesWhatTheLogCannotHold_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("separator in the reason")
        << "Letter" << QString("costs %1 fees").arg(QChar(0xAC))
        << QString(
               "The character \"%1\" in the reason separates the fields of the amendment log "
               "and can not be stored !!!!")
               .arg(QChar(0xAC));
    QTest::newRow("character without a Windows-1252 form")
        << "Letter" << QString("price %1").arg(QChar(0x20B9))
        << QString("The character \"%1\" in the reason can not be stored in the amendment log !!!!")
               .arg(QChar(0x20B9));
}

// The log is compared byte for byte with its state before the save, which shows that a refused
// reason leaves earlier entries and the rest of the file unchanged.
void ReasonForAmendmentTest::save_refusesWhatTheLogCannotHold() {
    QFETCH(QString, title);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    // An earlier entry must come through untouched.
    store::AmendmentLog(drive_->path().toStdString())
        .append({"a", "b", "c", "d", "e", "f", "earlier"});
    const QByteArray before = fileBytes(logPath());
    title_ = title;
    dialog_->show();
    dialog_->onActivated();
    // setPlainText puts in the character directly, as it cannot be typed with QTest key clicks.
    dialog_->reasonBox()->setPlainText(reason);
    drive_->prompts.answer(richtext::Answer::Ok);
    dialog_->saveReason();
    QCOMPARE(drive_->prompts.messages().back().text, message);
    QCOMPARE(fileBytes(logPath()), before);
    QVERIFY(dialog_->isVisible());
}

// Unlike a bad reason, the separator in the title is replaced and the entry is saved; the message
// only reports the replacement.
void ReasonForAmendmentTest::save_separatorInTheTitle_isLoggedAsADashAndTheDialogCloses() {
    // The title cannot be edited here and the dialog has no close box: refusing
    // would leave the user with no way out.
    const QString ordinaryTitle = title_;
    title_ = QString("A%1B").arg(QChar(0xAC));
    dialog_->show();
    dialog_->onActivated();
    typeReason("why");
    drive_->prompts.answer(richtext::Answer::Ok);
    dialog_->saveReason();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("A character in the record's title can not be stored in the amendment log; "
                     "it is logged with \"-\" in its place !!!!"));
    const auto entries = store::AmendmentLog(drive_->path().toStdString()).readEntries();
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries[0].record_name, std::string("A-B"));
    QCOMPARE(entries[0].reason, std::string("why"));
    QVERIFY(!dialog_->isVisible());
    // QTest runs every test on one fixture object and init does not reset title_, so the title is
    // put back for later tests.
    title_ = ordinaryTitle;
}

void ReasonForAmendmentTest::save_unwritableLog_throwsAndStaysOpen() {
    // A folder with the log's name makes the append fail, and the error propagates out of
    // saveReason instead of being shown in a message.
    QVERIFY(QDir(drive_->path()).mkdir("Amendment.csv"));  // a folder cannot be appended to
    dialog_->show();
    dialog_->onActivated();
    typeReason("why");
    QVERIFY_THROWS_EXCEPTION(FileError, dialog_->saveReason());
    QVERIFY(dialog_->isVisible());
}

// The editor settings take no user-name callback; on save the dialog fills the user-name field
// itself and logs that value, overwriting what was typed there. The after-save callback runs once
// per save.
void ReasonForAmendmentTest::editorVariant_refreshesUserNameOnSaveAndRunsAfterSave() {
    const std::filesystem::path folder = drive_->path().toStdString();
    const int caretResetsBefore = caretResets_;
    int ended = 0;
    // A separate dialog lives on the stack next to the fixture's, so the last check can show that
    // only the main dialog's caret callback is counted.
    ReasonForAmendmentDialog editorDialog(ReasonDialogSettings::editor(
        [] { return QString("Client"); }, [] { return QString("Ref"); },
        [] { return QString("Title"); }, [folder] { return folder; }, [&ended] { ++ended; }));
    editorDialog.onActivated();
    editorDialog.findChild<QLineEdit*>("Username_Amendment_Edit1")->setText("someone else");
    editorDialog.reasonBox()->setPlainText("edited");
    editorDialog.saveReason();
    const store::AmendmentLogEntry logged = store::AmendmentLog(folder).readEntries().at(0);
    QCOMPARE(QString::fromStdString(logged.user_name),
             editorDialog.findChild<QLineEdit*>("Username_Amendment_Edit1")->text());
    QVERIFY(logged.user_name != "someone else");
    QCOMPARE(ended, 1);
    QVERIFY(editorDialog.reasonBox()->acceptRichText());
    QVERIFY(!dialog_->reasonBox()->acceptRichText());
    QCOMPARE(caretResets_, caretResetsBefore);  // the editor leaves the main notes alone
}

// Close requests, Escape and Alt+F4 are all refused, and so is a save with no reason. Only a save
// that succeeds hides the dialog.
void ReasonForAmendmentTest::leaving_onlyBySuccessfulSave() {
    dialog_->show();
    dialog_->onActivated();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // The window manager's close box and Alt+F4 both ask the window to close.
    QVERIFY(!dialog_->close());
    QVERIFY(dialog_->isVisible());
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    QTest::keyClick(dialog_.get(), Qt::Key_F4, Qt::AltModifier);
    QVERIFY(dialog_->isVisible());
    QVERIFY(!QFile::exists(logPath()));

    // This answer is taken by the refusal message that the empty save below brings up.
    drive_->prompts.answer(richtext::Answer::Ok);
    QTest::mouseClick(dialog_->findChild<QPushButton*>("Save_Amendment_BitBtn1"), Qt::LeftButton);
    QVERIFY(dialog_->isVisible());  // refused: no reason yet

    typeReason("Wrong date");
    QTest::mouseClick(dialog_->findChild<QPushButton*>("Save_Amendment_BitBtn1"), Qt::LeftButton);
    QVERIFY(!dialog_->isVisible());
    QVERIFY(fileBytes(logPath()).contains("Wrong date"));
}

// Select-all and Delete empty the document; the text typed afterwards must still be bold 12-point
// Times New Roman.
void ReasonForAmendmentTest::emptiedReason_keepsTheTypingFormat() {
    dialog_->show();
    dialog_->onActivated();
    typeReason("first try");
    richtext::NotesEdit* box = dialog_->reasonBox();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->toPlainText(), QString());
    typeReason("again");
    QTextCursor typed(box->document());
    typed.movePosition(QTextCursor::End);
    // The format at the end position is that of the last typed character.
    const QTextCharFormat format = typed.charFormat();
    QCOMPARE(format.font().family(), QString("Times New Roman"));
    QCOMPARE(format.fontPointSize(), 12.0);
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
}

// QTEST_MAIN creates the application and runs the slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReasonForAmendmentTest)
#include "ReasonForAmendmentTest.moc"
