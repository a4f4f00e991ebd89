// VantorViewer started as a real process: from the desktop's "Open with" it
// runs in the product folder above the file; without a file it ends.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

// Each case starts the built viewer with no display and checks it from outside: where it runs and
// whether it ends.
class ViewerProcessTest : public QObject {
    Q_OBJECT

private slots:
    void openedWithFromElsewhere_runsInTheProductFolder();
    void withoutFile_endsAtOnce();

private:
    void prepare(QProcess& process, const QString& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window open without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("VANTORWICK_R");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        // The viewer is found in the folder that VANTORWICK_PROGRAMS names, and the child does not
        // inherit VANTORWICK_R.
        process.setProgram(qEnvironmentVariable("VANTORWICK_PROGRAMS") + "/VantorViewer");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

void ViewerProcessTest::openedWithFromElsewhere_runsInTheProductFolder() {
    // The process starts in "home", which holds no product; only "drive", above the file, holds
    // vantorwick.dat.
    QTemporaryDir root;
    const QString drive = root.filePath("drive");
    write(drive + "/vantorwick.dat", "");
    write(drive + "/Case/Letter.doc.txt", "{\\rtf1\\ansi The hearing.\\par}");
    QDir().mkpath(root.filePath("home"));

    QProcess process;
    prepare(process, root.filePath("home"));
    process.setArguments({drive + "/Case/Letter.doc.txt"});
    process.start();
    QVERIFY(process.waitForStarted());
    // On Linux, /proc/<pid>/cwd links to the child's current folder. Both sides are canonical
    // because the temporary folder's path may pass through a symlink.
    const QString cwd = QString("/proc/%1/cwd").arg(process.processId());
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(cwd).symLinkTarget(), QFileInfo(drive).canonicalFilePath(),
                              10000);
    // Still running after a second means the window stayed open.
    QVERIFY(!process.waitForFinished(1000));
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
}

void ViewerProcessTest::withoutFile_endsAtOnce() {
    QTemporaryDir drive;
    write(drive.filePath("VantorwickApp"), "");
    QProcess process;
    prepare(process, drive.path());
    // With no arguments the viewer must end by itself with code 0; the product marker is present,
    // so its absence is not the reason it ends.
    process.start();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(ViewerProcessTest)
#include "ViewerProcessTest.moc"
