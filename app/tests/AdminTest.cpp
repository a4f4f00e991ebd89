// The administration windows: the admin window's buttons at each access
// level, the database resets and purges, the removal of a client's closed
// files, the installation onto a folder standing for a drive, the title and
// code windows, and the backups taken before every change.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "TestDrive.h"
#include "app/admin/AdminWindow.h"
#include "app/admin/ChangeTitleAndCode.h"
#include "app/admin/ClosedFilesRemoval.h"
#include "app/admin/ClosedFilesRemovalWindow.h"
#include "app/admin/DatabaseResetWindow.h"
#include "app/admin/DatabaseResets.h"
#include "app/admin/Installation.h"
#include "app/admin/InstallerWindow.h"
#include "app/shell/AppWindows.h"
#include "platform/ProgramRun.h"
#include "richtext/ErrorHandler.h"
#include "store/AccessCodeFile.h"
#include "store/Backup.h"
#include "store/CaseRegister.h"
#include "store/FolderLock.h"
#include "store/Windows1252.h"
#include "store/tests/StoreTestSupport.h"

using namespace vantor;
using app::AccessLevel;
using app::fileBytes;
using richtext::Answer;
namespace fs = std::filesystem;

namespace {

// Truncates any earlier content and writes exactly the given bytes in binary mode, so sizes and
// line ends checked later match what was passed.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// qFatal stops the whole run when a named control is missing, so a renamed control fails at once
// instead of leading to a null pointer being used.
template <class Widget = QPushButton>
Widget* child(QWidget& window, const char* name) {
    auto* found = window.findChild<Widget*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void press(QWidget& window, const char* name) {
    QTest::mouseClick(child(window, name), Qt::LeftButton);
}

// Builds a register record with fixed creation and modification stamps; closed records get status
// "CLOSED" and closing stamps, and a dummy record has file type "Dummy". The document name is the
// title plus ".doc" under the "R:\Case\" path, which RemovalCase mirrors on the disk.
store::CaseRecord caseRecord(const std::string& client, const std::string& ref,
                             const std::string& title, bool closed, bool dummy = false) {
    store::CaseRecord r;
    r.client_name = client;
    r.client_ref = ref;
    r.status = closed ? "CLOSED" : "OPEN";
    r.title = title;
    r.file_name = title + ".doc";
    r.file_path = "R:\\Case\\";
    r.file_type = dummy ? "Dummy" : "Document";
    r.case_notes = "Yes";
    r.created_by = "ann";
    r.created_date = "01/02/2009";
    r.created_at = "09:05";
    r.modified_by = "bob";
    r.modified_date = "02/02/2009";
    r.modified_at = "10:00";
    if (closed) {
        r.closed_by = "ann";
        r.closed_date = "03/02/2009";
        r.closed_at = "11:00";
    }
    return r;
}

// Records lie back to back in the register file, 1010 bytes each as the tests below rely on, so
// the expected file is the concatenation of their encodings.
std::string registerBytes(const std::vector<store::CaseRecord>& records) {
    std::string all;
    for (const auto& r : records)
        all += store::encodeRecord(r);
    return all;
}

// Ends every line, the last included, with CR LF; for example {"a", "b"} gives "a\r\nb\r\n".
std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines)
        (text += line) += "\r\n";
    return text;
}

// Always reports the default caps lock state, for windows that need a reader but whose label is
// not checked.
class CapsLockOff : public app::CapsLockReader {
public:
    app::CapsLockState read() override { return {}; }
};

// Counts how often each admin command runs, keyed by a short name; commands() fills AdminCommands
// in the order title, code, reset, remove, install. Its lambdas capture this, so a Calls object
// must outlive any window built from it.
struct Calls {
    std::map<std::string, int> count;
    app::AdminCommands commands() {
        return {[this] { ++count["title"]; }, [this] { ++count["code"]; },
                [this] { ++count["reset"]; }, [this] { ++count["remove"]; },
                [this] { ++count["install"]; }};
    }
};

}  // namespace

class AdminTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void adminButtons_data();
    void adminButtons();
    void f5_opensAdminWindowAndF5ThereClosesIt();

    void fileResets_data();
    void fileResets();
    void resets_neverFollowALinkNorWriteUnderAnotherHolder_data();
    void resets_neverFollowALinkNorWriteUnderAnotherHolder();
    void resetAmendments_clearsOnlyTheModificationStamps();
    void resetAmendments_withoutRegister_leavesAnEmptyHiddenOne();
    void cancel_leavesEverythingAndKeepsRunning();
    void purges_runTheToolAndRestartOnlyWhenItWorked_data();
    void purges_runTheToolAndRestartOnlyWhenItWorked();

    void removal_onlyTheShownReferencesClosedRecords();
    void removal_withHtmlPages_deletesThemAndWritesTheBatchFile();
    void removal_leavesFilesOutsideTheDrive();

    void installationCopies_programsBesideTheirLinuxNames();
    void install_progressCountsEveryByte();
    void filesTouched_perAction();
    void install_writesEveryFileOntoTheDrive();
    void install_refusals_data();
    void install_refusals();
    void install_overAnInstallation_backsUpItsDataFirst();
    void install_fullDrive_isReportedNamingTheFile();

    void changeTitle_keepsTheCodeAndShowsTheTitle();
    void changeCode_refusalsAndMissingFile();
    void changeCode_writesTheCodeWithTheGatesTitle();
    void gateCreation_backsUpTheAccessCodeFileFirst();

private:
    fs::path folder() const { return drive_->folder(); }
    // Writes through AccessCodeFile with the code transformed, the same form the gate and the
    // change windows compare against.
    void writeAccessCode(const std::string& code, const std::string& title) {
        store::AccessCodeFile(folder()).write({store::transformAccessCode(code), title});
    }
    // Gives every data file distinct, recognisable content, so a reset, a backup or an untouched
    // file can be told apart byte for byte.
    void writeDataFiles() {
        writeFile(folder() / "vantorwick.dat",
                  registerBytes({caseRecord("Ann", "A1", "One", false)}));
        writeFile(folder() / "Reminders.dat", std::string(1088, 'r'));
        writeFile(folder() / "clients_refs.dat", std::string(110, 'c'));
        writeFile(folder() / "clientsdetails.dat", std::string(409, 'd'));
        writeFile(folder() / "Amendment.csv", "log\r\n");
    }
    // Snapshot of every file named by backedUpDataFiles, keyed by name, for comparing before and
    // after an action or against a backup.
    std::map<std::string, std::string> dataFileBytes() const {
        std::map<std::string, std::string> all;
        for (auto name : store::backedUpDataFiles())
            all[std::string(name)] = fileBytes(folder() / name);
        return all;
    }
    // True when any recorded launch named the restart program in the working folder.
    bool restarted() const {
        const std::string restart = (folder() / "Restart_Vantorwick.dll").string();
        for (const auto& call : drive_->launcher.calls) {
            if (call.program == restart)
                return true;
        }
        return false;
    }
    // Index 0 is the stick, index 1 the product folder and index 2 the root as the system drive;
    // the installer tests pick drives by these indexes.
    std::vector<platform::Drive> drives() const {
        return {{stick_, "STICK", platform::DriveRole::Other, true},
                {folder(), "PRODUCT", platform::DriveRole::Product, true},
                {"/", "/", platform::DriveRole::System, false}};
    }
    // The installer's finishing callback records the client it was given, so firstContactFor_
    // stays empty when an installation does not complete.
    std::unique_ptr<app::InstallerWindow> makeInstaller() {
        return std::make_unique<app::InstallerWindow>(
            folder(), [this] { return drives(); },
            [this](const QString& client) { firstContactFor_ = client; });
    }
    // Fills every field the installer checks; drive index 0 is the stick folder made in init.
    void fillInstaller(QWidget& w, const QString& code, int drive = 0) {
        child<QLineEdit>(w, "Client_Edit1")->setText("Jane Doe");
        child<QLineEdit>(w, "Solicitor_Edit1")->setText("Smith & Co");
        child<QLineEdit>(w, "Number_of_USBs_sent_Edit1")->setText("2");
        child<QLineEdit>(w, "USB_ID_Edit1")->setText("USB-0042");
        child<QLineEdit>(w, "titleEdit1")->setText("R v Doe");
        child<QLineEdit>(w, "Authcode_Edit1")->setText(code);
        child<QComboBox>(w, "DriveComboBox1")->setCurrentIndex(drive);
    }

    std::unique_ptr<app::TestDrive> drive_;
    fs::path stick_;
    int endRequests_ = 0;
    QString firstContactFor_;
};

// The fixed clock given to the drive names the backup folders and fills the installer's date
// field, as the tests compare; the stick folder is the target drive for installations.
void AdminTest::init() {
    drive_ = std::make_unique<app::TestDrive>(platform::LocalDateTime{2026, 12, 13, 14, 5, 9});
    stick_ = folder() / "stick";
    fs::create_directory(stick_);
    endRequests_ = 0;
    firstContactFor_.clear();
}

// Clears any program runner a test set, so a fake runner does not reach the next test, then checks
// that every queued answer was used.
void AdminTest::cleanup() {
    platform::setProgramRunner(nullptr);
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    drive_.reset();
}

// ---- The admin window ----

void AdminTest::adminButtons_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("no argument") << int(AccessLevel::Unrestricted) << false;
    QTest::newRow("restricted") << int(AccessLevel::RestrictedA) << false;
    QTest::newRow("other text") << int(AccessLevel::Other) << false;
    QTest::newRow("administrator") << int(AccessLevel::Administrator) << true;
}

// The title, code and browser buttons work at any level; each of the other three runs its command
// only for an administrator and otherwise shows the access-level box, which needs one Ok per
// press, three in all.
void AdminTest::adminButtons() {
    QFETCH(int, level);
    QFETCH(bool, administrator);
    Calls calls;
    app::AdminWindow window(static_cast<AccessLevel>(level), calls.commands());

    press(window, "Set_Title_BitBtn1");
    press(window, "Set_Authorisation_Code_BitBtn1");
    press(window, "Browser_Button");
    QCOMPARE(calls.count["title"], 1);
    QCOMPARE(calls.count["code"], 1);
    QCOMPARE(drive_->launcher.calls.size(), 1u);
    QCOMPARE(drive_->launcher.calls[0].program, std::string("R:\\NotesBrowser.exe"));

    for (const char* button :
         {"Reset_Database_BitBtn1", "Shred_Files_BitBtn1", "Install_BitBtn1"}) {
        if (!administrator)
            drive_->prompts.answer(Answer::Ok);
        press(window, button);
    }
    const int expected = administrator ? 1 : 0;
    QCOMPARE(calls.count["reset"], expected);
    QCOMPARE(calls.count["remove"], expected);
    QCOMPARE(calls.count["install"], expected);
    const auto& shown = drive_->prompts.messages();
    QCOMPARE(shown.size(), administrator ? 0u : 3u);
    for (const auto& message : shown)
        QCOMPARE(message.text, QStringLiteral("You Don't Have The Required Access Level !!!!"));
}

// The windows are built at Unrestricted, so Install shows the access-level box, answered Ok, and
// the installer stays hidden; closing the admin window does not end the program.
void AdminTest::f5_opensAdminWindowAndF5ThereClosesIt() {
    writeAccessCode("code", "Case");
    writeFile(folder() / "vantorwick.dat", "");
    app::AppWindows windows(
        AccessLevel::Unrestricted, folder(), [this] { ++endRequests_; },
        std::make_unique<CapsLockOff>());
    windows.mainWindow().show();
    QVERIFY(!windows.adminForm().isVisible());
    windows.mainWindow().findChild<QAction*>("Admin1")->trigger();
    QVERIFY(windows.adminForm().isVisible());

    // The buttons open their windows; the installer with emptied fields.
    press(windows.adminForm(), "Set_Title_BitBtn1");
    QVERIFY(windows.changeTitleForm().isVisible());
    press(windows.adminForm(), "Set_Authorisation_Code_BitBtn1");
    QVERIFY(windows.changeCodeForm().isVisible());
    drive_->prompts.answer(Answer::Ok);
    press(windows.adminForm(), "Install_BitBtn1");
    QVERIFY(!windows.installerForm().isVisible());

    windows.adminForm().findChild<QAction*>("Close_Admin_Form")->trigger();
    QVERIFY(!windows.adminForm().isVisible());
    QCOMPARE(endRequests_, 0);
}

// ---- Database resets ----

void AdminTest::fileResets_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("emptied");
    QTest::newRow("reminders") << "Reset_Reminders_Database_Bitbtn1"
                               << QStringList{"Reminders.dat"};
    QTest::newRow("clients") << "Reset_Clients_Contacts_BitBtn1"
                             << QStringList{"clients_refs.dat", "clientsdetails.dat"};
    QTest::newRow("register") << "Reset_Vantorwicks_Database_Bitbtn1"
                              << QStringList{"vantorwick.dat"};
}

// One Yes answers the confirming box; the emptied files are left present, empty and hidden, the
// others unchanged, and the single backup, named from the fixed clock, holds every data file as it
// was, before the restart and one end request.
void AdminTest::fileResets() {
    QFETCH(QString, button);
    QFETCH(QStringList, emptied);
    writeDataFiles();
    writeAccessCode("code", "Case");
    const auto before = dataFileBytes();
    app::DatabaseResetWindow window([this] { ++endRequests_; });

    drive_->prompts.answer(Answer::Yes);
    press(window, button.toLatin1().constData());

    QVERIFY(drive_->prompts.messages()[0].text.contains("A copy of the data files is kept"));
    for (const auto& [name, bytes] : before) {
        if (emptied.contains(QString::fromStdString(name))) {
            QVERIFY(fs::exists(folder() / name));
            QCOMPARE(fileBytes(folder() / name), std::string());
            QVERIFY(drive_->attributes.isHidden(folder() / name));
        } else {
            QCOMPARE(fileBytes(folder() / name), bytes);
        }
    }
    // The backup holds every data file as it was.
    const auto backups = store::listBackups(folder());
    QCOMPARE(backups.size(), 1u);
    QCOMPARE(backups[0].filename().string(), std::string("2026-12-13_14-05-09"));
    for (const auto& [name, bytes] : before)
        QCOMPARE(fileBytes(backups[0] / name), bytes);
    QVERIFY(restarted());
    QCOMPARE(endRequests_, 1);
}

// Three resets times two faults gives six rows, each named by the reset's caption and the fault.
void AdminTest::resets_neverFollowALinkNorWriteUnderAnotherHolder_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("fault");
    for (auto action :
         {app::ResetAction::ResetReminders, app::ResetAction::ResetClients,
          app::ResetAction::ResetRegister}) {
        for (const char* fault : {"link", "lock"})
            QTest::addRow("%s, %s", app::resetActionInfo(action).caption, fault)
                << int(action) << QString::fromLatin1(fault);
    }
}

// In the link case the last file a reset empties is a link to a file on the stick; the reset must
// leave that file alone and put an empty regular file in place of the link. In the lock case
// another holder keeps the folder locked, the wait is cut to 200 ms and the reset must throw
// FileError and change nothing.
void AdminTest::resets_neverFollowALinkNorWriteUnderAnotherHolder() {
    QFETCH(int, action);
    QFETCH(QString, fault);
    writeDataFiles();
    const auto files = app::filesTouched(app::ResetAction(action));
    const fs::path victim = stick_ / "outside.dat";
    writeFile(victim, "outside");
    if (fault == "link") {
        // The last file a reset empties is a link to a file outside the drive.
        fs::remove(folder() / files.back());
        fs::create_symlink(victim, folder() / files.back());
        app::resetDataFiles(app::ResetAction(action), folder());
        QCOMPARE(fileBytes(victim), std::string("outside"));
        for (auto name : files) {
            QVERIFY(!fs::is_symlink(folder() / name));
            QCOMPARE(fileBytes(folder() / name), std::string());
        }
        return;
    }
    const auto before = dataFileBytes();
    store::setFolderLockWait(std::chrono::milliseconds(200));
    // Held in an optional so the lock can be released before the checks; the wait is also put back
    // to 5000 ms before QVERIFY, since a failing check returns at once.
    std::optional<store::testing::HeldLock> other(std::in_place, folder());
    bool refused = false;
    try {
        app::resetDataFiles(app::ResetAction(action), folder());
    } catch (const FileError&) {
        refused = true;
    }
    other.reset();
    store::setFolderLockWait(std::chrono::milliseconds(5000));
    QVERIFY(refused);
    QCOMPARE(dataFileBytes(), before);
}

// Three records, one closed, of two clients; resetting amendments clears only the three
// modification fields of each record, deletes the amendments log, whose old content stays in the
// backup, leaves no .rst file and restarts.
void AdminTest::resetAmendments_clearsOnlyTheModificationStamps() {
    const std::vector<store::CaseRecord> records = {caseRecord("Ann", "A1", "One", false),
                                                    caseRecord("Ann", "A1", "Two", true),
                                                    caseRecord("Bob", "B1", "Three", false)};
    std::string original = registerBytes(records);
    original[0 + 20] = 'x';  // a byte past a value's length is kept as it is
    writeFile(folder() / "vantorwick.dat", original);
    writeFile(folder() / "Amendment.csv", "log\r\n");
    app::DatabaseResetWindow window([this] { ++endRequests_; });

    drive_->prompts.answer(Answer::Yes);
    press(window, "Reset_Amendments_BitBtn1");

    std::string expected = original;
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (auto f : {store::CaseField::modified_by, store::CaseField::modified_date,
                       store::CaseField::modified_at})
            store::writeField(expected.data() + i * 1010, store::caseField(f), "");
    }
    QCOMPARE(fileBytes(folder() / "vantorwick.dat"), expected);
    QVERIFY(drive_->attributes.isHidden(folder() / "vantorwick.dat"));
    QVERIFY(!fs::exists(folder() / "Amendment.csv"));
    QVERIFY(!fs::exists(folder() / "vantorwick.rst"));
    QCOMPARE(fileBytes(store::listBackups(folder())[0] / "Amendment.csv"), std::string("log\r\n"));
    QVERIFY(restarted());
}

// With no register file the amendments reset leaves an empty hidden one and still ends once.
void AdminTest::resetAmendments_withoutRegister_leavesAnEmptyHiddenOne() {
    app::DatabaseResetWindow window([this] { ++endRequests_; });
    drive_->prompts.answer(Answer::Yes);
    press(window, "Reset_Amendments_BitBtn1");
    QVERIFY(fs::exists(folder() / "vantorwick.dat"));
    QCOMPARE(fs::file_size(folder() / "vantorwick.dat"), 0u);
    QVERIFY(drive_->attributes.isHidden(folder() / "vantorwick.dat"));
    QCOMPARE(endRequests_, 1);
}

// Every reset action answered Cancel: seven boxes, one per action, all Yes/Cancel, and nothing
// runs, no backup is taken, nothing launches and the program keeps running.
void AdminTest::cancel_leavesEverythingAndKeepsRunning() {
    writeDataFiles();
    const auto before = dataFileBytes();
    int runs = 0;
    platform::setProgramRunner([&](const std::string&, const std::vector<std::string>&) {
        ++runs;
        return platform::ProgramResult{true, 0, {}};
    });
    app::DatabaseResetWindow window([this] { ++endRequests_; });
    for (const auto& info : app::resetActions()) {
        drive_->prompts.answer(Answer::Cancel);
        press(window, info.buttonName);
    }
    QCOMPARE(dataFileBytes(), before);
    QCOMPARE(runs, 0);
    QVERIFY(store::listBackups(folder()).empty());
    QVERIFY(drive_->launcher.calls.empty());
    QCOMPARE(endRequests_, 0);
    QCOMPARE(drive_->prompts.messages().size(), 7u);
    QCOMPARE(drive_->prompts.messages()[0].buttons, richtext::Buttons::YesCancel);
}

// Rows: tools that exit 0, a tool exiting 1, and a tool that could not be started, shown as not
// started with status -1.
void AdminTest::purges_runTheToolAndRestartOnlyWhenItWorked_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("status");
    QTest::newRow("deleted, works") << "Remove_Deleted_FilesBitBtn1"
                                    << "Sweep_Deleted_Records.exe" << true << 0;
    QTest::newRow("reset deleted, works") << "Reset_Deleted_FilesBitBtn1"
                                          << "Reset_Deleted_Entries.exe" << true << 0;
    QTest::newRow("closed, works") << "Remove_Closed_Files_BitBtn1"
                                   << "Sweep_Closed_Records.exe" << true << 0;
    QTest::newRow("closed, fails") << "Remove_Closed_Files_BitBtn1"
                                   << "Sweep_Closed_Records.exe" << true << 1;
    QTest::newRow("deleted, missing") << "Remove_Deleted_FilesBitBtn1"
                                      << "Sweep_Deleted_Records.exe" << false << -1;
}

// The fake runner records each program and its arguments, notes whether the window was visible
// while it ran, and returns error text only for a started tool that failed. A working run is Yes
// then restart; any other result also needs an Ok for the error box.
void AdminTest::purges_runTheToolAndRestartOnlyWhenItWorked() {
    QFETCH(QString, button);
    QFETCH(QString, program);
    QFETCH(bool, started);
    QFETCH(int, status);
    writeDataFiles();
    std::vector<std::pair<std::string, std::vector<std::string>>> runs;
    app::DatabaseResetWindow window([this] { ++endRequests_; });
    window.show();
    bool shownDuringRun = true;
    platform::setProgramRunner([&](const std::string& p, const std::vector<std::string>& args) {
        runs.emplace_back(p, args);
        shownDuringRun = window.isVisible();
        const bool failed = started && status != 0;
        return platform::ProgramResult{started, status,
                                       failed ? "damaged register, left unchanged\n" : ""};
    });
    const bool works = started && status == 0;
    drive_->prompts.answer(Answer::Yes);
    if (!works)
        drive_->prompts.answer(Answer::Ok);
    press(window, button.toLatin1().constData());

    QCOMPARE(runs.size(), 1u);
    QCOMPARE(QString::fromStdString(runs[0].first), program);
    // Each tool gets the drive root as its only argument.
    QCOMPARE(runs[0].second, std::vector<std::string>{"r:\\"});
    // A box of the tool's own is not hidden behind this stay-on-top window.
    QVERIFY(!shownDuringRun);
    if (!works)
        QVERIFY(window.isVisible());
    // The backup is taken before the tool runs, so one exists whether or not the tool worked.
    QCOMPARE(store::listBackups(folder()).size(), 1u);
    QCOMPARE(restarted(), works);
    QCOMPARE(endRequests_, works ? 1 : 0);
    if (!works) {
        const auto& box = drive_->prompts.messages().back();
        QVERIFY(box.text.contains(program));
        // The error box always names the program, and quotes the tool's own output only when the
        // tool was started.
        QCOMPARE(box.text.contains("damaged register"), started);
    }
}

// ---- Removal of a client's closed files ----

namespace {

// Only records 1, 3 and 5 are closed files of client "Ann Lee" with ref "A1"; record 0 is open,
// record 2 has another ref and record 4 another client, so these three are kept.
struct RemovalCase {
    std::vector<store::CaseRecord> records = {
        caseRecord("Ann Lee", "A1", "Kept open", false),
        caseRecord("Ann Lee", "A1", "Closed one", true),
        caseRecord("Ann Lee", "B2", "Other ref closed", true),
        caseRecord("Ann Lee", "A1", "Closed dummy", true, true),
        caseRecord("Bob", "A1", "Bob closed", true),
        accented(caseRecord("Ann Lee", "A1", "Closed caf\xE9", true)),
    };
    // Stored in Windows-1252 and in another letter case than the folder.
    static store::CaseRecord accented(store::CaseRecord r) {
        r.file_path = "R:\\CASE\\";
        return r;
    }
    // Each record gets a notes file, its name plus ".txt"; a dummy record gets no document, only
    // its notes.
    void writeDocuments(const fs::path& folder) {
        fs::create_directory(folder / "Case");
        for (const auto& r : records) {
            // Names on the disk are UTF-8.
            const std::string name = store::windows1252ToUtf8(r.file_name);
            if (r.file_type != "Dummy")
                writeFile(folder / "Case" / name, "document");
            writeFile(folder / "Case" / (name + ".txt"), "notes");
        }
        writeFile(folder / "vantorwick.dat", registerBytes(records));
    }
};

}  // namespace

// One closed record names an absolute folder beside the drive and the other climbs out with "..";
// the call reports 2, the number of matching records here, yet both files outside stay as they
// were.
void AdminTest::removal_leavesFilesOutsideTheDrive() {
    // Closed records naming files outside the drive, as typed by hand or
    // left by damage.
    const fs::path outside = fs::path(drive_->folder()).parent_path() / "outside-the-drive";
    fs::create_directories(outside);
    writeFile(outside / "Kept.doc", "someone else's");
    writeFile(outside / "Kept.doc.txt", "someone else's notes");
    auto absolute = caseRecord("Ann Lee", "A1", "Kept", true);
    absolute.file_path = outside.string() + "/";
    auto climbing = caseRecord("Ann Lee", "A1", "Kept", true);
    climbing.file_path = "R:\\..\\outside-the-drive\\";
    writeFile(folder() / "vantorwick.dat", registerBytes({absolute, climbing}));

    QCOMPARE(app::deleteClosedRecordFiles(folder(), "Ann Lee", "A1", nullptr), 2u);

    QCOMPARE(fileBytes(outside / "Kept.doc"), std::string("someone else's"));
    QCOMPARE(fileBytes(outside / "Kept.doc.txt"), std::string("someone else's notes"));
    fs::remove_all(outside);
}

// Client and ref come from the two given functions and the ref is shown in its box; Yes confirms
// the removal and No declines the HTML question. The matching documents and notes go, the accented
// one under its UTF-8 name in a differently cased folder, the register keeps records 0, 2 and 4,
// and the backup holds all six.
void AdminTest::removal_onlyTheShownReferencesClosedRecords() {
    RemovalCase c;
    c.writeDocuments(folder());
    writeFile(folder() / "client.html", "page");
    app::ClosedFilesRemovalWindow window(
        {[] { return QStringLiteral("Ann Lee"); }, [] { return QStringLiteral("A1"); }},
        [this] { ++endRequests_; });
    window.show();
    QCOMPARE(child<QLineEdit>(window, "Clients_Ref_Edit1")->text(), QStringLiteral("A1"));

    drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::No);
    press(window, "Shredd_BitBtn1");

    const fs::path cs = folder() / "Case";
    QVERIFY(!fs::exists(cs / "Closed one.doc"));
    QVERIFY(!fs::exists(cs / "Closed one.doc.txt"));
    QVERIFY(!fs::exists(cs / "Closed dummy.doc.txt"));
    QVERIFY(!fs::exists(cs / "Closed caf\xC3\xA9.doc"));
    QVERIFY(!fs::exists(cs / "Closed caf\xC3\xA9.doc.txt"));
    for (const char* kept : {"Kept open.doc", "Other ref closed.doc", "Bob closed.doc"}) {
        QVERIFY(fs::exists(cs / kept));
        QVERIFY(fs::exists(cs / (std::string(kept) + ".txt")));
    }
    QCOMPARE(fileBytes(folder() / "vantorwick.dat"),
             registerBytes({c.records[0], c.records[2], c.records[4]}));
    QVERIFY(drive_->attributes.isHidden(folder() / "vantorwick.dat"));
    QVERIFY(fs::exists(folder() / "client.html"));
    QCOMPARE(fileBytes(store::listBackups(folder())[0] / "vantorwick.dat"), registerBytes(c.records));
    QVERIFY(!window.isVisible());
    QVERIFY(restarted());
    QCOMPARE(endRequests_, 1);
    const auto& asked = drive_->prompts.messages();
    QCOMPARE(asked[1].text, QStringLiteral("Do You Want To Remove ALL of the HTML files !!!!"));
    QCOMPARE(asked[1].buttons, richtext::Buttons::YesNo);
}

// A client with no records leaves the register unchanged; answering Yes to the HTML question
// removes .html pages in any letter case but keeps .htm, and writes a hidden batch file with one
// del line.
void AdminTest::removal_withHtmlPages_deletesThemAndWritesTheBatchFile() {
    RemovalCase c;
    c.writeDocuments(folder());
    writeFile(folder() / "client.html", "page");
    writeFile(folder() / "Menu.HTML", "page");
    writeFile(folder() / "notes.htm", "kept: not .html");
    app::ClosedFilesRemovalWindow window(
        {[] { return QStringLiteral("Nobody"); }, [] { return QStringLiteral("Z9"); }},
        [this] { ++endRequests_; });
    window.show();
    drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::Yes);
    press(window, "Shredd_BitBtn1");

    QCOMPARE(fileBytes(folder() / "vantorwick.dat"), registerBytes(c.records));
    QVERIFY(!fs::exists(folder() / "client.html"));
    QVERIFY(!fs::exists(folder() / "Menu.HTML"));
    QVERIFY(fs::exists(folder() / "notes.htm"));
    QCOMPARE(fileBytes(folder() / "Shredd_Files.bat"), std::string("del R:\\*.html\r\n"));
    QVERIFY(drive_->attributes.isHidden(folder() / "Shredd_Files.bat"));
    QCOMPARE(endRequests_, 1);
}

// ---- Installation ----

void AdminTest::installationCopies_programsBesideTheirLinuxNames() {
    const fs::path s = folder();
    for (const char* name : {"Start_Here.exe", "Restart_Vantorwick", "sdelete.exe",
                             "VantorwickApp.exe", "VantorwickApp", "vantorviewer.EXE"})
        writeFile(s / name, name);
    fs::create_directory(s / "Sweep_Closed_Records");  // a folder is not a program

    std::vector<std::string> listed;
    for (const app::FileCopy& copy : app::installationCopies(s)) {
        listed.push_back(copy.targetName + (copy.clearFirst ? " clear" : "") +
                         (copy.hidden ? " hidden" : ""));
    }
    const std::vector<std::string> expected = {"NoticeAndLauncher.exe",
                                               "Start_Here.exe",
                                               "VantorViewer.exe",
                                               "sdelete.exe clear",
                                               "Restart_Vantorwick clear hidden",
                                               "VantorwickApp.exe clear hidden",
                                               "VantorwickApp clear hidden"};
    QCOMPARE(listed, expected);
}

// A file of 3 << 20 = 3,145,728 bytes: progress comes in more than 20 reports with done never
// falling, ends with done equal to total at 100 percent, and the large copy alone moves it at
// least four times.
void AdminTest::install_progressCountsEveryByte() {
    writeFile(folder() / "VantorwickApp", std::string(3 << 20, 'a'));
    std::vector<app::InstallProgress> seen;
    app::install(folder(), stick_, {"c", "s", "01/01/2027", "1", "id", "T", "code"},
                 [&](const app::InstallProgress& p) { seen.push_back(p); });
    QVERIFY(seen.size() > 20);
    for (std::size_t i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i].done >= seen[i - 1].done);
    QCOMPARE(seen.back().done, seen.back().total);
    QCOMPARE(seen.back().percent(), 100);
    QCOMPARE(seen.back().file, (stick_ / "VantorwickApp").string());
    // The large copy moves the bar several times on its own.
    int duringCopy = 0;
    for (const auto& p : seen)
        duringCopy += p.file == (stick_ / "VantorwickApp").string();
    QVERIFY(duringCopy >= 4);
}

// Maps each action to the files it touches, then checks that every file of every action is in the
// list the backup copies.
void AdminTest::filesTouched_perAction() {
    using app::ResetAction;
    const std::vector<std::pair<ResetAction, std::vector<std::string_view>>> table = {
        {ResetAction::RemoveDeleted, {"vantorwick.dat"}},
        {ResetAction::ResetReminders, {"Reminders.dat"}},
        {ResetAction::ResetClients, {"clients_refs.dat", "clientsdetails.dat"}},
        {ResetAction::ResetAmendments, {"vantorwick.dat", "Amendment.csv"}},
    };
    for (const auto& [action, files] : table)
        QCOMPARE(app::filesTouched(action), files);
    // Every file an action touches is in the backup taken before it.
    for (const auto& info : app::resetActions()) {
        for (auto file : app::filesTouched(info.action))
            QVERIFY(std::find(store::backedUpDataFiles().begin(), store::backedUpDataFiles().end(),
                              file) != store::backedUpDataFiles().end());
    }
}

void AdminTest::install_writesEveryFileOntoTheDrive() {
    const fs::path s = folder();
    writeFile(s / "Start_Here.exe", "launcher");
    writeFile(s / "VantorEdit.exe", "windows editor");
    writeFile(s / "VantorEdit", "linux editor");
    writeFile(s / "VantorwickApp", std::string(300000, 'a'));
    writeFile(s / "Restart_Vantorwick", "restart");
    writeFile(s / "Vantorwick", "loader");
    writeFile(s / "loader.cfg", "3bzmoeltrai");
    writeFile(s / "Vantorwicks_Operation_Manual.pdf", "%PDF");
    // Owner-only permissions including execute, so the check below shows the execute bit carried
    // to the copy.
    fs::permissions(s / "VantorEdit", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory(s / "addict");
    writeFile(s / "addict" / "en_GB.dic", "1\nword\n");
    writeFile(s / "addict" / "Vantorwick.adu", "added");
    fs::create_directory(s / "AstroGrep");
    writeFile(s / "AstroGrep" / "readme.txt", "search");
    // An earlier hidden data file on the drive is recreated empty.
    writeFile(stick_ / "Reminders.dat", std::string(1088, 'x'));
    drive_->attributes.setHidden(stick_ / "Reminders.dat");

    // The installer opens with the fixed clock's date and the system drive chosen; choosing index
    // 0 fills the drive box with the stick path. The hidden file already there brings an "already
    // holds data files" box, answered Yes.
    auto installer = makeInstaller();
    QCOMPARE(child<QLineEdit>(*installer, "Date_Edit1")->text(), QStringLiteral("13/12/2026"));
    // The system drive is chosen at first.
    QCOMPARE(child<QComboBox>(*installer, "DriveComboBox1")->currentIndex(), 2);
    fillInstaller(*installer, "aDMIN");
    QCOMPARE(child<QLineEdit>(*installer, "Drive_Edit1")->text(),
             QString::fromStdString(stick_.string()));
    drive_->prompts.answer(Answer::Yes);
    press(*installer, "Install_BitBtn2");
    QVERIFY(drive_->prompts.messages()[0].text.contains("already holds data files"));

    const fs::path t = stick_;
    QCOMPARE(fileBytes(t / "vantorwick.dll"), store::encodeRecord(store::AccessCodeRecord{
                                                store::transformAccessCode("aDMIN"), "R v Doe"}));
    QVERIFY(drive_->attributes.isHidden(t / "vantorwick.dll"));
    QCOMPARE(fileBytes(t / "autorun.inf"),
             crlf({"[autorun]", "shellexecute=\"NoticeAndLauncher.exe\"", "Action=See Disclaimer",
                   "label= R v Doe", "icon=NoticeAndLauncher.exe", "seAutoPlay=1"}));
    QCOMPARE(fileBytes(t / "USB_ID.txt"),
             crlf({"Client: Jane Doe", "Solicitor: Smith & Co", "Date USB Issued: 13/12/2026",
                   "Number Of USB's Sent: 2", "USB ID: USB-0042"}));
    QCOMPARE(fileBytes(t / "cleanup.bat"), crlf({"set path=%path%;r:\\", "del c:\\temp\\*.doc",
                                               "del c:\\temp\\*.html", "mappingdrive %1"}));
    QCOMPARE(fileBytes(t / "copyfiles.bat"), crlf({"xcopy r:\\*.* %1 /e"}));
    QCOMPARE(fileBytes(t / "createhtmllist.bat"), crlf({"dir *.html /b /on > htmllist.lst"}));
    QCOMPARE(fileBytes(t / "edit.cfg"), crlf({"VantorEdit.exe"}));
    QCOMPARE(fileBytes(t / "Logamendments.txt"),
             crlf({"By renaming or deleting this file (LogAmendments), you will DISABLE the need "
                   "to enter a reason for amendment, entry form request !!!!!!"}));
    QCOMPARE(fileBytes(t / "mappingdrive.bat"), crlf({"subst r: /d", "subst r: %1"}));
    QCOMPARE(fileBytes(t / "viewreminders.txt"),
             crlf({"This file must exist for Vantorwick to automatically open reminders for the "
                   "selected record !!!!",
                   "You can DISABLE the Vantorwick's Reminders Screen, by either renaming this "
                   "text file (viewreminders.txt) or by just deleting it !!!!",
                   "(renaming the file or delete it (viewreminders.txt), will stop the automatica "
                   "opening of the reminders  !!!!!"}));
    QCOMPARE(fileBytes(t / "welcomee.txt"),
             crlf({"Welcome to Vantor lock",
                   "**** You can DISABLE the Vantorwick's Welcome Message, by either renaming "
                   "this text file (welcome.txt) or by just deleting it !!!! ****",
                   "",
                   "Alternatively, you can use your own by just type your desired message onto "
                   "the top line !!!!"}));
    QCOMPARE(fileBytes(t / "Shredd_Files.bat"), crlf({"sdelete -nobanner -p 1 %1"}));
    // Some written files are hidden and others left shown; each check names its file when it
    // fails.
    for (const char* hidden : {"copyfiles.bat", "createhtmllist.bat", "mappingdrive.bat"})
        QVERIFY2(drive_->attributes.isHidden(t / hidden), hidden);
    for (const char* shown : {"autorun.inf", "USB_ID.txt", "edit.cfg", "Shredd_Files.bat"})
        QVERIFY2(!drive_->attributes.isHidden(t / shown), shown);
    for (const char* data :
         {"clients_refs.dat", "clientsdetails.dat", "vantorwick.dat", "Reminders.dat"}) {
        QVERIFY2(fs::exists(t / data), data);
        QCOMPARE(fs::file_size(t / data), 0u);
        QVERIFY2(drive_->attributes.isHidden(t / data), data);
    }
    // Copies: the launcher under its autorun name, Windows and Linux programs.
    QCOMPARE(fileBytes(t / "NoticeAndLauncher.exe"), std::string("launcher"));
    QCOMPARE(fileBytes(t / "Start_Here.exe"), std::string("launcher"));
    QCOMPARE(fileBytes(t / "VantorEdit.exe"), std::string("windows editor"));
    QCOMPARE(fileBytes(t / "VantorEdit"), std::string("linux editor"));
    QVERIFY((fs::status(t / "VantorEdit").permissions() & fs::perms::owner_exec) !=
            fs::perms::none);
    QCOMPARE(fileBytes(t / "VantorwickApp"), std::string(300000, 'a'));
    QVERIFY(drive_->attributes.isHidden(t / "VantorwickApp"));
    QVERIFY(drive_->attributes.isHidden(t / "Restart_Vantorwick"));
    QCOMPARE(fileBytes(t / "Vantorwick"), std::string("loader"));
    QCOMPARE(fileBytes(t / "Vantorwicks_Operation_Manual.pdf"), std::string("%PDF"));
    // The administrator's start level stays here.
    QVERIFY(!fs::exists(t / "loader.cfg"));
    QCOMPARE(fileBytes(t / "addict" / "en_GB.dic"), std::string("1\nword\n"));
    QCOMPARE(fileBytes(t / "addict" / "Vantorwick.adu"), std::string("added"));
    QVERIFY(drive_->attributes.isHidden(t / "addict"));
    QCOMPARE(fileBytes(t / "AstroGrep" / "readme.txt"), std::string("search"));
    // No viewer program exists in this folder, so none is copied.
    QVERIFY(!fs::exists(t / "VantorViewer.exe"));
    // The drive's earlier data kept in its backup; then the first client.
    QCOMPARE(fileBytes(store::listBackups(t).at(0) / "Reminders.dat"), std::string(1088, 'x'));
    QCOMPARE(firstContactFor_, QStringLiteral("Jane Doe"));
    QVERIFY(!installer->progressWindow().isVisible());
}

// Drive 1, the product, and drive 2, the system, are refused before any question; the four bad
// codes are refused after one Yes-answered box, with the stick left empty and no first contact.
void AdminTest::install_refusals_data() {
    QTest::addColumn<int>("drive");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("R") << 1 << "good" << false
                       << "You Can Not Install Vantorwick Onto A Reserved Drive !!!!";
    QTest::newRow("C") << 2 << "good" << false
                       << "You Can Not Install Vantorwick Onto Your System Drive !!!!";
    for (const char* code : {"", "Admin", "ADMIN", "admin"})
        QTest::newRow(code) << 0 << code << true
                            << "You must enter a valid authorisation code !!!!";
}

void AdminTest::install_refusals() {
    QFETCH(int, drive);
    QFETCH(QString, code);
    QFETCH(bool, asked);
    QFETCH(QString, refusal);
    auto installer = makeInstaller();
    fillInstaller(*installer, code, drive);
    if (asked)
        drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::Ok);
    press(*installer, "Install_BitBtn2");
    QCOMPARE(drive_->prompts.messages().back().text, refusal);
    QCOMPARE(drive_->prompts.messages().size(), asked ? 2u : 1u);
    QVERIFY(fs::is_empty(stick_));
    QVERIFY(firstContactFor_.isEmpty());
}

// Cancelling the first press leaves the existing 1010-byte register and takes no backup; answering
// Yes backs it up before emptying it, and a further installation writes the newly typed code.
void AdminTest::install_overAnInstallation_backsUpItsDataFirst() {
    writeFile(stick_ / "vantorwick.dat", registerBytes({caseRecord("Ann", "A1", "One", true)}));
    auto installer = makeInstaller();
    fillInstaller(*installer, "first");
    drive_->prompts.answer(Answer::Cancel);
    press(*installer, "Install_BitBtn2");
    QVERIFY(store::listBackups(stick_).empty());
    QCOMPARE(fs::file_size(stick_ / "vantorwick.dat"), 1010u);

    drive_->prompts.answer(Answer::Yes);
    press(*installer, "Install_BitBtn2");
    QCOMPARE(fs::file_size(stick_ / "vantorwick.dat"), 0u);
    QCOMPARE(fs::file_size(store::listBackups(stick_).at(0) / "vantorwick.dat"), 1010u);
    // A second installation writes the code typed for it.
    child<QLineEdit>(*installer, "Authcode_Edit1")->setText("second");
    drive_->prompts.answer(Answer::Yes);
    press(*installer, "Install_BitBtn2");
    QCOMPARE(store::AccessCodeFile(stick_).read().access_code,
             store::transformAccessCode("second"));
}

// The file system fails after 100000 bytes while `full` is in scope, so copying the 200000-byte
// program fails; the error box names the target file and the failure, no first contact follows and
// the progress window is hidden.
void AdminTest::install_fullDrive_isReportedNamingTheFile() {
    writeFile(folder() / "VantorwickApp", std::string(200000, 'a'));
    auto installer = makeInstaller();
    fillInstaller(*installer, "code");
    drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::Ok);  // the error box
    {
        store::testing::FaultyFileSystem full;
        full.failAfterBytes(100000);
        press(*installer, "Install_BitBtn2");
    }
    const auto& box = drive_->prompts.messages().back();
    QCOMPARE(box.icon, richtext::Icon::Error);
    QVERIFY2(box.text.contains(QString::fromStdString((stick_ / "VantorwickApp").string())),
             qPrintable(box.text));
    QVERIFY(box.text.contains("No space left"));
    QVERIFY(firstContactFor_.isEmpty());
    QVERIFY(!installer->progressWindow().isVisible());
}

// ---- Title and code ----

void AdminTest::changeTitle_keepsTheCodeAndShowsTheTitle() {
    writeAccessCode("secret", "Old title");
    const std::string codeBytes = fileBytes(folder() / "vantorwick.dll").substr(0, 11);
    QString shown;
    app::ChangeTitleWindow window(folder(), [&](const QString& title) { shown = title; });
    auto* edit = child<QLineEdit>(window, "titleEdit1");
    QCOMPARE(edit->text(), QStringLiteral("Old title"));
    QCOMPARE(edit->maxLength(), 60);
    window.show();
    edit->setText(QString(60, 'T'));
    press(window, "Change_Title_BitBtn1");

    const std::string after = fileBytes(folder() / "vantorwick.dll");
    QCOMPARE(after.size(), 72u);
    QCOMPARE(after.substr(0, 11), codeBytes);
    QCOMPARE(store::AccessCodeFile(folder()).read().case_title, std::string(60, 'T'));
    QVERIFY(drive_->attributes.isHidden(folder() / "vantorwick.dll"));
    QCOMPARE(shown, QString(60, 'T'));
    QVERIFY(!window.isVisible());
    QCOMPARE(store::AccessCodeFile(store::listBackups(folder()).at(0)).read().case_title,
             std::string("Old title"));
}

// Each refused entry leaves the window open; "admin1" passes the check but, with no access file,
// nothing is written, backed up or passed to the callback and the window stays open.
void AdminTest::changeCode_refusalsAndMissingFile() {
    QString setCode;
    app::ChangeCodeWindow window(
        folder(), {[] { return QStringLiteral("Title"); }, [&](const QString& c) { setCode = c; }});
    window.show();
    auto* edit = child<QLineEdit>(window, "Authcode_Changed_Edit1");
    for (const char* refused : {"", "Admin", "ADMIN", "admin"}) {
        edit->setText(refused);
        drive_->prompts.answer(Answer::Ok);
        press(window, "Change_Authorisation_BitBtn1");
        QCOMPARE(drive_->prompts.messages().back().text,
                 QStringLiteral("You must enter a valid authorisation code !!!!"));
        QVERIFY(window.isVisible());
    }
    edit->setText("admin1");
    press(window, "Change_Authorisation_BitBtn1");
    QVERIFY(!fs::exists(folder() / "vantorwick.dll"));
    QVERIFY(window.isVisible());
    QVERIFY(setCode.isEmpty());
    QVERIFY(store::listBackups(folder()).empty());
}

// The code is written with the title from the window's provider, not the stored one; the view
// button switches the box from Password to Normal echo, and the backup still matches the old code.
void AdminTest::changeCode_writesTheCodeWithTheGatesTitle() {
    writeAccessCode("old", "Stored title");
    QString setCode;
    app::ChangeCodeWindow window(folder(), {[] { return QStringLiteral("Shown title"); },
                                            [&](const QString& c) { setCode = c; }});
    window.show();
    child<QLineEdit>(window, "Authcode_Changed_Edit1")->setText("admin1");
    QCOMPARE(child<QLineEdit>(window, "Authcode_Changed_Edit1")->echoMode(), QLineEdit::Password);
    press(window, "View_Auth_Code_BitBtn1");
    QCOMPARE(child<QLineEdit>(window, "Authcode_Changed_Edit1")->echoMode(), QLineEdit::Normal);
    press(window, "Change_Authorisation_BitBtn1");

    QCOMPARE(fileBytes(folder() / "vantorwick.dll"),
             store::encodeRecord(
                 store::AccessCodeRecord{store::transformAccessCode("admin1"), "Shown title"}));
    QVERIFY(store::AccessCodeFile(folder()).codeMatches("admin1"));
    QCOMPARE(setCode, QStringLiteral("admin1"));
    QVERIFY(!window.isVisible());
    QVERIFY(store::AccessCodeFile(store::listBackups(folder()).at(0)).codeMatches("old"));
}

// Creating a title from the gate backs up the access file first, keeps the stored code and
// restarts.
void AdminTest::gateCreation_backsUpTheAccessCodeFileFirst() {
    writeAccessCode("old", "Old title");
    app::AccessGate gate(
        AccessLevel::Administrator, folder(), [this] { ++endRequests_; },
        std::make_unique<CapsLockOff>());
    child<QLineEdit>(gate, "titleEdit1")->setText("New title");
    child<QPushButton>(gate, "CreateTitleButton")->click();

    QCOMPARE(store::AccessCodeFile(folder()).read().case_title, std::string("New title"));
    QVERIFY(store::AccessCodeFile(folder()).codeMatches("old"));
    QCOMPARE(store::AccessCodeFile(store::listBackups(folder()).at(0)).read().case_title,
             std::string("Old title"));
    QVERIFY(restarted());
    QCOMPARE(endRequests_, 1);
}

// Runs the fixture under the program's own application object rather than the one QTEST_MAIN would
// make.
int main(int argc, char** argv) {
    vantor::richtext::VantorApplication app(argc, argv);
    AdminTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AdminTest.moc"
