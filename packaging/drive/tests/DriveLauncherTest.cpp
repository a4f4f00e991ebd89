// vantorwick-drive: what a folder holds and what starts for it, a new case
// made from the menu through its dialog (prompts scripted), and every
// failure shown in a box.

#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "packaging/drive/DriveLauncher.h"
#include "packaging/drive/NewCaseDialog.h"
#include "platform/FileAttributes.h"
#include "platform/tests/TestSupport.h"
#include "store/AccessCodeFile.h"
#include "testsupport/ScriptedPrompts.h"

using namespace vantor;
using drive::DriveContents;
using drive::StartRequest;
namespace fs = std::filesystem;

namespace {

// runnable adds owner read, write and execute rights, which is what isRunnableFile looks for.
void writeFile(const fs::path& path, const std::string& bytes, bool runnable = false) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    if (runnable)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

QString local(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Counts the folder's direct entries, which the tests use to show that nothing was written.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Acts on the new-case dialog once it is up (modal, inside run()).
void whenDialogShows(std::function<void(drive::NewCaseDialog&)> act) {
    // The dialog's exec() blocks inside run(), so a timer polling every 10 ms from its event loop
    // is the way in. The timer lives on the heap because this function returns long before the
    // dialog shows. Once the modal widget is the dialog, the timer stops, schedules its own
    // deletion and acts.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<drive::NewCaseDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

// Clicking Create runs createCase at once. When type returns, the dialog has either refused and
// stayed open or written the case and accepted.
void type(drive::NewCaseDialog& dialog, const QString& title, const QString& code,
          const QString& again) {
    dialog.titleEdit()->setText(title);
    dialog.codeEdit()->setText(code);
    dialog.codeAgainEdit()->setText(again);
    QTest::mouseClick(dialog.createButton(), Qt::LeftButton);
}

}  // namespace

class DriveLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contents_data();
    void contents();
    void start_installedProgramsForAWindowsDriveTheDrivesLoaderForItsOwn();
    void newCase_fromTheMenuThroughTheDialogThenTheGateStarts();
    void newCase_declinedOrCancelledWritesNothing();
    void failures_eachShownInABox_data();
    void failures_eachShownInABox();
    void existingCase_getsTheDictionaryItLacks();

private:
    // Each call builds a fresh launcher over the temporary folders. Its Starter records the
    // request and answers with startProblem_, where empty means the program started.
    int run(const QStringList& arguments) {
        drive::DriveLauncher launcher(programs_.path(), data_.path(),
                                      [this](const StartRequest& request) {
                                          started_.push_back(request);
                                          return startProblem_;
                                      });
        return launcher.run(arguments);
    }

    platform::MemoryFileAttributes attributes_;
    platform::test::TempFolder programs_;
    platform::test::TempFolder data_;
    // home_ is the folder under test; cleanup empties it between tests.
    platform::test::TempFolder home_;
    std::unique_ptr<richtext::ScriptedPrompts> prompts_;
    std::vector<StartRequest> started_;
    std::optional<QString> startProblem_;
    // PATH as it was, put back in cleanup after a test that narrows it.
    QByteArray savedPath_;
};

// Every test starts with scripted prompts, an empty record of starts, both programs installed as
// runnable files and a dictionary in the data folder. failOnWarning turns a prompt with no
// scripted answer into a test failure.
void DriveLauncherTest::init() {
    platform::setFileAttributes(&attributes_);
    prompts_ = std::make_unique<richtext::ScriptedPrompts>();
    QTest::failOnWarning(QRegularExpression("unscripted prompt"));
    started_.clear();
    startProblem_.reset();
    writeFile(programs_ / "VantorwickApp", "#!/bin/sh\n", true);
    writeFile(programs_ / "Vantorwick", "#!/bin/sh\n", true);
    writeFile(data_ / "addict" / "American.aff", "SET UTF-8\n");
    writeFile(data_ / "addict" / "American.dic", "1\nword\n");
    savedPath_ = qgetenv("PATH");
}

void DriveLauncherTest::cleanup() {
    qputenv("PATH", savedPath_);
    // Every scripted answer must have been used, so a prompt the code no longer shows fails the
    // test.
    QCOMPARE(prompts_->unusedAnswers(), 0);
    prompts_.reset();
    platform::setFileAttributes(nullptr);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(home_.path()))
        left.push_back(entry.path());
    // Owner rights are added back before removal, since a read-only folder left by a test could
    // not be emptied otherwise.
    for (const fs::path& path : left) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path);
    }
}

void DriveLauncherTest::contents_data() {
    QTest::addColumn<QStringList>("files");  // "+" marks a program that may be run
    QTest::addColumn<int>("expected");
    const auto row = [](const char* name, QStringList files, DriveContents contents) {
        QTest::newRow(name) << files << static_cast<int>(contents);
    };
    row("empty folder", {}, DriveContents::NoCase);
    row("someone's documents", {"list.txt", "Photos/a.jpg"}, DriveContents::NoCase);
    row("a case", {"vantorwick.dll", "vantorwick.dat"}, DriveContents::Case);
    row("a case in capitals", {"VANTORWICK.DLL"}, DriveContents::Case);
    row("made on Windows", {"VantorwickApp.exe", "Vantorwick.exe", "vantorwick.dll"},
        DriveContents::Case);
    row("the drive's own programs", {"+VantorwickApp", "vantorwick.dll"},
        DriveContents::OwnPrograms);
    // A main program without execute rights is not the drive's own, so the access-code file makes
    // the folder a case.
    row("a main program that cannot run", {"VantorwickApp", "vantorwick.dll"},
        DriveContents::Case);
    row("register without code", {"vantorwick.dat", "Reminders.dat"},
        DriveContents::CaseWithoutCode);
    // A case data file without the access-code file makes the folder unopenable, not empty.
    row("amendment log alone", {"Amendment.csv"}, DriveContents::CaseWithoutCode);
}

void DriveLauncherTest::contents() {
    QFETCH(QStringList, files);
    QFETCH(int, expected);
    // file is taken by value, so removing the "+" marker changes only this copy.
    for (QString file : files) {
        const bool runnable = file.startsWith('+');
        writeFile(home_ / file.remove('+').toStdString(), "x", runnable);
    }
    QCOMPARE(static_cast<int>(drive::driveContents(home_.path())), expected);
}

void DriveLauncherTest::start_installedProgramsForAWindowsDriveTheDrivesLoaderForItsOwn() {
    const fs::path folder = home_.path();
    writeFile(folder / "VantorwickApp.exe", "MZ");
    writeFile(folder / "vantorwick.dll", std::string(72, '\0'));
    // The loader.cfg line ends in CRLF, and the expected argument below shows that the line ending
    // is not passed on.
    writeFile(folder / "loader.cfg", "2mobzalepcrixn\r\n");

    // A drive made on Windows: the installed main program, with the access
    // level its loader would have given.
    QCOMPARE(run({local(folder)}), 0);
    // QCOMPARE compares StartRequest through its defaulted ==.
    QCOMPARE(started_.size(), 1u);
    QCOMPARE(started_[0], (StartRequest{local(programs_ / "VantorwickApp"), {"2mobzalepcrixn"}, folder}));
    // A successful start shows no box.
    QCOMPARE(prompts_->messages().size(), 0u);

    // An access level given on the command line wins.
    QCOMPARE(run({local(folder), "3bzmoeltrai"}), 0);
    QCOMPARE(started_.back().arguments, QStringList{"3bzmoeltrai"});

    // A drive with the Linux programs: the loader, which starts the drive's own.
    writeFile(folder / "VantorwickApp", "#!/bin/sh\n", true);
    // A runnable VantorwickApp now outranks the .exe and the access-code file, and the loader gets
    // no argument because none was given.
    QCOMPARE(run({local(folder)}), 0);
    QCOMPARE(started_.back(), (StartRequest{local(programs_ / "Vantorwick"), {}, folder}));
}

void DriveLauncherTest::newCase_fromTheMenuThroughTheDialogThenTheGateStarts() {
    const fs::path folder = home_ / "Smith";
    fs::create_directory(folder);
    writeFile(folder / "notes.txt", "mine");
    // The answers are used in order: the folder chosen, Yes to a new case, then one Ok for each
    // refusal box.
    prompts_->chooseFolder(local(folder));
    prompts_->answer(richtext::Answer::Yes);  // create a new case here
    prompts_->answer(richtext::Answer::Ok);   // the codes differ
    prompts_->answer(richtext::Answer::Ok);   // "admin" is refused

    bool sawRefusals = false;
    // The callback runs inside run(), while the dialog is modal.
    whenDialogShows([&](drive::NewCaseDialog& dialog) {
        type(dialog, "Smith v Jones", "s3cret", "s3creT");
        QVERIFY(dialog.isVisible());
        // After a refusal both code fields are cleared and the dialog stays open, with nothing
        // written yet.
        QVERIFY(dialog.codeEdit()->text().isEmpty());
        QVERIFY(!fs::exists(folder / "vantorwick.dll"));
        type(dialog, "Smith v Jones", "admin", "admin");
        QVERIFY(dialog.isVisible());
        sawRefusals = true;
        // The third attempt passes, writes the case and accepts, which lets run() go on to start
        // the program.
        type(dialog, "Smith v Jones", "s3cret", "s3cret");
    });
    QCOMPARE(run({}), 0);
    QVERIFY(sawRefusals);

    const auto& shown = prompts_->messages();
    // Exactly three boxes are shown: the question and the two refusals, in that order.
    QCOMPARE(shown.size(), 3u);
    QVERIFY(shown[0].text.contains("holds no Vantorwick case"));
    QCOMPARE(shown[0].buttons, richtext::Buttons::YesNo);
    QVERIFY(shown[1].text.contains("differ"));
    QCOMPARE(shown[2].text, QStringLiteral("You must enter a valid authorisation code !!!!"));

    // The case is there, the gate's code works, and what was in the folder stays.
    const store::AccessCodeFile codeFile(folder);
    QVERIFY(codeFile.codeMatches("s3cret"));
    QCOMPARE(codeFile.read().case_title, std::string("Smith v Jones"));
    // The new case's register starts empty.
    QCOMPARE(fs::file_size(folder / "vantorwick.dat"), 0u);
    QVERIFY(fs::exists(folder / "addict" / "American.dic"));
    std::ifstream kept(folder / "notes.txt");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(kept), {}), std::string("mine"));

    QCOMPARE(started_.size(), 1u);
    // The new case starts with the installed main program and no access level.
    QCOMPARE(started_[0], (StartRequest{local(programs_ / "VantorwickApp"), {}, folder}));
}

void DriveLauncherTest::newCase_declinedOrCancelledWritesNothing() {
    const fs::path folder = home_.path();
    // Declining the question leaves the folder empty and starts nothing.
    prompts_->answer(richtext::Answer::No);
    QCOMPARE(run({local(folder)}), 0);
    QCOMPARE(entries(folder), 0u);

    prompts_->answer(richtext::Answer::Yes);
    whenDialogShows([](drive::NewCaseDialog& dialog) {
        dialog.titleEdit()->setText("T");
        // Cancel rejects the dialog, so no case is written even with a title typed.
        QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
    QCOMPARE(run({local(folder)}), 0);
    QCOMPARE(entries(folder), 0u);
    QVERIFY(started_.empty());

    // The folder dialog cancelled: nothing at all.
    prompts_->chooseFolder(std::nullopt);
    QCOMPARE(run({}), 0);
    QVERIFY(started_.empty());
}

void DriveLauncherTest::failures_eachShownInABox_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("no such folder") << "missing" << 2 << "There is no folder";
    QTest::newRow("data without code") << "nocode" << 1 << "no access-code file";
    QTest::newRow("main program not installed") << "noprogram" << 1 << "is not installed";
    QTest::newRow("start fails") << "startfails" << 1 << "could not be started";
    QTest::newRow("read-only empty folder") << "readonly" << 1 << "read-only";
}

// Every row starts from a folder holding the access-code file and then changes one thing. The
// changes are a subfolder that does not exist, data without the code file, no main program beside
// the launcher or on PATH, a starter that fails, or an empty read-only folder.
void DriveLauncherTest::failures_eachShownInABox() {
    QFETCH(QString, failure);
    QFETCH(int, status);
    QFETCH(QString, says);
    fs::path folder = home_.path();
    writeFile(folder / "vantorwick.dll", std::string(72, '\0'));
    if (failure == "missing") {
        folder /= "gone";
    } else if (failure == "nocode") {
        fs::remove(folder / "vantorwick.dll");
        writeFile(folder / "vantorwick.dat", "");
    } else if (failure == "noprogram") {
        fs::remove(programs_ / "VantorwickApp");
        // PATH is narrowed to the data folder, which holds no program, so the lookup on PATH finds
        // nothing.
        qputenv("PATH", QByteArray::fromStdString(data_.path().string()));
    } else if (failure == "startfails") {
        startProblem_ = QStringLiteral("Permission denied");
    } else if (failure == "readonly") {
        // Permission checks do not bind root, so the read-only case cannot fail for it.
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        folder /= "ro";
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // One Ok answers the single error box that each failure shows.
    prompts_->answer(richtext::Answer::Ok);
    QCOMPARE(run({local(folder)}), status);
    QCOMPARE(prompts_->messages().size(), 1u);
    const richtext::Message& box = prompts_->messages()[0];
    QVERIFY2(box.text.contains(says), qPrintable(box.text));
    QCOMPARE(box.icon, richtext::Icon::Error);
    QCOMPARE(box.caption, QStringLiteral("Vantorwick"));
    // Only a failed start has got as far as handing a request to the starter.
    if (failure != "startfails")
        QVERIFY(started_.empty());
    // Write rights are restored so the folder can be removed.
    if (failure == "readonly")
        fs::permissions(folder, fs::perms::owner_all);
}

// A case folder without a dictionary gets the installed one copied in on the first run.
void DriveLauncherTest::existingCase_getsTheDictionaryItLacks() {
    const fs::path folder = home_.path();
    writeFile(folder / "vantorwick.dll", std::string(72, '\0'));
    QCOMPARE(run({local(folder)}), 0);
    std::ifstream copied(folder / "addict" / "American.dic");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(copied), {}), std::string("1\nword\n"));

    // A dictionary the case has is its own and stays.
    writeFile(folder / "addict" / "American.dic", "2\nmine\nours\n");
    // The second run finds American.dic already there and copies nothing over it.
    QCOMPARE(run({local(folder)}), 0);
    std::ifstream kept(folder / "addict" / "American.dic");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(kept), {}), std::string("2\nmine\nours\n"));
}

QTEST_MAIN(DriveLauncherTest)
#include "DriveLauncherTest.moc"
