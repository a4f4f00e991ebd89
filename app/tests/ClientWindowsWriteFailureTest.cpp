// A write of the client files that fails inside a command of the client
// windows: the user is told in the command's own slot (the buttons are
// clicked and the menu entries triggered directly, so an error that escaped
// the slot would reach this test instead of a box), the window stays open
// showing what it showed, every file of the folder is as it was, and the same
// command works once the fault is gone.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "TestDrive.h"
#include "WriteFaults.h"
#include "app/clients/AddClientRefDialog.h"
#include "app/clients/ClientDetailsWindow.h"
#include "app/clients/ClientListWindow.h"
#include "app/clients/FirstClientContactWindow.h"
#include "app/clients/ModifyClientRefDialog.h"
#include "app/shell/TitleList.h"
#include "richtext/ErrorHandler.h"
#include "store/ClientFiles.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

// One enumerator for each writing command of the client windows; open builds the scene for it, and
// the data table runs each one under each fault.
enum class Command {
    NewDetails,
    ModifyDetails,
    DeleteDetails,
    FirstClientContact,
    AddReference,
    ModifyReference,
    DeleteReference,
};

// Only name, number and home town are set, so the other fields keep their defaults.
store::ClientDetailsRecord details(const std::string& name, const std::string& noms) {
    store::ClientDetailsRecord r;
    r.client_name = name;
    r.noms_number = noms;
    r.home_town = "Leeds";
    return r;
}

// One command as a user reaches it: the windows it needs open, the press
// that runs it, and what is compared before and after.
struct Scene {
    QWidget* window = nullptr;  // must stay open after the failure
    // Runs the command the way a user would, by a click or an action trigger.
    std::function<void()> press;
    // A snapshot of what the windows show, compared before the failure, after it and not rewritten
    // by it.
    std::function<QStringList()> shown;
    std::filesystem::path file;  // the file it writes
    bool asks = false;           // a Yes/Cancel question comes first
};

}  // namespace

// Registered so that QTest::addColumn and QFETCH can carry these enum types.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(vantor::app::WriteFault)

class ClientWindowsWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedWrite_toldInTheSlotAndNothingChanged_data();
    void failedWrite_toldInTheSlotAndNothingChanged();

private:
    std::filesystem::path folder() const { return drive_->folder(); }
    Scene open(Command command);
    Scene openDetails(const QString& name);
    Scene openReferences(int referenceRow);
    // Left click at the centre of the row's rectangle.
    void clickRow(TitleList* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    std::unique_ptr<TestDrive> drive_;
    // The main window's boxes as the list window reads and writes them in the reference scenes.
    QString mainName_, mainRef_;
    std::unique_ptr<ClientDetailsWindow> details_;
    std::unique_ptr<FirstClientContactWindow> first_;
    std::unique_ptr<ClientListWindow> list_;
    std::unique_ptr<AddClientRefDialog> add_;
    std::unique_ptr<ModifyClientRefDialog> modify_;
};

// Every scene starts from two details records and two Smith references. openReferences checks the
// lists they produce.
void ClientWindowsWriteFailureTest::init() {
    drive_ = std::make_unique<TestDrive>();
    mainName_.clear();
    mainRef_.clear();
    const store::ClientFiles files(folder());
    files.appendDetails(details("Jones", "J1"));
    files.appendDetails(details("Smith", "S1"));
    files.appendReference({"Smith", "REF-1", ""});
    files.appendReference({"Smith", "REF-2", ""});
}

// The number of unused answers is read before the drive is destroyed, but compared only after,
// because a failing QCOMPARE returns at once. Doing it last lets every window and the drive be
// released first.
void ClientWindowsWriteFailureTest::cleanup() {
    modify_.reset();
    add_.reset();
    list_.reset();
    first_.reset();
    details_.reset();
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

Scene ClientWindowsWriteFailureTest::openDetails(const QString& name) {
    // showFor opens the window on the named client.
    details_ = std::make_unique<ClientDetailsWindow>(QString(), folder());
    details_->showFor(name);
    // QVERIFY returns from the function it is in; wrapped in a void lambda it can be used here,
    // where the function returns a Scene.
    [&] { QVERIFY(QTest::qWaitForWindowActive(details_.get())); }();
    ClientDetailsWindow* window = details_.get();
    // press is left empty for open to fill. asks is true: the details commands ask a Yes/Cancel
    // question before writing.
    return {window,
            {},
            [window] {
                return shownState(*window)
                       << QStringLiteral("position=%1").arg(window->shownPosition());
            },
            folder() / "clientsdetails.dat",
            true};
}

// The client list with Smith picked, and the reference at that row.
Scene ClientWindowsWriteFailureTest::openReferences(int referenceRow) {
    // The last callback does nothing, since no scene opens client details from here.
    list_ = std::make_unique<ClientListWindow>(
        MainClientBoxes{[this] { return mainName_; }, [this](const QString& s) { mainName_ = s; },
                        [this] { return mainRef_; }, [this](const QString& s) { mainRef_ = s; },
                        [this] { return folder(); }, [] {}});
    add_ = std::make_unique<AddClientRefDialog>(*list_);
    modify_ = std::make_unique<ModifyClientRefDialog>(*list_);
    showCentredAndActive(*list_);
    [&] { QVERIFY(QTest::qWaitForWindowActive(list_.get())); }();
    auto* clients = control<TitleList>(*list_, "List_All_Clients_ListBox1");
    [&] { QCOMPARE(clients->titles(), (QStringList{"Jones", "Smith"})); }();
    clickRow(clients, 1);
    auto* references = control<TitleList>(*list_, "List_All_Clients_Refs_ListBox1");
    // Smith's list holds S1 from details, then REF-1 and REF-2, so row 2 is REF-2. A row of -1
    // picks no reference.
    [&] { QCOMPARE(references->titles(), (QStringList{"S1", "REF-1", "REF-2"})); }();
    if (referenceRow >= 0)
        clickRow(references, referenceRow);
    return {list_.get(),
            {},
            [this] {
                // Covers the list, both dialogs and both main-window boxes, so a failure that
                // changed any of them shows up.
                return shownState(*list_) << shownState(*add_) << shownState(*modify_)
                                          << "main name=" + mainName_ << "main ref=" + mainRef_;
            },
            folder() / "clients_refs.dat",
            false};
}

// Each case changes an edit before returning, so the press would write something different from
// what is on disk.
Scene ClientWindowsWriteFailureTest::open(Command command) {
    switch (command) {
        case Command::NewDetails: {
            Scene scene = openDetails("Smith");
            control<QLineEdit>(*details_, "Clients_name_Edit1")->setText("Brown");
            scene.press = [this] {
                control<QPushButton>(*details_, "New_Clients_contact_details_button1")->click();
            };
            return scene;
        }
        case Command::ModifyDetails: {
            Scene scene = openDetails("Smith");
            control<QLineEdit>(*details_, "Home_Postcode_Edit1")->setText("LS1 1AA");
            scene.press = [this] {
                control<QPushButton>(*details_, "Modify_Existing_Clients_details_button1")->click();
            };
            return scene;
        }
        case Command::DeleteDetails: {
            Scene scene = openDetails("Smith");
            scene.press = [this] {
                control<QPushButton>(*details_, "Delete_Existing_clients_details_button1")->click();
            };
            return scene;
        }
        case Command::FirstClientContact: {
            first_ = std::make_unique<FirstClientContactWindow>(folder());
            first_->showBlocking();
            [&] { QVERIFY(QTest::qWaitForWindowActive(first_.get())); }();
            control<QLineEdit>(*first_, "Clients_name_Edit1")->setText("Brown");
            FirstClientContactWindow* window = first_.get();
            return {
                window,
                [window] {
                    control<QPushButton>(*window, "New_Clients_contact_details_button1")->click();
                },
                [window] { return shownState(*window); }, folder() / "clientsdetails.dat", true};
        }
        case Command::AddReference: {
            Scene scene = openReferences(-1);
            control<QAction>(*list_, "Add_a_new_Ref_to_client1")->trigger();
            [&] { QVERIFY(QTest::qWaitForWindowActive(add_.get())); }();
            control<QLineEdit>(*add_, "Add_A_New_Clients_Ref_Edit1")->setText("REF-3");
            // The window that must stay open is the add dialog, not the list under it.
            scene.window = add_.get();
            scene.press = [this] { control<QPushButton>(*add_, "Add_Button1")->click(); };
            return scene;
        }
        case Command::ModifyReference: {
            Scene scene = openReferences(2);
            control<QAction>(*list_, "Modify_an_existing_clients_ref1")->trigger();
            [&] { QVERIFY(QTest::qWaitForWindowActive(modify_.get())); }();
            control<QLineEdit>(*modify_, "Modify_An_Existing_Clients_Ref_Edit1")->setText("REF-2b");
            scene.window = modify_.get();
            scene.press = [this] { control<QPushButton>(*modify_, "Modify_Button1")->click(); };
            return scene;
        }
        case Command::DeleteReference: {
            Scene scene = openReferences(2);
            scene.press = [this] {
                control<QAction>(*list_, "Delete_An_Existing_Clients_Ref1")->trigger();
            };
            return scene;
        }
    }
    // Reached only by a value outside the enumerators; its null window fails the first check of
    // the test.
    return {};
}

// Seven commands times two faults give fourteen rows, each named by command and fault.
void ClientWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<WriteFault>("fault");
    const std::pair<const char*, Command> commands[] = {
        {"details New", Command::NewDetails},
        {"details Modify", Command::ModifyDetails},
        {"details Delete", Command::DeleteDetails},
        {"first client contact New", Command::FirstClientContact},
        {"reference Add", Command::AddReference},
        {"reference Modify", Command::ModifyReference},
        {"reference Delete", Command::DeleteReference},
    };
    for (const auto& [name, command] : commands) {
        for (WriteFault fault : {WriteFault::DiskFull, WriteFault::LockHeld}) {
            QTest::addRow("%s, %s", name, faultName(fault)) << command << fault;
        }
    }
}

void ClientWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged() {
    QFETCH(Command, command);
    QFETCH(WriteFault, fault);
    // Each row builds its own windows; init has already written the files.
    const Scene scene = open(command);
    QVERIFY(scene.window != nullptr && scene.window->isVisible());
    const QStringList shownBefore = scene.shown();
    const std::map<std::string, std::string> filesBefore = folderFiles(folder());

    {
        // The fault holds only inside this block. Answers are queued in the order the boxes
        // appear: Yes for a question, then OK for the failure report.
        const InjectedWriteFault injected(fault, folder());
        if (scene.asks)
            drive_->prompts.answer(Answer::Yes);
        drive_->prompts.answer(Answer::Ok);  // the failure reported
        scene.press();
        // Two messages are expected when a question came first, otherwise one. The failure must
        // name the scene's file, and an empty result means it was told as expected.
        const QString wrong = failureToldWrongly(drive_->prompts.messages(), scene.asks ? 2 : 1,
                                                 injected.named(scene.file));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    // Every file of the folder, not only the one written, must be unchanged.
    QCOMPARE(folderFiles(folder()), filesBefore);
    QVERIFY(scene.window->isVisible());
    QCOMPARE(scene.shown(), shownBefore);
    QVERIFY(eventLoopRuns());

    // Once the fault is gone, the same command in the same window writes.
    const std::size_t toldBefore = drive_->prompts.messages().size();
    if (scene.asks)
        drive_->prompts.answer(Answer::Yes);
    scene.press();
    QCOMPARE(drive_->prompts.messages().size(), toldBefore + (scene.asks ? 1 : 0));
    QVERIFY(folderFiles(folder()).at(scene.file.filename().string()) !=
            filesBefore.at(scene.file.filename().string()));
}

// Uses richtext::VantorApplication as the application object instead of QTEST_MAIN's default, then
// runs every slot through qExec.
int main(int argc, char** argv) {
    richtext::VantorApplication app(argc, argv);
    ClientWindowsWriteFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ClientWindowsWriteFailureTest.moc"
