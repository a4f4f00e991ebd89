// VantorReadAloud started as the main window starts it: a real process in the
// working folder, with the hand-off file written just before.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "store/WorkingFiles.h"

// Starts the built program as a separate process in a temporary folder that stands in for the
// working folder, the way the main window would start it.
class ReadAloudProcessTest : public QObject {
    Q_OBJECT

private slots:
    void startedWithHandOff_consumesItAndShowsTheNotes();
    void startedByHand_endsAtOnce();

private:
    // The folder holding the built programs comes from VANTORWICK_PROGRAMS, so these tests need
    // that variable set.
    QString program() const {
        return qEnvironmentVariable("VANTORWICK_PROGRAMS") + "/VantorReadAloud";
    }
    // Uses the offscreen platform so no display is needed, sends the speech log into the temporary
    // folder, and points VANTORWICK_R at that folder. The working directory must be that folder
    // too, since the program looks for record_file.dat in its current folder.
    void prepare(QProcess& process, const QTemporaryDir& drive) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("VANTORWICK_SPEECH_LOG", drive.filePath("speech.log"));
        environment.insert("VANTORWICK_R", drive.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(drive.path());
        process.setProgram(program());
        process.setArguments({"Vantorwick", "jsmith"});
    }
};

void ReadAloudProcessTest::startedWithHandOff_consumesItAndShowsTheNotes() {
    QTemporaryDir drive;
    QFile notes(drive.filePath("Letter.doc.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("{\\rtf1\\ansi Hello\\par}");
    notes.close();
    const std::filesystem::path folder = drive.path().toStdString();
    // The six hand-off lines are record number, title, notes path, file type, top and left.
    vantor::store::handOff(folder, vantor::store::kReadAloudHandOff,
                           {"0", "Letter", "R:\\Letter.doc.txt", "Document", "10", "10"});

    QProcess process;
    prepare(process, drive);
    process.start();
    QVERIFY(process.waitForStarted());
    // The hand-off file disappearing is the sign that start-up has read it. The wait allows up to
    // ten seconds for the process to start.
    QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(folder / "record_file.dat"), 10000);
    // It stays up with its window until closed.
    QVERIFY(!process.waitForFinished(1000));
    QCOMPARE(process.state(), QProcess::Running);
    // A running process is the expected outcome, so the test ends it itself and waits for it to
    // exit.
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
}

// A fresh temporary folder has no record_file.dat, so the window reports that it should not run
// and main returns 0 before showing anything.
void ReadAloudProcessTest::startedByHand_endsAtOnce() {
    QTemporaryDir drive;
    QProcess process;
    prepare(process, drive);
    process.start();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(ReadAloudProcessTest)
#include "ReadAloudProcessTest.moc"
