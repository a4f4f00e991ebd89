// A write that fails in each command of the editor that writes: the user is
// told by a box inside the command, the files are as they were (or, where a
// first step was done, whole), the window keeps what the user typed and
// works on once the fault is gone. An error that got past a command into the
// application's event delivery fails the test.

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include "TestDrive.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "editor/CaseNotesEditor.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/RedirectPage.h"
#include "richtext/Rtf.h"
#include "richtext/SaveRedirectPageDialog.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"
#include "store/tests/StoreTestSupport.h"

using namespace vantor;
using namespace vantor::editor;
using richtext::Answer;
namespace fs = std::filesystem;

namespace {

// Counts the errors that reach the application's event delivery, which a
// command must never let happen; the program's own application would only
// report them there, too late to keep its state sound.
class EscapeCountingApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Every event the application delivers passes through here; any exception that a handler lets
    // out is caught, counted, and the event is reported as not handled, so the test run goes on
    // and cleanup can fail the test.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ++escaped;
            return false;
        }
    }
    int escaped = 0;
};

// The cast holds only because main builds the application as an EscapeCountingApplication before
// any test runs.
int escapedErrors() {
    return static_cast<EscapeCountingApplication*>(QCoreApplication::instance())->escaped;
}

// How the user asks for the notes to be written.
enum class SaveCommand {
    SaveButton,
    SaveMenuEntry,
    SaveKey,
    ExitAnsweringYes,
    CloseAnsweringYes,
    DropAnsweringYes
};
// In the data-driven test, TornWrite arms a single failure 100 bytes into the writing, and
// FailedRename makes renames fail.
enum class Fault { TornWrite, FailedRename };

}  // namespace

// These declarations let both enums be used as QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(SaveCommand)
Q_DECLARE_METATYPE(Fault)

class CaseNotesEditorWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void notesWrite_fails_toldAndNothingChanged_data();
    void notesWrite_fails_toldAndNothingChanged();
    void stamp_fails_toldNotesSavedAndRegisterWhole();
    void reasonSave_fails_toldAndTheEditorStays();
    void wordCount_scratchWriteFails_toldAndNoCounterStarted();
    void anchoredLink_pageWriteFails_toldAndNothingOffered();
    void saveAsWindow_copyFails_toldAndTheWindowStays();

private:
    fs::path folder() const { return drive_->folder(); }
    fs::path notesPath() const { return folder() / "Letter.doc.txt"; }
    fs::path registerPath() const { return store::CaseRegister(folder()).path(); }
    std::unique_ptr<CaseNotesEditor> makeEditor();
    // The panel is found by object name, so panel 2 is "StatusPanel2"; a panel missing under that
    // name would leave a null pointer here.
    QString statusText(CaseNotesEditor& editor, int panel) const {
        return editor.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))->text();
    }
    // The texts of the boxes shown so far.
    QStringList told() const {
        QStringList texts;
        for (const richtext::Message& message : drive_->prompts.messages()) {
            texts << message.text;
        }
        return texts;
    }
    // Clicks the notes' link that covers `position`, as the user does.
    static void clickLink(CaseNotesEditor& editor, int position);

    // The drive is rebuilt in init and destroyed in cleanup, so each test starts from fresh files,
    // queued answers and launcher calls.
    std::unique_ptr<app::TestDrive> drive_;
    // Counts how many times the editor asked to end the program, through the callback set in
    // makeEditor.
    int ended_ = 0;
};

void CaseNotesEditorWriteFailureTest::init() {
    // The drive is built on a fixed local time.
    drive_ = std::make_unique<app::TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    ended_ = 0;
    // The letter's record is marked as having notes and a drive-letter file path, and it is
    // written as the register's second record after another case.
    store::CaseRecord letter = app::caseRecord("Smith", "R1", "Letter", "Letter.doc");
    letter.file_path = "R:\\";
    letter.case_notes = "Yes";
    app::writeRegister(folder(), {app::caseRecord("Jones", "R2", "First", "First.doc"), letter});
    QTextDocument notes;
    notes.setPlainText(QStringLiteral("Hearing on Monday"));
    // The starting notes are written as RTF, so each test begins with the text "Hearing on Monday"
    // in the notes file.
    richtext::saveRtfFile(QString::fromStdString(notesPath().string()), notes);
    // The notes file starts hidden; the tests check that this attribute survives both a failed and
    // a successful write.
    drive_->attributes.setHidden(notesPath());
    // The hand-off names the letter's notes by the same drive-letter path that its record carries.
    store::handOff(folder(), store::kEditorHandOff,
                   {"1", "Letter", "R:\\Letter.doc.txt", "Document"});
}

void CaseNotesEditorWriteFailureTest::cleanup() {
    // The count is read before the drive is destroyed. A nonzero value means an answer was queued
    // for a box that never appeared.
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
    QCOMPARE(escapedErrors(), 0);
}

// Each editor gets the user name as its third argument; a successful save later stamps that name
// into the record's modified_by field.
std::unique_ptr<CaseNotesEditor> CaseNotesEditorWriteFailureTest::makeEditor() {
    auto editor =
        std::make_unique<CaseNotesEditor>(QStringList{"VantorEdit", "Vantorwick", "jsmith"});
    editor->setEndProgram([this] { ++ended_; });
    editor->show();
    editor->activateWindow();
    // If activation does not come, only a warning is logged; the test goes on and onActivated is
    // called directly anyway.
    if (!QTest::qWaitForWindowActive(editor.get())) {
        qWarning("the editor did not become active");
    }
    editor->onActivated();
    return editor;
}

void CaseNotesEditorWriteFailureTest::clickLink(CaseNotesEditor& editor, int position) {
    richtext::NotesEdit* notes = editor.notes();
    QTextCursor onLink(notes->document());
    onLink.setPosition(position);
    // The point is the centre of the cursor rectangle, moved 2 pixels right so that the press
    // lands on the character after the position rather than on the boundary before it.
    const QPoint point = notes->cursorRect(onLink).center() + QPoint(2, 0);
    QTest::mousePress(notes->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(notes->viewport(), Qt::LeftButton, {}, point);
}

// The rows cover each save command, and both fault kinds are tried with the Save button; each of
// the other commands is tried with one of the two faults.
void CaseNotesEditorWriteFailureTest::notesWrite_fails_toldAndNothingChanged_data() {
    QTest::addColumn<SaveCommand>("command");
    QTest::addColumn<Fault>("fault");
    QTest::newRow("Save button, torn write") << SaveCommand::SaveButton << Fault::TornWrite;
    QTest::newRow("Save button, failed rename") << SaveCommand::SaveButton << Fault::FailedRename;
    QTest::newRow("File > Save") << SaveCommand::SaveMenuEntry << Fault::TornWrite;
    QTest::newRow("Ctrl+S") << SaveCommand::SaveKey << Fault::TornWrite;
    QTest::newRow("Exit, Yes to saving") << SaveCommand::ExitAnsweringYes << Fault::TornWrite;
    QTest::newRow("window closed, Yes to saving")
        << SaveCommand::CloseAnsweringYes << Fault::FailedRename;
    QTest::newRow("file dropped, Yes to saving")
        << SaveCommand::DropAnsweringYes << Fault::TornWrite;
}

void CaseNotesEditorWriteFailureTest::notesWrite_fails_toldAndNothingChanged() {
    QFETCH(SaveCommand, command);
    QFETCH(Fault, fault);
    auto editor = makeEditor();
    QTest::keyClicks(editor->notes(), "Urgent: ");
    // The byte copies taken here are compared after the failure to prove that neither file was
    // partly rewritten.
    const std::string registerBefore = app::fileBytes(registerPath());
    const std::string notesBefore = app::fileBytes(notesPath());

    // The fault lives as long as this object, so it is held in an optional that the test can reset
    // part way through; that ends the fault while the same editor stays open.
    std::optional<store::testing::FaultyFileSystem> faulty(std::in_place);
    if (fault == Fault::TornWrite) {
        faulty->failOnceAfterBytes(100);
    } else {
        faulty->failRenames();
    }
    // Exit, closing the window and dropping a file first ask whether to save the changes, so for
    // these commands a Yes must be queued ahead of the Ok that closes the failure box.
    const bool asks = command == SaveCommand::ExitAnsweringYes ||
                      command == SaveCommand::CloseAnsweringYes ||
                      command == SaveCommand::DropAnsweringYes;
    if (asks) {
        drive_->prompts.answer(Answer::Yes);  // "Save Changes to Vantorwick !!!!"
    }
    drive_->prompts.answer(Answer::Ok);  // the failure
    // The drop event points at this mime data, so both are built here and outlive the switch. A
    // dropped file must exist, so any local path that exists will do.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    switch (command) {
        case SaveCommand::SaveButton:
            QTest::mouseClick(editor->findChild<QToolButton*>("SaveButton"), Qt::LeftButton);
            break;
        case SaveCommand::SaveMenuEntry:
            editor->findChild<QAction*>("FileSaveItem")->trigger();
            break;
        case SaveCommand::SaveKey:
            QTest::keyClick(editor->notes(), Qt::Key_S, Qt::ControlModifier);
            break;
        case SaveCommand::ExitAnsweringYes:
            editor->findChild<QAction*>("FileExitItem")->trigger();
            break;
        case SaveCommand::CloseAnsweringYes:
            editor->close();
            break;
        case SaveCommand::DropAnsweringYes:
            // The toolkit delivers a drop only within a real drag; the
            // window's filter gets it as the toolkit would hand it on.
            QVERIFY(editor->eventFilter(editor->notes()->viewport(), &drop));
            break;
    }
    // QTRY_COMPARE keeps running the event loop until the count matches or the wait times out. For
    // example, Exit shows the save question and then the failure, which makes 2 boxes, while the
    // Save button shows only the failure, which makes 1.
    QTRY_COMPARE(drive_->prompts.messages().size(), std::size_t(asks ? 2 : 1));
    const QString failure = drive_->prompts.messages().back().text;
    QVERIFY2(failure.contains(QStringLiteral("Letter.doc.txt")), qPrintable(failure));
    QCOMPARE(drive_->prompts.messages().back().icon, richtext::Icon::Error);

    // Equal bytes show that a torn write or a failed rename left the old notes and the old
    // register exactly as they were.
    QCOMPARE(app::fileBytes(notesPath()), notesBefore);
    QCOMPARE(app::fileBytes(registerPath()), registerBefore);
    QVERIFY(drive_->attributes.isHidden(notesPath()));
    QCOMPARE(ended_, 0);
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->reasonForm().isVisible());
    QCOMPARE(editor->notes()->toPlainText(), QStringLiteral("Urgent: Hearing on Monday"));
    // Panel 2 still reads "Modified" because nothing was saved; after the successful save below it
    // is empty.
    QCOMPARE(statusText(*editor, 2), QStringLiteral("Modified"));
    QCOMPARE(escapedErrors(), 0);

    // The fault gone, the same notes are saved and the record stamped.
    faulty.reset();
    editor->findChild<QAction*>("FileSaveItem")->trigger();
    QCOMPARE(app::notesText(notesPath()), QStringLiteral("Urgent: Hearing on Monday"));
    QVERIFY(drive_->attributes.isHidden(notesPath()));
    // The record is stamped with the user name that makeEditor passed to the editor.
    QCOMPARE(store::CaseRegister(folder()).readOne(1).modified_by, std::string("jsmith"));
    QCOMPARE(statusText(*editor, 2), QString());
}

void CaseNotesEditorWriteFailureTest::stamp_fails_toldNotesSavedAndRegisterWhole() {
    // With this file present, a successful save goes on to open the reason form, as the end of
    // this test checks; without it, the form stays hidden in the data-driven test.
    std::ofstream(folder() / "LogAmendments.txt") << "log\r\n";
    auto editor = makeEditor();
    QTest::keyClicks(editor->notes(), "Urgent: ");
    const std::string registerBefore = app::fileBytes(registerPath());

    // The notes are written whole first; the record's rewrite is torn.
    const auto notesSize =
        static_cast<std::uint64_t>(richtext::writeRtf(*editor->notes()->document()).size());
    std::optional<store::testing::FaultyFileSystem> faulty(std::in_place);
    // The fault is placed 100 bytes past the size of the notes as RTF. If the notes come to 400
    // bytes, for example, the failure comes at byte 500, which is 100 bytes into the register's
    // rewrite, as the comment above describes.
    faulty->failOnceAfterBytes(notesSize + 100);
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(editor->findChild<QToolButton*>("SaveButton"), Qt::LeftButton);

    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    const QString failure = drive_->prompts.messages().back().text;
    QVERIFY2(failure.contains(QStringLiteral("vantorwick.dat")), qPrintable(failure));
    // The register is byte-for-byte unchanged even though the notes before it were written in
    // full.
    QCOMPARE(app::fileBytes(registerPath()), registerBefore);
    QCOMPARE(app::notesText(notesPath()), QStringLiteral("Urgent: Hearing on Monday"));
    QVERIFY(drive_->attributes.isHidden(notesPath()));
    // No reason is asked for a change the register does not show.
    QVERIFY(!editor->reasonForm().isVisible());
    QCOMPARE(ended_, 0);
    QVERIFY(editor->isVisible());

    // Without the fault, the same click writes the notes again and stamps the register, and only
    // then is the reason form shown.
    faulty.reset();
    QTest::mouseClick(editor->findChild<QToolButton*>("SaveButton"), Qt::LeftButton);
    QCOMPARE(store::CaseRegister(folder()).readOne(1).modified_by, std::string("jsmith"));
    QVERIFY(editor->reasonForm().isVisible());
    // The form was opened by the successful save, and no answer is queued for it, so it is hidden
    // before the test ends.
    editor->reasonForm().hide();
}

void CaseNotesEditorWriteFailureTest::reasonSave_fails_toldAndTheEditorStays() {
    std::ofstream(folder() / "LogAmendments.txt") << "log\r\n";
    auto editor = makeEditor();
    QTest::keyClicks(editor->notes(), "Urgent: ");
    editor->findChild<QAction*>("FileSaveItem")->trigger();
    app::ReasonForAmendmentDialog& reason = editor->reasonForm();
    QVERIFY(reason.isVisible());
    reason.onActivated();
    reason.reasonBox()->setPlainText(QStringLiteral("Added the hearing"));
    const fs::path log = folder() / "Amendment.csv";
    // The amendment log may not exist yet; bytesOrNothing lets the comparison cover both a missing
    // log and an existing one.
    const std::string logBefore = app::bytesOrNothing(log);

    std::optional<store::testing::FaultyFileSystem> faulty(std::in_place);
    // The fault falls 10 bytes into the first write made once it is armed, and that write is the
    // amendment log's.
    faulty->failOnceAfterBytes(10);
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(reason.findChild<QPushButton*>("Save_Amendment_BitBtn1"), Qt::LeftButton);

    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    const QString failure = drive_->prompts.messages().back().text;
    QVERIFY2(failure.contains(QStringLiteral("Amendment.csv")), qPrintable(failure));
    QCOMPARE(app::bytesOrNothing(log), logBefore);
    QCOMPARE(ended_, 0);
    // The reason form stays open with the typed reason, so the same button can be pressed again
    // once the fault is gone.
    QVERIFY(reason.isVisible());
    QCOMPARE(reason.reasonBox()->toPlainText(), QStringLiteral("Added the hearing"));

    faulty.reset();
    QTest::mouseClick(reason.findChild<QPushButton*>("Save_Amendment_BitBtn1"), Qt::LeftButton);
    // Only the successful save of a reason ends the program, and it does so once.
    QCOMPARE(ended_, 1);
    QVERIFY(app::fileBytes(log).find("Added the hearing") != std::string::npos);
}

void CaseNotesEditorWriteFailureTest::wordCount_scratchWriteFails_toldAndNoCounterStarted() {
    // An empty Word_Tally script is written into the folder; the drive's launcher records every
    // call, so the test can check that none is made after the failure.
    platform::test::writeScript(folder() / "Word_Tally", "");
    const fs::path scratch = folder() / "Temp.Txt";
    platform::test::writeFile(scratch, "the last count");
    auto editor = makeEditor();

    std::optional<store::testing::FaultyFileSystem> faulty(std::in_place);
    // Before the counter is launched, the notes' plain text is written to the scratch file, and
    // this fault tears that write 5 bytes in.
    faulty->failOnceAfterBytes(5);
    drive_->prompts.answer(Answer::Ok);
    // The caller owns the popup menu, so the unique_ptr deletes it; the loop keeps the last entry
    // titled "Word Count".
    std::unique_ptr<QMenu> menu(editor->notes()->createPopupMenu(QPoint(5, 5)));
    QAction* count = nullptr;
    for (QAction* entry : menu->actions()) {
        if (entry->text() == QStringLiteral("Word Count")) {
            count = entry;
        }
    }
    QVERIFY(count != nullptr);
    count->trigger();

    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    const QString failure = drive_->prompts.messages().back().text;
    QVERIFY2(failure.contains(QStringLiteral("Temp.Txt")), qPrintable(failure));
    QCOMPARE(app::fileBytes(scratch), std::string("the last count"));
    QVERIFY(drive_->launcher.calls.empty());

    faulty.reset();
    count->trigger();
    // Nothing was typed in this test, so the scratch file gets the starting notes text, and the
    // counter is launched once.
    QCOMPARE(app::fileBytes(scratch), std::string("Hearing on Monday"));
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
}

void CaseNotesEditorWriteFailureTest::anchoredLink_pageWriteFails_toldAndNothingOffered() {
    const fs::path page = folder() / "Vantorwick.Html";
    platform::test::writeFile(page, "an older page");
    auto editor = makeEditor();
    editor->notes()->clear();
    // After the clear, the link is the only text in the notes, so position 5 falls inside it. Its
    // "#page=2" fragment has to reach the page that is written on the click.
    editor->notes()->insertLinkText(QStringLiteral("file:///R:/Case/a.pdf#page=2"));

    std::optional<store::testing::FaultyFileSystem> faulty(std::in_place);
    faulty->failOnceAfterBytes(10);
    drive_->prompts.answer(Answer::Ok);
    // The click first writes the page file, and the 10-byte fault tears that write, so the save-as
    // window must not open and no launch may follow.
    clickLink(*editor, 5);

    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    const QString failure = drive_->prompts.messages().back().text;
    QVERIFY2(failure.contains(QStringLiteral("Vantorwick.Html")), qPrintable(failure));
    QCOMPARE(app::fileBytes(page), std::string("an older page"));
    auto* saveAs = editor->findChild<richtext::SaveRedirectPageDialog*>();
    // A failed click may never create the window at all, so the check passes whether the window is
    // missing or only hidden.
    QVERIFY(saveAs == nullptr || !saveAs->isVisible());
    QVERIFY(drive_->launcher.calls.empty());

    faulty.reset();
    clickLink(*editor, 5);
    // Once the fault is gone, the page is rewritten with the link's fragment and the save-as
    // window opens.
    QVERIFY(app::fileBytes(page).find("#page=2") != std::string::npos);
    saveAs = editor->findChild<richtext::SaveRedirectPageDialog*>();
    QVERIFY(saveAs != nullptr && saveAs->isVisible());
    // The window is closed here, so it does not stay open past the test's end.
    saveAs->close();
}

void CaseNotesEditorWriteFailureTest::saveAsWindow_copyFails_toldAndTheWindowStays() {
    const fs::path kept = folder() / "kept.html";
    platform::test::writeFile(kept, "an older page");
    auto editor = makeEditor();
    editor->notes()->clear();
    editor->notes()->insertLinkText(QStringLiteral("file:///R:/Case/a.pdf#page=2"));
    clickLink(*editor, 5);
    auto* saveAs = editor->findChild<richtext::SaveRedirectPageDialog*>();
    QVERIFY(saveAs != nullptr && saveAs->isVisible());
    auto* name = saveAs->findChild<QLineEdit*>("Temp_Html_File_Name_Edit1");
    // The name is typed in drive-letter form; after a successful copy the launcher must receive
    // exactly this text.
    name->setText(QStringLiteral("R:\\kept.html"));

    std::optional<store::testing::FaultyFileSystem> faulty(std::in_place);
    // The 10-byte fault tears the copy of the page to the typed name, leaving the older page in
    // the file.
    faulty->failOnceAfterBytes(10);
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(saveAs->findChild<QPushButton*>("OK_BitBtn1"), Qt::LeftButton);

    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    const QString failure = drive_->prompts.messages().back().text;
    QVERIFY2(failure.contains(QStringLiteral("kept.html")), qPrintable(failure));
    QCOMPARE(app::fileBytes(kept), std::string("an older page"));
    // The browser would show the older page as if it were the new one.
    QVERIFY(drive_->launcher.calls.empty());
    // The window and the typed name stay as they were, so the user can press OK again without
    // typing the name anew.
    QVERIFY(saveAs->isVisible());
    QCOMPARE(name->text(), QStringLiteral("R:\\kept.html"));

    faulty.reset();
    QTest::mouseClick(saveAs->findChild<QPushButton*>("OK_BitBtn1"), Qt::LeftButton);
    // After the fault is gone, the kept file holds the generated page byte for byte, and exactly
    // one launch is made with the typed name.
    QCOMPARE(app::fileBytes(kept), app::fileBytes(folder() / "Vantorwick.Html"));
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    QCOMPARE(drive_->launcher.calls[0].parameter, std::string("R:\\kept.html"));
    QVERIFY(!saveAs->isVisible());
}

int main(int argc, char** argv) {
    // The application is created before the test object; escapedErrors relies on the instance
    // being of this class.
    EscapeCountingApplication application(argc, argv);
    CaseNotesEditorWriteFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CaseNotesEditorWriteFailureTest.moc"
