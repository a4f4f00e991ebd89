// The client list and its reference dialogs: what the lists show, the
// protected default reference, add with the duplicate test, modify and
// delete, each checked against clients_refs.dat byte for byte.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "TestDrive.h"
#include "app/clients/AddClientRefDialog.h"
#include "app/clients/ClientListWindow.h"
#include "app/clients/ClientReferences.h"
#include "app/clients/ModifyClientRefDialog.h"
#include "app/shell/AppWindows.h"
#include "app/shell/TitleList.h"
#include "testsupport/ScriptedPrompts.h"
#include "store/AccessCodeFile.h"
#include "store/ClientFiles.h"

using namespace vantor;
using app::TitleList;
using store::ClientDetailsRecord;
using store::ClientRefRecord;

namespace {

// Builds a details record whose home town is always "Leeds", so records in a test differ only by
// name, number and mark. An empty mark is the default; the tests pass "DELETED" for a deleted
// client.
ClientDetailsRecord details(const std::string& name, const std::string& noms,
                            const std::string& mark = "") {
    ClientDetailsRecord r;
    r.client_name = name;
    r.noms_number = noms;
    r.home_town = "Leeds";
    r.deleted_mark = mark;
    return r;
}

// Encodes each record with store::encodeRecord and joins them in vector order. The result is the
// exact content clients_refs.dat should have after those records are appended in that order, so
// comparing it with refsBytes checks order, marks and encoding together. An empty vector gives an
// empty array.
QByteArray bytesOf(const std::vector<ClientRefRecord>& records) {
    QByteArray all;
    for (const ClientRefRecord& r : records)
        all += QByteArray::fromStdString(store::encodeRecord(r));
    return all;
}

// A caps-lock reader that returns a default-constructed state. AppWindows in
// viewAllClients_fromTheMainWindow is given this one.
class CapsLockOff : public app::CapsLockReader {
public:
    app::CapsLockState read() override { return {}; }
};

}  // namespace

// Each slot runs between init and cleanup, so every test starts with a new drive folder, new
// windows and empty main-window boxes.
class ClientListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void duplicateTest_data();
    void duplicateTest();
    void viewAllClients_dependsOnTheDetailsFile_data();
    void viewAllClients_dependsOnTheDetailsFile();
    void referenceList_afterAddCountsOnlyEmptyMarks();

    void clientList_sortedWithDuplicatesAndDeletedClients();
    void clientClick_listsDefaultsThenLiveAddedReferences();
    void missingDetailsFile_isReported();
    void defaultReference_isProtected_secondDefaultIsNot();
    void add_refusesADuplicateAndAcceptsACaseVariant();
    void add_withoutSelectedClientOrRefsFile_addsNothing();
    void rightClick_andFocus_pickNothing();
    void reactivation_keepsTheSelectedClientForAdd();
    void modify_rewritesTheRecordInPlace();
    void delete_marksTheRecordAndAllowsAddingItAgain();
    void noSelectedReference_writesNothing();
    void unstorableReference_isRefusedBeforeWriting();
    void referenceClicks_fillTheMainWindowAndDoubleClickCloses();
    void f3_opensTheMainWindowsClientDetails();
    void viewAllClients_fromTheMainWindow();

private:
    std::filesystem::path folder() const { return drive_->folder(); }
    store::ClientFiles files() const { return store::ClientFiles(folder()); }
    // The references file sits in the drive's folder. Tests delete it with this path to exercise
    // the code that makes a missing file.
    QString refsPath() const { return QDir(drive_->path()).filePath("clients_refs.dat"); }
    // Returns an empty array when the file cannot be opened, so a missing file and an empty file
    // compare alike. Tests that must tell them apart also check QFile::exists.
    QByteArray refsBytes() const {
        QFile f(refsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Appends one record at a time through ClientFiles, so the file holds the records in vector
    // order.
    void writeDetails(const std::vector<ClientDetailsRecord>& records) {
        for (const ClientDetailsRecord& r : records)
            files().appendDetails(r);
    }
    // Same order rule as writeDetails: the vector's index equals the record's position in
    // clients_refs.dat, and the tests rely on that when they edit expected[i].
    void writeRefs(const std::vector<ClientRefRecord>& records) {
        for (const ClientRefRecord& r : records)
            files().appendReference(r);
    }
    // The usual case: "Smith" twice in the details file, a deleted client,
    // and added references, one of them deleted, one of another client.
    std::vector<ClientRefRecord> writeCase();

    // Looked up by object name; a renamed list gives null here and the test crashes instead of
    // failing.
    TitleList* clients() const { return list_->findChild<TitleList*>("List_All_Clients_ListBox1"); }
    TitleList* refs() const {
        return list_->findChild<TitleList*>("List_All_Clients_Refs_ListBox1");
    }
    // QVERIFY2 fails the test and returns only from this helper. The caller goes on, but the
    // failure is already recorded with the action's name as the message.
    void trigger(QWidget* owner, const char* action) {
        auto* found = owner->findChild<QAction*>(action);
        QVERIFY2(found, action);
        found->trigger();
    }
    // Clicks the centre of the row's rectangle. With twice, a single click comes first and then
    // the double click, so the single-click handlers also run before the double-click one.
    void clickRow(TitleList* list, int row, bool twice = false) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Shows the list and clicks the client and the reference at those rows.
    void pick(int clientRow, int refRow = -1) {
        // Waits until the window is really active, then calls onActivated itself. That call
        // rebuilds the client list and keeps any selection, as
        // clientList_sortedWithDuplicatesAndDeletedClients shows, so the rows are filled before
        // they are clicked.
        app::showCentredAndActive(*list_);
        QVERIFY(QTest::qWaitForWindowActive(list_.get()));
        list_->onActivated();
        clickRow(clients(), clientRow);
        if (refRow >= 0)
            clickRow(refs(), refRow);
    }
    // Shows the list as "View All Client's" does; becoming active fills it.
    void openList() {
        app::showCentredAndActive(*list_);
        QVERIFY(QTest::qWaitForWindowActive(list_.get()));
    }
    // The text is set only after the dialog is active, because activation empties the edit. Text
    // set before activation would be lost.
    void openAdd(const QString& typed) {
        trigger(list_.get(), "Add_a_new_Ref_to_client1");
        QVERIFY(QTest::qWaitForWindowActive(add_.get()));
        add_->findChild<QLineEdit*>("Add_A_New_Clients_Ref_Edit1")->setText(typed);
    }
    void pressAdd() {
        QTest::mouseClick(add_->findChild<QPushButton*>("Add_Button1"), Qt::LeftButton);
    }
    // Each box the command is expected to show is answered OK.
    void expectBoxes(int count) {
        // Answers are queued before the command runs and are used in order. A test that queues too
        // few sees a box with no scripted answer.
        for (int i = 0; i < count; ++i)
            drive_->prompts.answer(richtext::Answer::Ok);
    }
    // Texts of every message shown since init, in order. Tests compare the whole list, so an extra
    // or missing box fails them.
    QStringList texts() const {
        QStringList all;
        for (const richtext::Message& m : drive_->prompts.messages())
            all << m.text;
        return all;
    }

    std::unique_ptr<app::TestDrive> drive_;
    // The main window's name and reference boxes as the list window sees them. init passes getters
    // and setters over these two strings, and tests assign them to check which value a command
    // really uses.
    QString mainName_, mainRef_;
    // Counts calls of the last MainClientBoxes callback; the F3 test expects exactly one.
    int detailsOpened_ = 0;
    // The dialogs below are built on this window, and cleanup destroys them before it.
    std::unique_ptr<app::ClientListWindow> list_;
    std::unique_ptr<app::AddClientRefDialog> add_;
    std::unique_ptr<app::ModifyClientRefDialog> modify_;
};

void ClientListTest::init() {
    drive_ = std::make_unique<app::TestDrive>();
    mainName_.clear();
    mainRef_.clear();
    detailsOpened_ = 0;
    // The callbacks, in order: get and set the name, get and set the reference, give the folder,
    // and open client details. The folder is read through the drive, so each test uses its own.
    list_ = std::make_unique<app::ClientListWindow>(app::MainClientBoxes{
        [this] { return mainName_; }, [this](const QString& s) { mainName_ = s; },
        [this] { return mainRef_; }, [this](const QString& s) { mainRef_ = s; },
        [this] { return folder(); }, [this] { ++detailsOpened_; }});
    // Both dialogs take the list window by reference, so the list must outlive them.
    add_ = std::make_unique<app::AddClientRefDialog>(*list_);
    modify_ = std::make_unique<app::ModifyClientRefDialog>(*list_);
}

// Reverse order of construction: dialogs, then the list they refer to, then the drive and its
// folder.
void ClientListTest::cleanup() {
    modify_.reset();
    add_.reset();
    list_.reset();
    drive_.reset();
}

// Details order: Smith A1111, jones (deleted), Adams, Smith A2222, smith L0001. Reference records
// 0 to 5: REF-1, ADM-1, OLD (deleted), REF-2, LOW-1 (for "smith"), REF-3. Picking row 2 (the first
// "Smith") lists A1111 and A2222 from the two details records, then REF-1, REF-2 and REF-3. OLD is
// left out for its mark and LOW-1 because "smith" differs in case.
std::vector<ClientRefRecord> ClientListTest::writeCase() {
    writeDetails({details("Smith", "A1111"), details("jones", "J0001", "DELETED"),
                  details("Adams", "D0001"), details("Smith", "A2222"), details("smith", "L0001")});
    const std::vector<ClientRefRecord> refs{
        {"Smith", "REF-1", ""}, {"Adams", "ADM-1", ""}, {"Smith", "OLD", "DELETED"},
        {"Smith", "REF-2", ""}, {"smith", "LOW-1", ""}, {"Smith", "REF-3", ""},
    };
    writeRefs(refs);
    return refs;
}

// Matching is case-sensitive, but the "first case match decides" row shows the result rests on the
// first entry equal ignoring case. For typed "ref-1" that entry is "REF-1", which is not an exact
// match, so the answer is false even though "ref-1" is listed later. An empty entry counts like
// any other: "" in the list makes "" a duplicate.
void ClientListTest::duplicateTest_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("exact") << QStringList{"A1111", "REF-1"} << "REF-1" << true;
    QTest::newRow("the default counts") << QStringList{"A1111", "REF-1"} << "A1111" << true;
    QTest::newRow("case only") << QStringList{"A1111", "REF-1"} << "ref-1" << false;
    QTest::newRow("first case match decides") << QStringList{"REF-1", "ref-1"} << "ref-1" << false;
    QTest::newRow("new") << QStringList{"A1111"} << "REF-9" << false;
    QTest::newRow("empty list") << QStringList{} << "" << false;
    QTest::newRow("empty twice") << QStringList{"A1111", ""} << "" << true;
}

void ClientListTest::duplicateTest() {
    QFETCH(QStringList, listed);
    QFETCH(QString, typed);
    QFETCH(bool, duplicate);
    QCOMPARE(app::isDuplicateReference(listed, typed), duplicate);
}

// Only the size of clientsdetails.dat matters. Under 128 bytes gives FirstClientContact and 128 or
// more gives ClientList. A missing file gives Nothing and is created, which the test body checks.
void ClientListTest::viewAllClients_dependsOnTheDetailsFile_data() {
    QTest::addColumn<int>("bytes");  // -1: no file
    QTest::addColumn<int>("step");
    QTest::newRow("missing") << -1 << int(app::AllClientsStep::Nothing);
    QTest::newRow("empty") << 0 << int(app::AllClientsStep::FirstClientContact);
    QTest::newRow("127 bytes") << 127 << int(app::AllClientsStep::FirstClientContact);
    QTest::newRow("128 bytes") << 128 << int(app::AllClientsStep::ClientList);
    QTest::newRow("one client") << 409 << int(app::AllClientsStep::ClientList);
}

void ClientListTest::viewAllClients_dependsOnTheDetailsFile() {
    QFETCH(int, bytes);
    QFETCH(int, step);
    const QString path = QDir(drive_->path()).filePath("clientsdetails.dat");
    // The content is filler bytes; the step is chosen from the size alone.
    if (bytes >= 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
    QCOMPARE(int(app::viewAllClientsStep(folder())), step);
    // A missing file is made, empty.
    QVERIFY(QFile::exists(path));
    // A file that existed keeps its size, so the check does not truncate or rewrite it.
    QCOMPARE(QFileInfo(path).size(), qint64(std::max(bytes, 0)));
}

// NotDeleted drops only the exact mark "DELETED", so R2 marked "deleted" stays in the list.
// EmptyMarkOnly drops any non-empty mark. The details number always comes first. An unknown client
// still gets a list, which is empty.
void ClientListTest::referenceList_afterAddCountsOnlyEmptyMarks() {
    writeDetails({details("Smith", "A1111")});
    writeRefs({{"Smith", "R1", ""}, {"Smith", "R2", "deleted"}, {"Smith", "R3", "DELETED"}});
    using app::AddedReferences;
    QCOMPARE(*app::clientReferenceList(folder(), "Smith", AddedReferences::NotDeleted),
             (QStringList{"A1111", "R1", "R2"}));
    QCOMPARE(*app::clientReferenceList(folder(), "Smith", AddedReferences::EmptyMarkOnly),
             (QStringList{"A1111", "R1"}));
    QCOMPARE(*app::clientReferenceList(folder(), "Nobody", AddedReferences::NotDeleted),
             QStringList{});
}

// The client list is filled when the window becomes active. With writeCase's details that gives
// Adams, jones, Smith, Smith, smith, duplicates and the deleted client included.
void ClientListTest::clientList_sortedWithDuplicatesAndDeletedClients() {
    writeCase();
    openList();
    QCOMPARE(clients()->titles(), (QStringList{"Adams", "jones", "Smith", "Smith", "smith"}));
    // Each activation rebuilds the client list and keeps the client selected
    // in it; the reference list stays.
    clickRow(clients(), 0);
    QCOMPARE(refs()->titles(), (QStringList{"D0001", "ADM-1"}));
    // Adding Brown and reactivating gives six rows, and Adams stays selected. The reference list
    // is not rebuilt, so it still shows Adams's references.
    writeDetails({details("Brown", "B0001")});
    list_->onActivated();
    QCOMPARE(clients()->count(), 6);
    QCOMPARE(clients()->selectedTitle(), QString("Adams"));
    QCOMPARE(refs()->titles(), (QStringList{"D0001", "ADM-1"}));
    QVERIFY(drive_->prompts.messages().empty());
}

// Clicking a client copies its name into the main name box.
void ClientListTest::clientClick_listsDefaultsThenLiveAddedReferences() {
    writeCase();
    pick(2);  // Smith
    QCOMPARE(mainName_, QString("Smith"));
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-1", "REF-2", "REF-3"}));
    // A deleted client keeps its default reference.
    clickRow(clients(), 1);
    QCOMPARE(mainName_, QString("jones"));
    QCOMPARE(refs()->titles(), QStringList{"J0001"});

    // No references file: it is made empty.
    QFile::remove(refsPath());
    clickRow(clients(), 0);
    QCOMPARE(refs()->titles(), QStringList{"D0001"});
    QVERIFY(QFile::exists(refsPath()));
    QCOMPARE(refsBytes().size(), 0);
}

// Opening the list with no details file shows one box and does not create the file, unlike
// viewAllClientsStep.
void ClientListTest::missingDetailsFile_isReported() {
    expectBoxes(1);
    openList();
    QCOMPARE(clients()->count(), 0);
    QCOMPARE(texts(), QStringList{"No Contact Details Found !!!!"});
    QVERIFY(!QFile::exists(QDir(drive_->path()).filePath("clientsdetails.dat")));

    // The file goes between listing and clicking.
    writeDetails({details("Adams", "D0001")});
    // The client is listed, and the details file is then removed before the click. The click still
    // sets the name box but lists no reference, and it repeats the same message.
    list_->onActivated();
    QFile::remove(QDir(drive_->path()).filePath("clientsdetails.dat"));
    expectBoxes(1);
    clickRow(clients(), 0);
    QCOMPARE(mainName_, QString("Adams"));
    QCOMPARE(refs()->count(), 0);
    QCOMPARE(texts().size(), 2);
    QCOMPARE(texts().last(), QString("No Contact Details Found !!!!"));
}

// Row 0 of Smith's references is A1111, the first details record's number. Both commands are
// refused with a box each, the modify dialog never opens and the list keeps all five entries.
void ClientListTest::defaultReference_isProtected_secondDefaultIsNot() {
    const auto before = writeCase();
    pick(2, 0);
    expectBoxes(2);
    trigger(list_.get(), "Modify_an_existing_clients_ref1");
    trigger(list_.get(), "Delete_An_Existing_Clients_Ref1");
    QCOMPARE(texts(), (QStringList{"You can not MODIFY a default Client's Ref !!!!",
                                   "You can not DELETE a default Client's Ref !!!!"}));
    QVERIFY(!modify_->isVisible());
    QCOMPARE(refs()->count(), 5);

    // The second details record's number is listed but not protected; no
    // record of clients_refs.dat holds it, so deleting only unlists it.
    clickRow(refs(), 1);
    trigger(list_.get(), "Delete_An_Existing_Clients_Ref1");
    QCOMPARE(texts().size(), 2);
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "REF-1", "REF-2", "REF-3"}));
    QCOMPARE(refsBytes(), bytesOf(before));
    // Picking another client and then Smith again rebuilds the list from the details file, so
    // A2222 comes back.
    clickRow(clients(), 0);
    clickRow(clients(), 2);
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-1", "REF-2", "REF-3"}));
}

// Smith's list already holds REF-2, so typing it is refused and the dialog stays open.
void ClientListTest::add_refusesADuplicateAndAcceptsACaseVariant() {
    auto expected = writeCase();
    pick(2);
    mainName_ = "typed over";
    openAdd("REF-2");
    expectBoxes(1);
    pressAdd();
    QCOMPARE(texts(), QStringList{"You can not add a clients ref when it already exists !!!!"});
    QVERIFY(add_->isVisible());
    // The refused press put "Smith" back in the name box over the typed text, so Add takes the
    // client from the list selection, not from the box.
    QCOMPARE(mainName_, QString("Smith"));
    QCOMPARE(refsBytes(), bytesOf(expected));

    // "ref-2" differs from "REF-2" only in case, so it is accepted. It is appended as a new last
    // record and listed at the end.
    add_->findChild<QLineEdit*>("Add_A_New_Clients_Ref_Edit1")->setText("ref-2");
    pressAdd();
    QVERIFY(!add_->isVisible());
    expected.push_back({"Smith", "ref-2", ""});
    QCOMPARE(refsBytes(), bytesOf(expected));
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-1", "REF-2", "REF-3", "ref-2"}));

    // A second details record's number is a listed reference too.
    pick(3);
    openAdd("A2222");
    expectBoxes(1);
    pressAdd();
    QCOMPARE(texts().size(), 2);
    QCOMPARE(refsBytes(), bytesOf(expected));

    // The edit is emptied each time the dialog becomes active.
    add_->close();
    trigger(list_.get(), "Add_a_new_Ref_to_client1");
    QVERIFY(QTest::qWaitForWindowActive(add_.get()));
    QCOMPARE(add_->findChild<QLineEdit*>("Add_A_New_Clients_Ref_Edit1")->text(), QString());
}

// With no client picked, Add shows one box and neither writes nor creates clients_refs.dat.
void ClientListTest::add_withoutSelectedClientOrRefsFile_addsNothing() {
    writeDetails({details("Adams", "D0001")});
    openList();
    openAdd("NEW-1");
    expectBoxes(1);
    pressAdd();
    QCOMPARE(texts(), QStringList{"Select a Client in the list first, then add the new Ref !!!!"});
    QVERIFY(!QFile::exists(refsPath()));
    QCOMPARE(mainName_, QString());

    // No clients_refs.dat: the first Add only makes it, the second adds.
    clickRow(clients(), 0);
    QFile::remove(refsPath());
    openAdd("NEW-1");
    pressAdd();
    QVERIFY(add_->isVisible());
    QCOMPARE(refsBytes(), QByteArray());
    pressAdd();
    QVERIFY(!add_->isVisible());
    QCOMPARE(refsBytes(), bytesOf({{"Adams", "NEW-1", ""}}));
    QCOMPARE(refs()->titles(), (QStringList{"D0001", "NEW-1"}));
    QCOMPARE(drive_->prompts.messages().size(), std::size_t{1});
}

// Row 0 of each list is selected, and the right click and the context-menu event are aimed at row
// 1. Neither may move the selection or change the boxes.
void ClientListTest::rightClick_andFocus_pickNothing() {
    writeCase();
    pick(0, 0);  // Adams, D0001
    QCOMPARE(mainName_, QString("Adams"));
    QCOMPARE(mainRef_, QString("D0001"));
    for (TitleList* column : {clients(), refs()}) {
        const QPoint onRow = column->visualRect(column->model()->index(1, 0)).center();
        // Armed before each of the two events that may open a menu.
        app::closeNextMenu();
        QTest::mouseClick(column->viewport(), Qt::RightButton, {}, onRow);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onRow,
                                    column->viewport()->mapToGlobal(onRow));
        app::closeNextMenu();
        QApplication::sendEvent(column->viewport(), &menuEvent);
        QCOMPARE(column->selectedRow(), 0);
    }
    QCOMPARE(mainName_, QString("Adams"));
    QCOMPARE(mainRef_, QString("D0001"));
}

// After reactivation, selectedClient and the selected row still name the first "Smith". Add writes
// a Smith record, not one for whichever "Smith" row comes later.
void ClientListTest::reactivation_keepsTheSelectedClientForAdd() {
    writeCase();
    pick(2);  // the first "Smith"
    QCOMPARE(mainName_, QString("Smith"));
    list_->onActivated();  // the list becomes active again
    QCOMPARE(list_->selectedClient(), std::optional<QString>("Smith"));
    QCOMPARE(clients()->selectedRow(), 2);
    openAdd("REF-9");
    pressAdd();
    QVERIFY(!add_->isVisible());
    // Only the presence of the encoded record is checked, not its position in the file.
    QVERIFY(refsBytes().contains(
        QByteArray::fromStdString(store::encodeRecord(ClientRefRecord{"Smith", "REF-9", ""}))));
}

// Row 3 of Smith's list is REF-2, which is record index 3 in writeCase.
void ClientListTest::modify_rewritesTheRecordInPlace() {
    auto expected = writeCase();
    pick(2, 3);  // REF-2, the fourth record of clients_refs.dat
    QCOMPARE(mainRef_, QString("REF-2"));
    trigger(list_.get(), "Modify_an_existing_clients_ref1");
    QVERIFY(QTest::qWaitForWindowActive(modify_.get()));
    auto* edit = modify_->findChild<QLineEdit*>("Modify_An_Existing_Clients_Ref_Edit1");
    QCOMPARE(edit->text(), QString("REF-2"));
    // The edit allows at most 50 characters.
    QCOMPARE(edit->maxLength(), 50);
    edit->setText("REF-2b");
    // The main window's name box edited meanwhile does not move the reference.
    mainName_ = "Adams";
    QTest::mouseClick(modify_->findChild<QPushButton*>("Modify_Button1"), Qt::LeftButton);
    QVERIFY(!modify_->isVisible());
    // The record is rewritten at its own index with the client it had. It is not appended and does
    // not take the changed name box.
    expected[3] = {"Smith", "REF-2b", ""};
    QCOMPARE(refsBytes(), bytesOf(expected));
    QCOMPARE(mainRef_, QString("REF-2b"));
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-1", "REF-2b", "REF-3"}));

    // A listed reference no record holds any more: nothing written, the dialog stays.
    QFile::remove(refsPath());
    writeRefs({{"Smith", "REF-1", ""}});
    clickRow(refs(), 4);
    trigger(list_.get(), "Modify_an_existing_clients_ref1");
    QVERIFY(QTest::qWaitForWindowActive(modify_.get()));
    edit->setText("X");
    QTest::mouseClick(modify_->findChild<QPushButton*>("Modify_Button1"), Qt::LeftButton);
    QVERIFY(modify_->isVisible());
    QCOMPARE(refsBytes(), bytesOf({{"Smith", "REF-1", ""}}));
    QCOMPARE(mainRef_, QString("REF-3"));
    QVERIFY(drive_->prompts.messages().empty());
}

// Row 2 is REF-1, record index 0. The reference box is typed over to show that Delete takes the
// selection.
void ClientListTest::delete_marksTheRecordAndAllowsAddingItAgain() {
    auto expected = writeCase();
    pick(2, 2);  // REF-1, the first record
    mainRef_ = "typed over";
    trigger(list_.get(), "Delete_An_Existing_Clients_Ref1");
    // Delete rewrites only the mark of that record, at its place in the file, and drops the entry
    // from the list. Picking another client and Smith again confirms that relisting leaves it out.
    expected[0].deleted_mark = "DELETED";
    QCOMPARE(refsBytes(), bytesOf(expected));
    // The mark as the file holds it: length byte then the seven letters.
    QCOMPARE(refsBytes().mid(102, 8), QByteArray("\x07"
                                                 "DELETED"));
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-2", "REF-3"}));
    clickRow(clients(), 0);
    clickRow(clients(), 2);
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-2", "REF-3"}));

    // Adding it again makes a new record.
    openAdd("REF-1");
    pressAdd();
    expected.push_back({"Smith", "REF-1", ""});
    QCOMPARE(refsBytes(), bytesOf(expected));
    QCOMPARE(refs()->titles(), (QStringList{"A1111", "A2222", "REF-2", "REF-3", "REF-1"}));

    // No clients_refs.dat: it is made empty and the list keeps the entry.
    list_->activateWindow();
    // Row 3 is now REF-3. With the file removed, Delete recreates it empty, keeps all five entries
    // listed and shows no box.
    pick(2, 3);
    QFile::remove(refsPath());
    trigger(list_.get(), "Delete_An_Existing_Clients_Ref1");
    QCOMPARE(refsBytes(), QByteArray());
    QVERIFY(QFile::exists(refsPath()));
    QCOMPARE(refs()->count(), 5);
    QVERIFY(drive_->prompts.messages().empty());
}

// With only a client picked, Modify and Delete do nothing: no dialog, no box, no write.
void ClientListTest::noSelectedReference_writesNothing() {
    const auto before = writeCase();
    pick(2);
    trigger(list_.get(), "Modify_an_existing_clients_ref1");
    trigger(list_.get(), "Delete_An_Existing_Clients_Ref1");
    QVERIFY(!modify_->isVisible());
    QCOMPARE(refs()->count(), 5);
    QCOMPARE(refsBytes(), bytesOf(before));

    // The modify dialog open while the selection moves to the default.
    clickRow(refs(), 2);
    trigger(list_.get(), "Modify_an_existing_clients_ref1");
    QVERIFY(QTest::qWaitForWindowActive(modify_.get()));
    clickRow(refs(), 0);
    expectBoxes(1);
    QTest::mouseClick(modify_->findChild<QPushButton*>("Modify_Button1"), Qt::LeftButton);
    QCOMPARE(texts(), QStringList{"You can not MODIFY a default Client's Ref !!!!"});
    QCOMPARE(refsBytes(), bytesOf(before));
    // Every box shown was answered by a scripted answer.
    QVERIFY(drive_->prompts.unscripted().empty());
}

// Row 2 is REF-1. A character outside Windows-1252 is refused with a box that names it, before
// anything is written; the dialog stays open.
void ClientListTest::unstorableReference_isRefusedBeforeWriting() {
    const auto before = writeCase();
    pick(2, 2);
    openAdd(QString::fromUtf8("REF-\u0141"));
    expectBoxes(1);
    pressAdd();
    QCOMPARE(texts().size(), 1);
    QVERIFY(texts()[0].contains(QString::fromUtf8("\u0141")));
    QVERIFY(add_->isVisible());
    QCOMPARE(refsBytes(), bytesOf(before));
    add_->close();

    // Windows-1252 characters beyond ASCII are stored as single bytes.
    trigger(list_.get(), "Modify_an_existing_clients_ref1");
    QVERIFY(QTest::qWaitForWindowActive(modify_.get()));
    auto* edit = modify_->findChild<QLineEdit*>("Modify_An_Existing_Clients_Ref_Edit1");
    // The same rule in Modify: refused, nothing written, and the reference box keeps REF-1.
    edit->setText(QString::fromUtf8("\u2603"));
    expectBoxes(1);
    QTest::mouseClick(modify_->findChild<QPushButton*>("Modify_Button1"), Qt::LeftButton);
    QCOMPARE(texts().size(), 2);
    QCOMPARE(refsBytes(), bytesOf(before));
    QCOMPARE(mainRef_, QString("REF-1"));
    // Both characters are in Windows-1252, so the write succeeds and the list shows the text as
    // typed.
    edit->setText(QString::fromUtf8("R\u00e9f-\u20ac"));
    QTest::mouseClick(modify_->findChild<QPushButton*>("Modify_Button1"), Qt::LeftButton);
    auto expected = before;
    expected[0].client_ref =
        "R\xe9"
        "f-\x80";
    QCOMPARE(refsBytes(), bytesOf(expected));
    QCOMPARE(refs()->selectedTitle(), QString::fromUtf8("R\u00e9f-\u20ac"));
}

// Single clicks fill both boxes and leave the list open. The double click on row 0 sets D0001 and
// hides the list.
void ClientListTest::referenceClicks_fillTheMainWindowAndDoubleClickCloses() {
    writeCase();
    pick(0, 1);
    QCOMPARE(mainName_, QString("Adams"));
    QCOMPARE(mainRef_, QString("ADM-1"));
    QVERIFY(list_->isVisible());
    clickRow(refs(), 0, /*twice=*/true);
    QCOMPARE(mainRef_, QString("D0001"));
    QVERIFY(!list_->isVisible());
}

// F3 on the list window calls the details callback once.
void ClientListTest::f3_opensTheMainWindowsClientDetails() {
    writeCase();
    openList();
    // Becoming active filled the client list.
    QCOMPARE(clients()->count(), 5);
    QTest::keyClick(list_.get(), Qt::Key_F3);
    QCOMPARE(detailsOpened_, 1);
}

// Runs the real window set with an access level and files on disk; the prompts still go through
// the drive's scripted answers.
void ClientListTest::viewAllClients_fromTheMainWindow() {
    // An installed drive: an empty register and an access code.
    std::ofstream(folder() / "vantorwick.dat", std::ios::binary);
    std::ofstream(folder() / "vantorwick.dll", std::ios::binary) << store::encodeRecord(
        store::AccessCodeRecord{store::transformAccessCode("Key42"), "Smith Estate"});
    // The empty callback and the CapsLockOff reader mean no real keyboard state is queried.
    app::AppWindows windows(
        app::AccessLevel::Unrestricted, folder(), [] {}, std::make_unique<CapsLockOff>());
    app::MainWindow& main = windows.mainWindow();
    app::ClientListWindow& list = windows.clientListForm();
    const QString detailsPath = QDir(drive_->path()).filePath("clientsdetails.dat");

    // No details file: it is made empty and nothing opens.
    trigger(&main, "View_All_Clients1");
    QVERIFY(QFile::exists(detailsPath));
    QCOMPARE(QFileInfo(detailsPath).size(), qint64(0));
    QVERIFY(!list.isVisible());
    QVERIFY(!windows.firstClientContactForm().isVisible());

    // No client yet: the first-client-contact window instead of the list.
    trigger(&main, "View_All_Clients1");
    QVERIFY(windows.firstClientContactForm().isVisible());
    QVERIFY(!list.isVisible());
    windows.firstClientContactForm().hide();

    // The picks go into the main window's boxes.
    writeDetails({details("Adams", "D0001")});
    writeRefs({{"Adams", "ADM-1", ""}});
    trigger(&main, "View_All_Clients1");
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Row 1 of the reference list is ADM-1. The double click writes the pick into the main
    // window's edits and closes the list.
    clickRow(list.findChild<TitleList*>("List_All_Clients_ListBox1"), 0);
    auto* refList = list.findChild<TitleList*>("List_All_Clients_Refs_ListBox1");
    clickRow(refList, 1, /*twice=*/true);
    QCOMPARE(main.findChild<QLineEdit*>("Clients_Name_Edit1")->text(), QString("Adams"));
    QCOMPARE(main.findChild<QLineEdit*>("Clients_Ref_Edit1")->text(), QString("ADM-1"));
    QVERIFY(!list.isVisible());

    // F3 in the list: the details of the main window's client, none without one.
    trigger(&main, "View_All_Clients1");
    QVERIFY(QTest::qWaitForWindowActive(&list));
    main.findChild<QLineEdit*>("Clients_Name_Edit1")->clear();
    // F3 reads the main window's name edit: empty opens no details window, "Adams" opens it.
    QTest::keyClick(&list, Qt::Key_F3);
    QVERIFY(!windows.clientDetailsForm().isVisible());
    main.findChild<QLineEdit*>("Clients_Name_Edit1")->setText("Adams");
    QTest::keyClick(&list, Qt::Key_F3);
    QVERIFY(windows.clientDetailsForm().isVisible());
    QVERIFY(drive_->prompts.messages().empty());
}

QTEST_MAIN(ClientListTest)
#include "ClientListTest.moc"
