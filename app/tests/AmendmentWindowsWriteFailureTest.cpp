// A write that fails inside a command of the amendment windows: the reason
// dialog's SAVE (an entry of Amendment.csv) and the log viewer's Save (the
// log as RTF). The user is told in the command's own slot (the buttons are
// clicked directly, so an error that escaped the slot would reach this test
// instead of a box), the window stays open showing what it showed, every file
// of the folder is as it was, and the same command works once the fault is
// gone.

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <memory>

#include "TestDrive.h"
#include "WriteFaults.h"
#include "app/amendments/AmendmentLogViewer.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"
#include "store/AmendmentLog.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

enum class Command {
    SaveReason,
    SaveFirstReason,  // no log yet: the entry starts the file
    SaveLogAsRtf,
};

struct Scene {
    QWidget* window = nullptr;
    std::function<void()> queueAnswers;  // what the command asks before it writes
    std::function<void()> press;
    std::filesystem::path file;
};

}  // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(vantor::app::WriteFault)

class AmendmentWindowsWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedWrite_toldInTheSlotAndNothingChanged_data();
    void failedWrite_toldInTheSlotAndNothingChanged();

private:
    std::filesystem::path folder() const { return drive_->folder(); }
    Scene open(Command command);
    QStringList shown() const {
        return shownState(*reason_)
               << shownState(*viewer_) << QStringLiteral("saved=%1").arg(afterSave_);
    }

    std::unique_ptr<TestDrive> drive_;
    std::unique_ptr<ReasonForAmendmentDialog> reason_;
    std::unique_ptr<AmendmentLogViewer> viewer_;
    int afterSave_ = 0;
};

void AmendmentWindowsWriteFailureTest::init() {
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2008, 12, 25, 9, 5, 7});
    afterSave_ = 0;
    const std::filesystem::path working = folder();
    ReasonDialogSettings settings;
    settings.clientName = [] { return QString("Smith"); };
    settings.clientRef = [] { return QString("R1"); };
    settings.recordTitle = [] { return QString("Letter"); };
    settings.userName = [] { return QString("anna"); };
    settings.logFolder = [working] { return working; };
    settings.afterSave = [this] { ++afterSave_; };
    reason_ = std::make_unique<ReasonForAmendmentDialog>(settings);
    viewer_ = std::make_unique<AmendmentLogViewer>(
        AmendmentViewerSource{[] { return QString("Letter"); }, [] { return QString("Smith"); },
                              [working] { return working; }, "explorer.exe"});
}

void AmendmentWindowsWriteFailureTest::cleanup() {
    viewer_.reset();
    reason_.reset();
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

Scene AmendmentWindowsWriteFailureTest::open(Command command) {
    const store::AmendmentLog log(folder());
    if (command != Command::SaveFirstReason) {
        store::AmendmentLogEntry entry{"Smith",      "R1",       "Letter",      "bob",
                                       "01/12/2008", "10:00:00", "first reason"};
        log.append(entry);
    }
    if (command == Command::SaveLogAsRtf) {
        const std::filesystem::path copy = folder() / "copy.rtf";
        store::testing::writeBytes(copy, "{\\rtf1 an older copy}");
        viewer_->show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(viewer_.get())); }();
        [&] { QVERIFY(viewer_->display()->toPlainText().contains("first reason")); }();
        return {viewer_.get(),
                [this, copy] { drive_->prompts.chooseFile(QString::fromStdString(copy.string())); },
                [this] { control<QPushButton>(*viewer_, "Save_BitBtn1")->click(); }, copy};
    }
    reason_->clearReason();
    reason_->show();
    [&] { QVERIFY(QTest::qWaitForWindowActive(reason_.get())); }();
    reason_->reasonBox()->setPlainText("The address was wrong");
    return {reason_.get(), [] {},
            [this] { control<QPushButton>(*reason_, "Save_Amendment_BitBtn1")->click(); },
            log.path()};
}

void AmendmentWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<WriteFault>("fault");
    for (WriteFault fault : {WriteFault::DiskFull, WriteFault::LockHeld}) {
        QTest::addRow("SAVE, %s", faultName(fault)) << Command::SaveReason << fault;
        QTest::addRow("SAVE the first entry, %s", faultName(fault))
            << Command::SaveFirstReason << fault;
    }
    // The saved copy is replaced whole.
    for (WriteFault fault : {WriteFault::DiskFull, WriteFault::RenameFails})
        QTest::addRow("log Save, %s", faultName(fault)) << Command::SaveLogAsRtf << fault;
}

void AmendmentWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged() {
    QFETCH(Command, command);
    QFETCH(WriteFault, fault);
    const Scene scene = open(command);
    QVERIFY(scene.window->isVisible());
    const QStringList shownBefore = shown();
    const std::map<std::string, std::string> filesBefore = folderFiles(folder());

    {
        const InjectedWriteFault injected(fault, folder());
        scene.queueAnswers();
        drive_->prompts.answer(Answer::Ok);  // the failure reported
        scene.press();
        const QString wrong =
            failureToldWrongly(drive_->prompts.messages(), 1, injected.named(scene.file));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(folderFiles(folder()), filesBefore);
    QVERIFY(scene.window->isVisible());
    QCOMPARE(shown(), shownBefore);
    QVERIFY(eventLoopRuns());

    // Once the fault is gone, the same command writes.
    scene.queueAnswers();
    scene.press();
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    QVERIFY(folderFiles(folder()) != filesBefore);
    if (command != Command::SaveLogAsRtf) {
        QVERIFY(!reason_->isVisible());
        QCOMPARE(afterSave_, 1);
        // A log started by the retry has its heading, whatever the failure left.
        const std::vector<store::AmendmentLogEntry> entries =
            store::AmendmentLog(folder()).readEntries();
        QVERIFY(!entries.empty());
        QCOMPARE(entries.back().reason, std::string("The address was wrong"));
        QCOMPARE(entries.size(), std::size_t(command == Command::SaveReason ? 2 : 1));
    }
}

int main(int argc, char** argv) {
    richtext::VantorApplication app(argc, argv);
    AmendmentWindowsWriteFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AmendmentWindowsWriteFailureTest.moc"
