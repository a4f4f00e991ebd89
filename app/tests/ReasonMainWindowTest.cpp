// Amendment logging as the main window drives it: Modify with logging on
// opens the reason dialog, whose save logs the shown record, and the
// "Amendment Logs" button shows the record's entries.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "TestDrive.h"
#include "app/amendments/AmendmentLogViewer.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/Logon.h"
#include "richtext/NotesEdit.h"
#include "testsupport/ScriptedPrompts.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {}  // namespace

class ReasonMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modify_withLogging_opensEmptiedDialogThatLogsTheRecord();
    void amendmentLogsButton_showsTheRecordsEntries();

private:
    // Each test gets a fresh TestDrive in init(), so this folder holds only what that test wrote.
    std::filesystem::path folder() const { return drive_->path().toStdString(); }
    template <class T>
    T* find(QObject& parent, const char* name) {
        return vantor::app::control<T>(parent, QLatin1String(name));
    }
    // The form is shown and onActivated() is called directly rather than waiting for window
    // activation. The click on row 0 of the main list loads the only record, "Letter", which
    // Modify and the log button then act on.
    std::unique_ptr<MainWindow> makeForm() {
        auto form = std::make_unique<MainWindow>(gate_, AccessLevel::Unrestricted);
        form->setEndProgram([] {});
        form->show();
        form->onActivated();
        auto* list = find<TitleList>(*form, "listoffiles1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        return form;
    }

    std::unique_ptr<vantor::app::TestDrive> drive_;
    FakeGate gate_;
};

// The drive's clock is fixed at 15 March 2009 14:07:09; that instant reappears as "15/03/2009" and
// "14:07:09" in the logged entry.
void ReasonMainWindowTest::init() {
    drive_ =
        std::make_unique<vantor::app::TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    store::CaseRecord r = vantor::app::caseRecord("Smith", "R1", "Letter", "letter.doc");
    r.created_by = "jsmith";
    const store::CaseRegister reg(folder());
    reg.createEmpty();
    reg.append(r);
}

// The unused-answer count is read before the drive is destroyed, because the prompts live on it.
// QCOMPARE returns early on failure, so resetting first still tears the drive down when answers
// were left over.
void ReasonMainWindowTest::cleanup() {
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

// A LogAmendments.txt containing "on" turns logging on. The reason box is pre-filled to prove that
// Modify empties it. The Yes answers the prompt that Modify raises.
void ReasonMainWindowTest::modify_withLogging_opensEmptiedDialogThatLogsTheRecord() {
    std::ofstream(folder() / "LogAmendments.txt") << "on";
    auto form = makeForm();
    ReasonForAmendmentDialog& dialog = form->reasonForAmendmentForm();
    dialog.reasonBox()->setPlainText("left from before");
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(find<QPushButton>(*form, "Modify_Record"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.reasonBox()->toPlainText().isEmpty());
    // Called by hand to fill the dialog's record boxes from the shown record before typing.
    dialog.onActivated();
    QCOMPARE(find<QLineEdit>(dialog, "Record_Name_Amend_Edit1")->text(), QString("Letter"));
    QTest::keyClicks(dialog.reasonBox(), "typo fixed");
    QTest::mouseClick(find<QPushButton>(dialog, "Save_Amendment_BitBtn1"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Saving writes exactly one entry: the record's client, ref and title, the logon name, the
    // drive's clock and the typed reason.
    const std::vector<store::AmendmentLogEntry> entries =
        store::AmendmentLog(folder()).readEntries();
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries[0], (store::AmendmentLogEntry{"Smith", "R1", "Letter", platform::logonName(),
                                                   "15/03/2009", "14:07:09", "typo fixed"}));
}

// Two entries for different records are logged, and only "first", which belongs to
// Smith/R1/Letter, may appear in the viewer.
void ReasonMainWindowTest::amendmentLogsButton_showsTheRecordsEntries() {
    const store::AmendmentLog log(folder());
    log.append({"Smith", "R1", "Letter", "u", "15/03/2009", "14:07:09", "first"});
    log.append({"Jones", "R2", "Other", "u", "15/03/2009", "14:07:09", "second"});
    auto form = makeForm();
    auto* button = find<QPushButton>(*form, "Amendment_Log_Button1");
    QVERIFY(!button->isEnabled());  // the record has no modified-by stamp yet
    // Answers Modify's prompt; the modify stamp that Modify sets is what enables the log button.
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(find<QPushButton>(*form, "Modify_Record"), Qt::LeftButton);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    AmendmentLogViewer& viewer = form->viewAmendmentsForm();
    QVERIFY(viewer.isVisible());
    viewer.onActivated();
    const QString shown = viewer.display()->toPlainText();
    QVERIFY(shown.contains("first"));
    QVERIFY(!shown.contains("second"));
    QCOMPARE(viewer.windowTitle(), QString("Amendments For:- Letter"));
}

QTEST_MAIN(ReasonMainWindowTest)
#include "ReasonMainWindowTest.moc"
