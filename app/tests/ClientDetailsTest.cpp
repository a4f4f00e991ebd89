// The client contact details windows: filling from clientsdetails.dat on
// every activation, New, Modify and Delete with the file checked byte for
// byte, the buttons each access level gets after New, the e-mail address,
// and the installation's first-client-contact window.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestDrive.h"
#include "app/clients/ClientDetails.h"
#include "app/clients/ClientDetailsWindow.h"
#include "app/clients/FirstClientContactWindow.h"
#include "app/shell/AppWindows.h"
#include "store/AccessCodeFile.h"
#include "store/Layout.h"

using namespace vantor::app;
using vantor::platform::LaunchCall;
using vantor::richtext::Answer;
using vantor::store::ClientDetailsRecord;
using vantor::store::encodeRecord;
namespace fs = std::filesystem;

// Registers DetailsButtons with Qt's meta-type system so it can serve as a QTest data column and
// be read back with QFETCH in buttonsAfterNew_byFirstArgument.
Q_DECLARE_METATYPE(DetailsButtons)

namespace {

// Builds a record that is the same for every client except name, NOMS number, e-mail and the last
// field; that field is the mark, where the tests use "DELETED" for a deleted client and leave it
// empty otherwise.
ClientDetailsRecord client(const std::string& name, const std::string& noms,
                           const std::string& email = "a@example.org",
                           const std::string& mark = {}) {
    return {name,      noms,     "01/02/1970", "1 High St", "Leeds",     "Yorks",
            "LS1 1AA", "0113 1", "07700 1",    email,       "www.x.org", mark};
}

// The expected content of clientsdetails.dat: each record encoded and joined in order. The tests
// compare the file to this byte for byte, so both record order and every field count.
std::string detailsBytes(const std::vector<ClientDetailsRecord>& records) {
    std::string bytes;
    for (const ClientDetailsRecord& r : records)
        bytes += encodeRecord(r);
    return bytes;
}

// Details windows fill on activation, so showing alone is not enough; the wait makes sure the
// activation has really happened before the test reads any box.
void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Finds a box by its object name, as the window's own code names it.
QLineEdit* edit(QWidget& window, const char* name) {
    return control<QLineEdit>(window, QLatin1String(name));
}

QPushButton* button(QWidget& window, const char* name) {
    return control<QPushButton>(window, QLatin1String(name));
}

// Gives AppWindows a caps lock reader that returns a default-constructed state, so the keyboard's
// real state cannot affect the test.
class CapsLockOff : public CapsLockReader {
public:
    CapsLockState read() override { return {}; }
};

// Reads the enabled state of New, Modify and Delete in that order. For example, {false, true,
// false} means only Modify can be pressed.
DetailsButtons enabledButtons(QWidget& window) {
    return {button(window, "New_Clients_contact_details_button1")->isEnabled(),
            button(window, "Modify_Existing_Clients_details_button1")->isEnabled(),
            button(window, "Delete_Existing_clients_details_button1")->isEnabled()};
}

}  // namespace

class ClientDetailsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonsAfterNew_byFirstArgument_data();
    void buttonsAfterNew_byFirstArgument();
    void emailUsable_onlyEmptyAndTwoSpellingsOfNA_data();
    void emailUsable_onlyEmptyAndTwoSpellingsOfNA();
    void mailto_isTheSystemsAddressPercentEncoded();
    void mailto_typedRecipientsHeadersAndLinesStayInTheirPart();

    void fill_twoRecordsOneName_firstShownAndModifiedOnly();
    void fill_everyActivation_discardsUnsavedTyping();
    void fill_missingFileOrUnknownName_saysSoAndEmptiesButName();
    void fill_emailButton_byAddress();
    void deletedClient_shown_ModifyRestoresIt();
    void delete_savesTypedEditsWithMark_cancelWritesNothing();
    void modifyAndDelete_withoutFoundRecord_refuseAndWriteNothing();
    void modifyAndDelete_fileChangedUnderneath_refuse();
    void new_appendsShowsFirstOfNameAndEnablesByArgument();
    void new_createsMissingFile_cancelWritesNothing();
    void commands_unstorableCharacter_refusedBeforeWriting();
    void sendEmail_opensEncodedAddress();
    void mainWindow_F3OpensDetailsAndF3ClosesThem();
    void firstClientContact_emptiesReadsNothing_NewAppendsAndCloses();

private:
    // The details file is kept inside the fresh folder each test gets from TestDrive.
    fs::path detailsFile() const { return drive_->folder() / "clientsdetails.dat"; }
    // Replaces the whole file. Binary mode keeps the bytes exactly as detailsBytes made them, with
    // no newline translation.
    void writeDetails(const std::vector<ClientDetailsRecord>& records) const {
        std::ofstream(detailsFile(), std::ios::binary) << detailsBytes(records);
    }
    // Opens the details window for `name` from another window, so it fills.
    std::unique_ptr<ClientDetailsWindow> openDetails(const QString& name,
                                                     const QString& argument = {}) {
        // The argument is the access token that decides the buttons after New. The other window is
        // activated first so that showFor brings a real change of activation, and with it the
        // fill.
        auto window = std::make_unique<ClientDetailsWindow>(argument, drive_->folder());
        activate(*other_);
        window->showFor(name);
        // QVERIFY expands to a bare return, which cannot compile in a function that returns a
        // unique_ptr, so it is wrapped in a void lambda.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        return window;
    }
    // Moving the activation away and back gives the window a new activation, which refills it from
    // the file.
    void comeBackTo(QWidget& window) {
        activate(*other_);
        activate(window);
    }

    std::unique_ptr<TestDrive> drive_;
    std::unique_ptr<QWidget> other_;  // another window of the program
};

void ClientDetailsTest::init() {
    // Each test gets its own drive, folder and scripted prompts, so files and queued answers never
    // carry over between tests.
    drive_ = std::make_unique<TestDrive>();
    other_ = std::make_unique<QWidget>();
    other_->setObjectName("otherWindow");
}

// Every answer queued with prompts.answer must have been used by a box. A test that expected a box
// which never came fails here, after its own slot has finished.
void ClientDetailsTest::cleanup() {
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    other_.reset();
    drive_.reset();
}

// Only exact matches count: the uppercase administrator token gets nothing, and so does "Modify"
// against "modify". The ordinary rows show that nine characters of that token enable Modify alone,
// while the whole token and ten characters enable nothing.
void ClientDetailsTest::buttonsAfterNew_byFirstArgument_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<DetailsButtons>("expected");
    QTest::newRow("none") << QString() << DetailsButtons{};
    QTest::newRow("second level") << "1opnrkae" << DetailsButtons{};
    QTest::newRow("ordinary, nine characters") << "2mobzalep" << DetailsButtons{false, true, false};
    QTest::newRow("ordinary, whole token") << "2mobzalepcrixn" << DetailsButtons{};
    QTest::newRow("ordinary, ten characters") << "2mobzalepc" << DetailsButtons{};
    QTest::newRow("administrator") << "3bzmoeltrai" << DetailsButtons{true, true, true};
    QTest::newRow("administrator, other case") << "3BZMOELTRAI" << DetailsButtons{};
    QTest::newRow("modify") << "modify" << DetailsButtons{false, true, false};
    QTest::newRow("Modify") << "Modify" << DetailsButtons{};
}

void ClientDetailsTest::buttonsAfterNew_byFirstArgument() {
    QFETCH(QString, argument);
    QFETCH(DetailsButtons, expected);
    // The tokens are passed in here in the order administrator, ordinary, second level, rather
    // than read from settings.
    const vantor::store::AccessLevelTokens defaults{"3bzmoeltrai", "2mobzalepcrixn", "1opnrkae"};
    QCOMPARE(buttonsAfterNew(argument, defaults), expected);
}

// The comparison is exact: only an empty address, "N/A" and "n/a" are unusable. Mixed case or a
// leading blank leaves an address that counts as usable.
void ClientDetailsTest::emailUsable_onlyEmptyAndTwoSpellingsOfNA_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("usable");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("N/A") << "N/A" << false;
    QTest::newRow("n/a") << "n/a" << false;
    QTest::newRow("n/A") << "n/A" << true;
    QTest::newRow("N/a") << "N/a" << true;
    QTest::newRow("N/A with a blank") << " N/A" << true;
    QTest::newRow("address") << "a@b.org" << true;
}

void ClientDetailsTest::emailUsable_onlyEmptyAndTwoSpellingsOfNA() {
    QFETCH(QString, address);
    QFETCH(bool, usable);
    QCOMPARE(emailUsable(address), usable);
}

// Typed text is percent-encoded: a space becomes %20, a comma %2C, a colon %3A. So the body
// decodes to "Dear John Smith,    with ref: A1234BC,    ". The address keeps its @ and dots, and
// Attach is the same fixed path for every client.
void ClientDetailsTest::mailto_isTheSystemsAddressPercentEncoded() {
    ClientDetailsBoxes boxes;
    boxes[kNameEdit] = "John Smith";
    boxes[kNomsEdit] = "A1234BC";
    boxes[kEmailEdit] = "john.smith@example.org";
    QCOMPARE(
        mailtoAddress(boxes),
        QString("mailto:john.smith@example.org"
                "?Subject=Legal%20response%20to%20your%20enquiry%20"
                "&Body=Dear%20John%20Smith%2C%20%20%20%20with%20ref%3A%20A1234BC%2C%20%20%20%20"
                "&Attach=%22c%3A%5CMail%5Cattachment.txt%22"));
}

// Each typed value tries to add recipients, headers, parameters, a fragment or new lines. Every
// one of them must be encoded into its own part of the address.
void ClientDetailsTest::mailto_typedRecipientsHeadersAndLinesStayInTheirPart() {
    ClientDetailsBoxes boxes;
    boxes[kEmailEdit] = "a@b.org?cc=spy@evil.org&bcc=x@y.org\r\nTo: z@w.org";
    boxes[kNameEdit] = QString::fromUtf8("Zoë&Attach=/etc/passwd");
    boxes[kNomsEdit] = "#1?";
    const QString url = mailtoAddress(boxes);
    // The three separators of the system's address, and nothing else of the kind.
    QCOMPARE(url.count(u'?'), 1);
    QCOMPARE(url.count(u'&'), 2);
    QCOMPARE(url.count(u'='), 3);
    QVERIFY(!url.contains(u'\n') && !url.contains(u'\r') && !url.contains(u'#') &&
            !url.contains(u' '));
    // In the address part, ?, =, &, CR, LF, colon and space are encoded, while @ is left as it is.
    QVERIFY(
        url.startsWith("mailto:a@b.org%3Fcc%3Dspy@evil.org%26bcc%3Dx@y.org%0D%0ATo%3A%20z@w.org"
                       "?Subject="));
    // A non-ASCII letter is encoded as its UTF-8 bytes: ë becomes %C3%AB.
    QVERIFY(url.contains("Dear%20Zo%C3%AB%26Attach%3D%2Fetc%2Fpasswd%2C"));
    QVERIFY(url.contains("with%20ref%3A%20%231%3F%2C"));
}

// Of the two Smith records, the first is shown. Its place is counted from 1 among all records,
// giving "2 of 3" and shownPosition 2. Modify then rewrites only that record, and S2 stays as it
// was.
void ClientDetailsTest::fill_twoRecordsOneName_firstShownAndModifiedOnly() {
    const std::vector<ClientDetailsRecord> records{client("Other", "O1"), client("Smith", "S1"),
                                                   client("Smith", "S2")};
    writeDetails(records);
    auto window = openDetails("Smith");
    QCOMPARE(edit(*window, "Noms_prison_no_Edit1")->text(), QString("S1"));
    QCOMPARE(edit(*window, "Record_Count_edit1")->text(), QString("2 of 3"));
    QCOMPARE(edit(*window, "Home_Postcode_Edit1")->text(), QString("LS1 1AA"));
    QCOMPARE(window->shownPosition(), std::size_t(2));

    edit(*window, "Home_Address_town_edit1")->setText("York");
    drive_->prompts.answer(Answer::Yes);
    button(*window, "Modify_Existing_Clients_details_button1")->click();

    std::vector<ClientDetailsRecord> expected = records;
    expected[1].home_town = "York";
    QCOMPARE(fileBytes(detailsFile()), detailsBytes(expected));
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("Do you really want to, MODIFY, this client's contact details !!!!"));
    QVERIFY(drive_->prompts.messages().back().buttons == vantor::richtext::Buttons::YesCancel);
}

// Typing that was never saved is lost on the next activation, and the file is untouched.
void ClientDetailsTest::fill_everyActivation_discardsUnsavedTyping() {
    writeDetails({client("Smith", "S1")});
    auto window = openDetails("Smith");
    edit(*window, "Mobil_telephone_Edit1")->setText("typed, not saved");
    comeBackTo(*window);
    QCOMPARE(edit(*window, "Mobil_telephone_Edit1")->text(), QString("07700 1"));
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1")}));
}

// A missing file produces the not-found box and is not created. Once the file exists, the refill
// finds Smith with an empty mark.
void ClientDetailsTest::fill_missingFileOrUnknownName_saysSoAndEmptiesButName() {
    drive_->prompts.answer(Answer::Ok);
    auto window = openDetails("Smith");
    QCOMPARE(drive_->prompts.messages().back().text, QString("No Contact Details Found !!!!"));
    QVERIFY(!fs::exists(detailsFile()));

    writeDetails({client("Smith", "S1"), client("Jones", "J1", "j@x.org", "DELETED")});
    comeBackTo(*window);
    QCOMPARE(edit(*window, "record_deleted_edit1")->text(), QString());

    // Another letter case is another client: the count and mark stay.
    edit(*window, "Clients_name_Edit1")->setText("smith");
    drive_->prompts.answer(Answer::Ok);
    comeBackTo(*window);
    QCOMPARE(drive_->prompts.messages().back().text, QString("No Contact Details Found !!!!"));
    // For a name that is not found, only the name box keeps its text and the other boxes are
    // emptied. shownPosition drops to 0 while the count box still says "1 of 2" from the last
    // fill.
    QCOMPARE(edit(*window, "Clients_name_Edit1")->text(), QString("smith"));
    QCOMPARE(edit(*window, "Noms_prison_no_Edit1")->text(), QString());
    QCOMPARE(edit(*window, "Personal_website_Edit1")->text(), QString());
    QCOMPARE(edit(*window, "Record_Count_edit1")->text(), QString("1 of 2"));
    QCOMPARE(window->shownPosition(), std::size_t(0));
}

// On an ordinary activation all three commands are enabled. Only Send e-mail follows emailUsable
// of the shown record's address, so "nA" enables it while "N/A", "n/a" and an empty address do
// not.
void ClientDetailsTest::fill_emailButton_byAddress() {
    writeDetails({client("NA", "1", "N/A"), client("na", "2", "n/a"), client("nA", "3", "n/A"),
                  client("none", "4", "")});
    const std::vector<std::pair<QString, bool>> cases{
        {"NA", false}, {"na", false}, {"nA", true}, {"none", false}};
    for (const auto& [name, enabled] : cases) {
        auto window = openDetails(name);
        QCOMPARE(button(*window, "Send_email_Button1")->isEnabled(), enabled);
        QCOMPARE(enabledButtons(*window), (DetailsButtons{true, true, true}));
    }
}

void ClientDetailsTest::deletedClient_shown_ModifyRestoresIt() {
    writeDetails({client("Smith", "S1", "s@x.org", "DELETED")});
    auto window = openDetails("Smith");
    QCOMPARE(edit(*window, "record_deleted_edit1")->text(), QString("DELETED"));
    QCOMPARE(edit(*window, "Noms_prison_no_Edit1")->text(), QString("S1"));

    // Modify writes the record without its mark even though the mark box still reads DELETED.
    drive_->prompts.answer(Answer::Yes);
    button(*window, "Modify_Existing_Clients_details_button1")->click();
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1", "s@x.org")}));
    // The display is not refilled.
    QCOMPARE(edit(*window, "record_deleted_edit1")->text(), QString("DELETED"));
}

// Delete saves what was typed in the boxes together with the DELETED mark. Cancel writes nothing
// and sets no mark.
void ClientDetailsTest::delete_savesTypedEditsWithMark_cancelWritesNothing() {
    writeDetails({client("Smith", "S1"), client("Jones", "J1")});
    auto window = openDetails("Jones");
    edit(*window, "Date_of_birth_Edit1")->setText("02/03/1981");

    drive_->prompts.answer(Answer::Cancel);
    button(*window, "Delete_Existing_clients_details_button1")->click();
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1"), client("Jones", "J1")}));
    QCOMPARE(edit(*window, "record_deleted_edit1")->text(), QString());

    drive_->prompts.answer(Answer::Yes);
    button(*window, "Delete_Existing_clients_details_button1")->click();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("Do you really want to, DELETE, this client's contact details !!!!"));
    ClientDetailsRecord deleted = client("Jones", "J1", "a@example.org", "DELETED");
    deleted.date_of_birth = "02/03/1981";
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1"), deleted}));
    QCOMPARE(edit(*window, "record_deleted_edit1")->text(), QString("DELETED"));

    // Still found and shown by the next fill.
    comeBackTo(*window);
    // A deleted record keeps its place: it is still record 2 of 2, with the typed date of birth
    // now read back from the file.
    QCOMPARE(edit(*window, "Record_Count_edit1")->text(), QString("2 of 2"));
    QCOMPARE(edit(*window, "Date_of_birth_Edit1")->text(), QString("02/03/1981"));
}

// The first Ok answers the not-found box of the fill. Each later Ok answers a refusal, so no
// confirmation is ever asked and the file keeps its one record.
void ClientDetailsTest::modifyAndDelete_withoutFoundRecord_refuseAndWriteNothing() {
    const std::vector<ClientDetailsRecord> records{client("Smith", "S1")};
    writeDetails(records);
    drive_->prompts.answer(Answer::Ok);
    auto window = openDetails("Brown");
    edit(*window, "Noms_prison_no_Edit1")->setText("B1");

    drive_->prompts.answer(Answer::Ok);
    button(*window, "Modify_Existing_Clients_details_button1")->click();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("There are no contact details shown for this client, so there is nothing to "
                     "MODIFY !!!!"));
    drive_->prompts.answer(Answer::Ok);
    button(*window, "Delete_Existing_clients_details_button1")->click();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("There are no contact details shown for this client, so there is nothing to "
                     "DELETE !!!!"));
    QCOMPARE(fileBytes(detailsFile()), detailsBytes(records));
}

// After the rewrite, record 2 is Green's rather than Jones's, so Modify is refused. After the next
// rewrite there is no record 2 at all, so Delete is refused. Each refusal is answered with Ok and
// leaves the file as the other window wrote it.
void ClientDetailsTest::modifyAndDelete_fileChangedUnderneath_refuse() {
    writeDetails({client("Smith", "S1"), client("Jones", "J1")});
    auto window = openDetails("Jones");
    // Emptied and filled again by another window since the fill: record 2
    // now belongs to another client, and then there is no record 2 at all.
    const std::vector<ClientDetailsRecord> others{client("Brown", "B1"), client("Green", "G1")};
    writeDetails(others);
    drive_->prompts.answer(Answer::Ok);
    button(*window, "Modify_Existing_Clients_details_button1")->click();
    QCOMPARE(fileBytes(detailsFile()), detailsBytes(others));

    writeDetails({client("Brown", "B1")});
    drive_->prompts.answer(Answer::Ok);
    button(*window, "Delete_Existing_clients_details_button1")->click();
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Brown", "B1")}));
}

// With the "modify" token, New appends the typed record and then shows the first record of the
// name again, enabling only Modify.
void ClientDetailsTest::new_appendsShowsFirstOfNameAndEnablesByArgument() {
    writeDetails({client("Smith", "S1")});
    auto window = openDetails("Smith", "modify");
    edit(*window, "Noms_prison_no_Edit1")->setText("S2");
    edit(*window, "Email_address_Edit1")->setText("N/A");
    drive_->prompts.answer(Answer::Yes);
    button(*window, "New_Clients_contact_details_button1")->click();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("Do you really want to, CREATE, a new client's contact details !!!!"));

    ClientDetailsRecord added = client("Smith", "S2", "N/A");
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1"), added}));
    // The earlier record of the name is shown again, and Modify acts on it.
    QCOMPARE(edit(*window, "Noms_prison_no_Edit1")->text(), QString("S1"));
    QCOMPARE(edit(*window, "Record_Count_edit1")->text(), QString("1 of 2"));
    QCOMPARE(enabledButtons(*window), (DetailsButtons{false, true, false}));
    // Send e-mail is enabled even though the new record says N/A, because the shown record is S1
    // with a usable address.
    QVERIFY(button(*window, "Send_email_Button1")->isEnabled());

    edit(*window, "Home_County_Edit1")->setText("Kent");
    drive_->prompts.answer(Answer::Yes);
    // Modify acts on the shown S1 record, so the appended S2 record keeps its bytes.
    button(*window, "Modify_Existing_Clients_details_button1")->click();
    ClientDetailsRecord first = client("Smith", "S1");
    first.home_county = "Kent";
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({first, added}));

    // The next activation enables all four again.
    comeBackTo(*window);
    QCOMPARE(enabledButtons(*window), (DetailsButtons{true, true, true}));

    // The tokens are settings: a changed administrator token is the one compared.
    std::ofstream(drive_->folder() / "access_levels.cfg") << "s3cret\r\n";
    drive_->prompts.answer(Answer::Ok);  // no Jones yet
    auto admin = openDetails("Jones", "s3cret");
    drive_->prompts.answer(Answer::Yes);
    button(*admin, "New_Clients_contact_details_button1")->click();
    QCOMPARE(enabledButtons(*admin), (DetailsButtons{true, true, true}));
    // The new Jones record is appended as the third record and is shown, being the first record
    // with that name.
    QCOMPARE(edit(*admin, "Record_Count_edit1")->text(), QString("3 of 3"));

    auto unknown = openDetails("Jones", "3bzmoeltrai");
    drive_->prompts.answer(Answer::Yes);
    button(*unknown, "New_Clients_contact_details_button1")->click();
    QCOMPARE(enabledButtons(*unknown), (DetailsButtons{}));
}

// With no file, Cancel creates nothing. Yes creates the file holding a single record with only the
// name and the typed NOMS number, since the not-found fill emptied every other box.
void ClientDetailsTest::new_createsMissingFile_cancelWritesNothing() {
    drive_->prompts.answer(Answer::Ok);
    auto window = openDetails("Smith");
    drive_->prompts.answer(Answer::Cancel);
    button(*window, "New_Clients_contact_details_button1")->click();
    QVERIFY(!fs::exists(detailsFile()));

    edit(*window, "Noms_prison_no_Edit1")->setText("S1");
    drive_->prompts.answer(Answer::Yes);
    button(*window, "New_Clients_contact_details_button1")->click();
    ClientDetailsRecord expected;
    expected.client_name = "Smith";
    expected.noms_number = "S1";
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({expected}));
    QCOMPARE(edit(*window, "Record_Count_edit1")->text(), QString("1 of 1"));
}

// "Ł" cannot be stored, so each command refuses before asking for confirmation; only an Ok is
// queued for the refusal. The message names the character and the box.
void ClientDetailsTest::commands_unstorableCharacter_refusedBeforeWriting() {
    const std::vector<ClientDetailsRecord> records{client("Smith", "S1")};
    writeDetails(records);
    auto window = openDetails("Smith");
    edit(*window, "Home_Address_town_edit1")->setText(QString::fromUtf8("Łódź"));
    for (const char* command :
         {"New_Clients_contact_details_button1", "Modify_Existing_Clients_details_button1",
          "Delete_Existing_clients_details_button1"}) {
        drive_->prompts.answer(Answer::Ok);
        button(*window, command)->click();
        QCOMPARE(drive_->prompts.messages().back().text,
                 QString::fromUtf8("The character \"Ł\" in the Home Address (Town) box can not be "
                                   "stored in the client's contact details. Nothing has been "
                                   "saved, please change it !!!!"));
        QCOMPARE(fileBytes(detailsFile()), detailsBytes(records));
    }
    // Windows-1252 letters are stored as their single bytes.
    edit(*window, "Home_Address_town_edit1")->setText(QString::fromUtf8("Zürich €"));
    drive_->prompts.answer(Answer::Yes);
    button(*window, "Modify_Existing_Clients_details_button1")->click();
    ClientDetailsRecord expected = records[0];
    expected.home_town = "Z\xFCrich \x80";
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({expected}));
}

// The launcher records calls instead of running programs. Exactly one launch is expected: the
// mailto address handed to explorer.exe.
void ClientDetailsTest::sendEmail_opensEncodedAddress() {
    writeDetails({client("Smith", "S1", "s@x.org")});
    auto window = openDetails("Smith");
    button(*window, "Send_email_Button1")->click();
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
    const LaunchCall& call = drive_->launcher.calls[0];
    QVERIFY(call.kind == LaunchCall::Kind::OpenWith);
    QCOMPARE(call.program, std::string("explorer.exe"));
    QVERIFY(QString::fromStdString(call.parameter)
                .startsWith("mailto:s@x.org?Subject=Legal%20response"));
    QVERIFY(QString::fromStdString(call.parameter).contains("with%20ref%3A%20S1%2C"));
}

// The register and access code files are written so that AppWindows can be built, as in the
// start-up tests.
void ClientDetailsTest::mainWindow_F3OpensDetailsAndF3ClosesThem() {
    std::ofstream(drive_->folder() / "vantorwick.dat", std::ios::binary);
    std::ofstream(drive_->folder() / "vantorwick.dll", std::ios::binary)
        << encodeRecord(vantor::store::AccessCodeRecord{vantor::store::transformAccessCode("Key42"),
                                                        "Smith Estate"});
    writeDetails({client("Smith", "S1")});
    AppWindows windows(
        AccessLevel::Unrestricted, drive_->folder(), [] {}, std::make_unique<CapsLockOff>());
    MainWindow& main = windows.mainWindow();
    ClientDetailsWindow& details = windows.clientDetailsForm();
    activate(main);

    // F3 with an empty client name only shows a message and leaves the details hidden.
    drive_->prompts.answer(Answer::Ok);
    QTest::keyClick(&main, Qt::Key_F3);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("The Client's Named field, must be populated with a Client's name !!!!"));
    QVERIFY(!details.isVisible());

    edit(main, "Clients_Name_Edit1")->setText("Smith");
    QTest::keyClick(&main, Qt::Key_F3);
    QVERIFY(QTest::qWaitForWindowActive(&details));
    QCOMPARE(edit(details, "Noms_prison_no_Edit1")->text(), QString("S1"));

    QTest::keyClick(&details, Qt::Key_F3);
    QVERIFY(!details.isVisible());

    // The button does the same.
    button(main, "View_Clients_deatils_button1")->click();
    QVERIFY(QTest::qWaitForWindowActive(&details));
    button(details, "Close_button1")->click();
    QVERIFY(!details.isVisible());

    // From the client list's menu an empty name does nothing.
    details.showFor({});
    QVERIFY(!details.isVisible());
}

// The installation form reads nothing from the file, even though Smith is in it. Showing it
// empties every box, including text set before, and leaves only New enabled with the focus on the
// name.
void ClientDetailsTest::firstClientContact_emptiesReadsNothing_NewAppendsAndCloses() {
    writeDetails({client("Smith", "S1")});
    FirstClientContactWindow form(drive_->folder());
    QCOMPARE(form.windowTitle(), QString("Client's Installation Contact Form."));
    // With no close button, New and F3 are the ways the test closes the form.
    QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
    edit(form, "Clients_name_Edit1")->setText("Smith");
    edit(form, "Home_Postcode_Edit1")->setText("left over");
    activate(*other_);
    form.showBlocking();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.isModal());
    QCOMPARE(edit(form, "Clients_name_Edit1")->text(), QString());
    QCOMPARE(edit(form, "Home_Postcode_Edit1")->text(), QString());
    QCOMPARE(edit(form, "Record_Count_edit1")->text(), QString());
    QCOMPARE(enabledButtons(form), (DetailsButtons{true, false, false}));
    QVERIFY(!button(form, "Send_email_Button1")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), edit(form, "Clients_name_Edit1"));

    edit(form, "Clients_name_Edit1")->setText("Jones");
    // Cancel keeps the form open and writes nothing. Yes appends a record that holds only the name
    // and closes the form.
    drive_->prompts.answer(Answer::Cancel);
    button(form, "New_Clients_contact_details_button1")->click();
    QVERIFY(form.isVisible());
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1")}));

    drive_->prompts.answer(Answer::Yes);
    button(form, "New_Clients_contact_details_button1")->click();
    QVERIFY(!form.isVisible());
    ClientDetailsRecord jones;
    jones.client_name = "Jones";
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1"), jones}));

    // F3 leaves it too, writing nothing.
    activate(*other_);
    form.showBlocking();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F3);
    QVERIFY(!form.isVisible());
    QCOMPARE(fileBytes(detailsFile()), detailsBytes({client("Smith", "S1"), jones}));
}

// QTEST_MAIN makes the application object and runs each private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ClientDetailsTest)
#include "ClientDetailsTest.moc"
