// A write that fails half-way through a record command of the main window:
// the user is told, the register and the notes file are as they were, byte
// for byte, and the window keeps what its boxes showed.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "TestDrive.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "store/CaseRegister.h"
#include "store/Text.h"
#include "store/tests/StoreTestSupport.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

// Each row picks one record command; the Failing column says whether the register file or the
// notes file gets the torn write.
enum class Command { New, Modify, Delete, Close, Reopen };
enum class Failing { Register, Notes };

}  // namespace

// QFETCH and QTest::addColumn need the two enums registered as meta-types.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Failing)

class MainWindowWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    // Gives every row a fresh drive, whose prompts hold the queued answers and record the messages
    // shown.
    void init();
    void cleanup();
    void failedWrite_toldAndNothingChanged_data();
    void failedWrite_toldAndNothingChanged();

private:
    std::unique_ptr<TestDrive> drive_;
    FakeGate gate_;
};

void MainWindowWriteFailureTest::init() {
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2024, 3, 9, 9, 5, 42});
}

void MainWindowWriteFailureTest::cleanup() {
    // Counted before the drive is destroyed: every answer a row queues, a Yes and an Ok, must have
    // been used, or the command asked less than expected.
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

void MainWindowWriteFailureTest::failedWrite_toldAndNothingChanged_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<Failing>("failing");
    QTest::newRow("New, notes") << Command::New << Failing::Notes;
    QTest::newRow("New, register") << Command::New << Failing::Register;
    QTest::newRow("Modify, register") << Command::Modify << Failing::Register;
    QTest::newRow("Modify, notes") << Command::Modify << Failing::Notes;
    QTest::newRow("Delete") << Command::Delete << Failing::Register;
    QTest::newRow("Close") << Command::Close << Failing::Register;
    QTest::newRow("Re-open") << Command::Reopen << Failing::Register;
}

void MainWindowWriteFailureTest::failedWrite_toldAndNothingChanged() {
    QFETCH(Command, command);
    QFETCH(Failing, failing);
    const std::filesystem::path folder = drive_->folder();
    // The second register record, which the list shows at row 1 and the click below selects.
    store::CaseRecord shown = caseRecord("Smith", "R1", "Shown", "shown.doc");
    shown.case_notes = "Yes";
    // Re-open is only offered for a closed record, so this row stores the record already closed.
    if (command == Command::Reopen) {
        shown.status = "CLOSED";
        shown.closed_by = "bob";
        shown.closed_date = "02/02/2020";
        shown.closed_at = "11:00";
    }
    writeRegister(folder, {caseRecord("Jones", "R2", "Other", "other.doc"), shown});
    {
        QTextDocument notes;
        notes.setPlainText("Notes as saved");
        // Saved notes file for the shown record, whose bytes must survive the failed command
        // unchanged.
        richtext::saveRtfFile(drive_->path() + "/shown.doc.txt", notes);
    }
    const std::filesystem::path registerPath = store::CaseRegister(folder).path();
    const std::filesystem::path newNotes = folder / "new.doc.txt";
    const std::filesystem::path shownNotes = folder / "shown.doc.txt";

    MainWindow form(gate_, AccessLevel::Unrestricted);
    form.setEndProgram([] {});
    form.show();
    form.onActivated();
    auto* master = control<TitleList>(form, "listoffiles1");
    // Clicks the centre of row 1, so the boxes hold "Shown" before any edit.
    QTest::mouseClick(master->viewport(), Qt::LeftButton, {},
                      master->visualRect(master->model()->index(1, 0)).center());
    QCOMPARE(form.recordBoxes().title, "Shown");
    // New needs a title and file name of its own; every other command gets a changed client
    // reference, so that there is something to write.
    if (command == Command::New) {
        control<QLineEdit>(form, "filetitleedit1")->setText("New title");
        control<QLineEdit>(form, "filenameedit1")->setText("new.doc");
    } else {
        control<QLineEdit>(form, "Clients_Ref_Edit1")->setText("R9");
    }
    form.notes()->setPlainText("Notes being typed");
    // Snapshots are taken after the edits and before the fault is armed, so they hold what the
    // user typed and what is on disk.
    const RecordBoxes boxesBefore = form.recordBoxes();
    const std::string registerBefore = store::readWholeFile(registerPath);
    const std::string notesBefore = bytesOrNothing(shownNotes);

    // The notes are written whole, the register a record at a time.
    const std::uint64_t notesSize =
        static_cast<std::uint64_t>(richtext::writeRtf(*form.notes()->document()).size());
    const std::uint64_t recordSize = store::RecordLayout<store::CaseRecord>::size;
    // For example, Modify failing on notes lets one whole record plus 100 bytes through, so the
    // tear lands past the first register write and not in it.
    std::uint64_t failAfter = 100;  // the first write torn
    if (command == Command::New && failing == Failing::Register) {
        failAfter = notesSize + 100;  // New writes the new notes file first
    } else if (command == Command::Modify && failing == Failing::Notes) {
        failAfter = recordSize + 100;
    }
    // Armed after the snapshots, so the reads above are not counted against the byte limit.
    store::testing::FaultyFileSystem faulty;
    faulty.failOnceAfterBytes(failAfter);

    // Yes confirms the command; Ok closes the report of the failure, so exactly two messages are
    // expected.
    drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::Ok);  // the failure reported
    switch (command) {
        case Command::New:
            QTest::mouseClick(control<QPushButton>(form, "New_Record"), Qt::LeftButton);
            break;
        case Command::Modify:
            QTest::mouseClick(control<QPushButton>(form, "Modify_Record"), Qt::LeftButton);
            break;
        case Command::Delete:
            QTest::mouseClick(control<QPushButton>(form, "Delete_Record"), Qt::LeftButton);
            break;
        case Command::Close:
        case Command::Reopen: {
            auto* status = control<QComboBox>(form, "Open_Closed_comboBox1");
            const QString chosen = command == Command::Close ? "CLOSED" : "OPEN";
            // The status is changed inside runReportingErrors, so an error thrown by the write it
            // starts is reported the way the application reports it.
            richtext::runReportingErrors(
                [&] { status->setCurrentIndex(status->findText(chosen)); });
            break;
        }
    }

    const std::vector<richtext::Message>& shownMessages = drive_->prompts.messages();
    QCOMPARE(shownMessages.size(), std::size_t{2});
    const QString told = shownMessages.back().text;
    // The report must name the file that failed: the notes file by its .txt ending, or the
    // register file.
    QVERIFY2(told.contains(failing == Failing::Notes ? QStringLiteral(".txt")
                                                     : QStringLiteral("vantorwick.dat")),
             qPrintable(told));
    QCOMPARE(store::readWholeFile(registerPath), registerBefore);
    QCOMPARE(bytesOrNothing(shownNotes), notesBefore);
    // For every row, no notes file for the new record may be left behind.
    QCOMPARE(bytesOrNothing(newNotes), std::string("<none>"));
    RecordBoxes boxesAfter = form.recordBoxes();
    if (command == Command::Close || command == Command::Reopen) {
        // The status combo keeps the value the user picked, so only that field is taken from the
        // snapshot before the rest is compared.
        boxesAfter.status = boxesBefore.status;  // the user's own choice in the box
    }
    QCOMPARE(boxesAfter, boxesBefore);
    QCOMPARE(form.notes()->toPlainText(), "Notes being typed");
}

int main(int argc, char** argv) {
    // The test builds its own application object and runs qExec on it, so QTEST_MAIN is not used.
    vantor::richtext::VantorApplication app(argc, argv);
    MainWindowWriteFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowWriteFailureTest.moc"
