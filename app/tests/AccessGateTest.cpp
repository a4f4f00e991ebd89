// The access gate: the code check, the access levels, the administrator's
// creation controls and every refusal, checked against the bytes of
// vantorwick.dll and the programs it would start.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestDrive.h"
#include "app/shell/AccessGate.h"
#include "app/shell/AccessLevel.h"
#include "app/shell/CapsLock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "store/AccessCodeFile.h"
#include "store/Layout.h"
#include "store/Records.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScriptedPrompts.h"

using namespace vantor::app;
using vantor::platform::LaunchCall;
using vantor::platform::MemoryFileAttributes;
using vantor::platform::RecordingLauncher;
using vantor::richtext::Answer;
using vantor::richtext::ScriptedPrompts;
using vantor::store::AccessCodeRecord;
using vantor::store::transformAccessCode;
namespace fs = std::filesystem;

// Registers AccessLevel with Qt's meta-type system so the data-driven tests can put it in a QTest
// column and read it back with QFETCH.
Q_DECLARE_METATYPE(AccessLevel)

namespace {

const QString kTitle = QStringLiteral("Regina v Hartley-Brook");

// Caps lock reader whose every read returns the current value of a state object shared with the
// fixture, so a test can change caps_ after the gate exists and watch the gate's polling pick the
// change up.
class FakeCapsLock : public CapsLockReader {
public:
    explicit FakeCapsLock(std::shared_ptr<CapsLockState> state) : state_(std::move(state)) {}
    CapsLockState read() override { return *state_; }

private:
    // Shared with the fixture's caps_; both hold the same CapsLockState, so writes through caps_
    // show up in the next read.
    std::shared_ptr<CapsLockState> state_;
};

// Opens in binary mode so bytes such as CR and LF land exactly as given; the unnamed stream is
// flushed and closed at the end of the statement, before any later read of the file.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Builds a record in the form the access file holds it: the code passed through
// transformAccessCode and the title as given, so tests can compare file bytes with encodeRecord of
// this result.
AccessCodeRecord storedRecord(const std::string& code, const std::string& title) {
    return {transformAccessCode(code), title};
}

}  // namespace

// Each test gets a fresh TestDrive from init, with a stored code and title already written, and
// cleanup fails any test that queued a prompt answer which no box consumed.
class AccessGateTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gate_showsTitleCentredAndMasksCode();
    void rightCode_handsOverWithoutEnding();
    void enterInCodeBox_checksLikeTheButton();
    void wrongCode_data();
    void wrongCode();
    void emptyCode_acceptedOnlyAgainstEmptyStoredCode();
    void severalRecords_lastOneCounts();
    void missingAccessFile_endsProgram();

    void accessLevel_data();
    void accessLevel();
    void accessLevel_tokensComeFromSettings();
    void creationControls_data();
    void creationControls();

    void createCode_keepsTitleAndRestarts();
    void createCode_refused_data();
    void createCode_refused();
    void createTitle_keepsCodeAndRestarts();
    void createTitle_unstorableCharacter_storesNothing();
    void creation_fileRemovedMeanwhile();

    void capsLockLabel_data();
    void capsLockLabel();
    void closingGate_endsProgram();

private:
    // Builds a gate on the fixture's folder whose end callback only counts calls, so tests can
    // check whether and how many times the gate asked the program to end; caps lock readings come
    // from caps_.
    std::unique_ptr<AccessGate> makeGate(AccessLevel level = AccessLevel::Unrestricted);
    void writeAccessFile(const AccessCodeRecord& record) {
        writeBytes(accessFile(), vantor::store::encodeRecord(record));
    }
    // The access file the gate reads its code and case title from; init writes one before every
    // test.
    fs::path accessFile() const { return folder_ / "vantorwick.dll"; }
    // Looks up a gate child of type T by its object name through the app's control helper, so
    // tests reach the code box, buttons and labels by the names the gate gives them.
    template <class T>
    static T* control(AccessGate& gate, const char* name) {
        return vantor::app::control<T>(gate, QLatin1String(name));
    }
    // Types key by key instead of setting the text, so the code box's length limit and echo mode
    // apply as they would for a user.
    static void typeCode(AccessGate& gate, const QString& code) {
        QTest::keyClicks(control<QLineEdit>(gate, "AuthEdit1"), code);
    }

    std::unique_ptr<vantor::app::TestDrive> drive_;
    fs::path folder_;
    std::shared_ptr<CapsLockState> caps_;
    // Count of end requests made through the gate's callback; init puts it back to zero.
    int endRequests_ = 0;
};

// Every test begins with the stored code "Secret7" and kTitle, so tests that do not rewrite the
// access file check against these two values.
void AccessGateTest::init() {
    drive_ = std::make_unique<vantor::app::TestDrive>();
    folder_ = drive_->folder();
    caps_ = std::make_shared<CapsLockState>();
    endRequests_ = 0;
    writeAccessFile(storedRecord("Secret7", kTitle.toStdString()));
}

// A queued answer that was never used means an expected box did not appear, so the unused count
// must be zero before the drive is dropped.
void AccessGateTest::cleanup() {
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    drive_.reset();
}

std::unique_ptr<AccessGate> AccessGateTest::makeGate(AccessLevel level) {
    return std::make_unique<AccessGate>(
        level, folder_, [this] { ++endRequests_; }, std::make_unique<FakeCapsLock>(caps_));
}

// Checks the fixed layout: 475 px tall and the title label centred on a 512 px width, for example
// a 200 px label at x = (512 - 200) / 2 = 156.
void AccessGateTest::gate_showsTitleCentredAndMasksCode() {
    auto gate = makeGate();
    QCOMPARE(gate->windowTitle(), QStringLiteral("Vantorwick v1.3r9"));
    QVERIFY(gate->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(gate->height(), 475);
    QCOMPARE(control<QLabel>(*gate, "Label3")->text(), QStringLiteral("Legally Confidential"));
    QCOMPARE(control<QLabel>(*gate, "Label1")->text(),
             QStringLiteral("Please Enter Authorisation Code !!!!"));
    QCOMPARE(control<QPushButton>(*gate, "AuthButton1")->text(), QStringLiteral("Authorisation"));

    auto* title = control<QLabel>(*gate, "Titlelabel");
    QCOMPARE(gate->caseTitleText(), kTitle);
    QCOMPARE(title->toolTip(), QStringLiteral("Case Title"));
    QVERIFY(title->width() > 0);
    QCOMPARE(title->x(), (512 - title->width()) / 2);

    auto* code = control<QLineEdit>(*gate, "AuthEdit1");
    QCOMPARE(code->echoMode(), QLineEdit::Password);
    // Twelve characters are typed but only ten are kept, so the code box holds at most ten; the
    // display shows ten asterisks for them.
    typeCode(*gate, QStringLiteral("abcdefghijKL"));
    QCOMPARE(gate->authorisationCode(), QStringLiteral("abcdefghij"));
    QCOMPARE(code->displayText(), QStringLiteral("**********"));
    // Setting the code directly replaces the box's text; neither typing nor setting shows a box or
    // requests the end.
    gate->setAuthorisationCode(QStringLiteral("Other"));
    QCOMPARE(gate->authorisationCode(), QStringLiteral("Other"));
    QVERIFY(drive_->prompts.messages().empty());
    QCOMPARE(endRequests_, 0);
}

// A right code emits codeAccepted once, shows nothing and neither requests the end nor marks the
// program as ending.
void AccessGateTest::rightCode_handsOverWithoutEnding() {
    auto gate = makeGate();
    QSignalSpy accepted(gate.get(), &AccessGate::codeAccepted);
    typeCode(*gate, QStringLiteral("Secret7"));
    QTest::mouseClick(control<QPushButton>(*gate, "AuthButton1"), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QVERIFY(drive_->prompts.messages().empty());
    QCOMPARE(endRequests_, 0);
    QVERIFY(!gate->programEnding());
    // The code box keeps the typed code: it is the user's stamp name.
    QCOMPARE(gate->authorisationCode(), QStringLiteral("Secret7"));
}

// Return in the first gate and Enter in the second both start the check; the refused gate's box
// needs its Ok answer queued before the key press, and the refusal requests the end once.
void AccessGateTest::enterInCodeBox_checksLikeTheButton() {
    auto gate = makeGate();
    QSignalSpy accepted(gate.get(), &AccessGate::codeAccepted);
    typeCode(*gate, QStringLiteral("Secret7"));
    QTest::keyClick(control<QLineEdit>(*gate, "AuthEdit1"), Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);

    auto refused = makeGate();
    typeCode(*refused, QStringLiteral("nope"));
    drive_->prompts.answer(Answer::Ok);
    QTest::keyClick(control<QLineEdit>(*refused, "AuthEdit1"), Qt::Key_Enter);
    QCOMPARE(drive_->prompts.messages().size(), size_t(1));
    QCOMPARE(endRequests_, 1);
}

// Each row must be refused against the stored "Secret7": the match is case-sensitive and exact in
// length, and the last row holds a character with no Windows-1252 form.
void AccessGateTest::wrongCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("wrong letter case") << "secret7";
    QTest::newRow("prefix") << "Secret";
    QTest::newRow("longer") << "Secret77";
    QTest::newRow("empty") << "";
    QTest::newRow("no Windows-1252 form") << QString::fromUtf8("Secret\u03a9");
}

// The gate is shown first so that its minimising on refusal can be observed; a refusal shows
// exactly one box, requests the end once and starts no program.
void AccessGateTest::wrongCode() {
    QFETCH(QString, typed);
    auto gate = makeGate();
    gate->show();
    drive_->prompts.answer(Answer::Ok);
    QSignalSpy accepted(gate.get(), &AccessGate::codeAccepted);
    gate->setAuthorisationCode(typed);
    QTest::mouseClick(control<QPushButton>(*gate, "AuthButton1"), Qt::LeftButton);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(drive_->prompts.messages().size(), size_t(1));
    QCOMPARE(drive_->prompts.messages()[0].text, QStringLiteral("Authorisation Code Incorrect"));
    QVERIFY(gate->isMinimized());
    QCOMPARE(endRequests_, 1);
    QVERIFY(drive_->launcher.calls.empty());
}

// With an empty stored code, clicking with an empty box is accepted; together with the empty row
// of wrongCode this shows an empty entry passes only against an empty stored code.
void AccessGateTest::emptyCode_acceptedOnlyAgainstEmptyStoredCode() {
    writeAccessFile({"", "Open Case"});
    auto gate = makeGate();
    QSignalSpy accepted(gate.get(), &AccessGate::codeAccepted);
    QTest::mouseClick(control<QPushButton>(*gate, "AuthButton1"), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(endRequests_, 0);
}

// The file holds two whole records and then 30 bytes too short to form one; the gate takes title
// and code from the last whole record, so "Second" is accepted and "First" refused.
void AccessGateTest::severalRecords_lastOneCounts() {
    writeBytes(accessFile(),
               vantor::store::encodeRecord(storedRecord("First", "First Title")) +
                   vantor::store::encodeRecord(storedRecord("Second", "Second Title")) +
                   std::string(30, 'x'));  // a partial record is not a record
    auto gate = makeGate();
    QCOMPARE(gate->caseTitleText(), QStringLiteral("Second Title"));
    QSignalSpy accepted(gate.get(), &AccessGate::codeAccepted);
    gate->setAuthorisationCode(QStringLiteral("Second"));
    QTest::mouseClick(control<QPushButton>(*gate, "AuthButton1"), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);

    auto refused = makeGate();
    refused->setAuthorisationCode(QStringLiteral("First"));
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(control<QPushButton>(*refused, "AuthButton1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().size(), size_t(1));
    QCOMPARE(drive_->prompts.messages()[0].text, QStringLiteral("Authorisation Code Incorrect"));
}

// The box appears while the gate is being built, so its Ok answer is queued before construction;
// the gate requests the end, marks the program as ending and does not recreate the file.
void AccessGateTest::missingAccessFile_endsProgram() {
    fs::remove(accessFile());
    drive_->prompts.answer(Answer::Ok);
    auto gate = makeGate();
    QCOMPARE(drive_->prompts.messages().size(), size_t(1));
    QCOMPARE(drive_->prompts.messages()[0].text, QStringLiteral("Not Installed Properly !!!!"));
    QCOMPARE(endRequests_, 1);
    QVERIFY(gate->programEnding());
    QVERIFY(!fs::exists(accessFile()));
}

// No settings file is written here, so the tokens come from readAccessLevelTokens on a folder
// without one; only the first argument after the program name counts, it is compared
// case-sensitively, and anything unmatched gives Other.
void AccessGateTest::accessLevel_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<AccessLevel>("level");
    QTest::newRow("none") << QStringList{"VantorwickApp"} << AccessLevel::Unrestricted;
    QTest::newRow("administrator")
        << QStringList{"VantorwickApp", "3bzmoeltrai"} << AccessLevel::Administrator;
    QTest::newRow("first restricted")
        << QStringList{"VantorwickApp", "2mobzalepcrixn"} << AccessLevel::RestrictedA;
    QTest::newRow("second restricted")
        << QStringList{"VantorwickApp", "1opnrkae"} << AccessLevel::RestrictedB;
    QTest::newRow("administrator in capitals")
        << QStringList{"VantorwickApp", "3BZMOELTRAI"} << AccessLevel::Other;
    QTest::newRow("other text") << QStringList{"VantorwickApp", "guest"} << AccessLevel::Other;
    QTest::newRow("only the first argument counts")
        << QStringList{"VantorwickApp", "guest", "3bzmoeltrai"} << AccessLevel::Other;
}

void AccessGateTest::accessLevel() {
    QFETCH(QStringList, arguments);
    QFETCH(AccessLevel, level);
    QCOMPARE(accessLevelFromArguments(arguments, vantor::store::readAccessLevelTokens(folder_)),
             level);
}

// With a settings file of CRLF lines, the first line gives the administrator token and the second
// the first restricted one; once the file exists, the token that worked without it gives Other.
void AccessGateTest::accessLevel_tokensComeFromSettings() {
    writeBytes(folder_ / "access_levels.cfg", "chief\r\nclerk\r\nvisitor\r\n");
    const auto tokens = vantor::store::readAccessLevelTokens(folder_);
    QCOMPARE(accessLevelFromArguments({"VantorwickApp", "chief"}, tokens),
             AccessLevel::Administrator);
    QCOMPARE(accessLevelFromArguments({"VantorwickApp", "clerk"}, tokens),
             AccessLevel::RestrictedA);
    QCOMPARE(accessLevelFromArguments({"VantorwickApp", "3bzmoeltrai"}, tokens),
             AccessLevel::Other);
}

// Only the Administrator row expects the three creation controls and the Admin_Display action to
// be visible and enabled.
void AccessGateTest::creationControls_data() {
    QTest::addColumn<AccessLevel>("level");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("none") << AccessLevel::Unrestricted << false;
    QTest::newRow("first restricted") << AccessLevel::RestrictedA << false;
    QTest::newRow("second restricted") << AccessLevel::RestrictedB << false;
    QTest::newRow("other") << AccessLevel::Other << false;
    QTest::newRow("administrator") << AccessLevel::Administrator << true;
}

// The window must be active before the F5 presses so they reach it; the controls lie in the band
// from 475 to 595 px, which F5 reveals by growing the gate to 595 for an administrator only, and a
// second F5 returns it to 475.
void AccessGateTest::creationControls() {
    QFETCH(AccessLevel, level);
    QFETCH(bool, administrator);
    auto gate = makeGate(level);
    gate->show();
    QVERIFY(QTest::qWaitForWindowActive(gate.get()));

    for (const char* name : {"Button1", "titleEdit1", "CreateTitleButton"}) {
        auto* widget = control<QWidget>(*gate, name);
        QCOMPARE(widget->isVisibleTo(gate.get()), administrator);
        QCOMPARE(widget->isEnabled(), administrator);
        // Below the gate's height until F5 brings them into view.
        QVERIFY(widget->geometry().top() >= 475);
        QVERIFY(widget->geometry().bottom() < 595);
    }
    QCOMPARE(control<QPushButton>(*gate, "Button1")->text(),
             QStringLiteral("Create Authorisation Code"));
    QCOMPARE(control<QPushButton>(*gate, "CreateTitleButton")->text(),
             QStringLiteral("Create Case Title"));
    QCOMPARE(control<QLineEdit>(*gate, "titleEdit1")->maxLength(), 60);
    QCOMPARE(control<QAction>(*gate, "Admin_Display")->isEnabled(), administrator);

    QCOMPARE(gate->height(), 475);
    QTest::keyClick(gate.get(), Qt::Key_F5);
    QCOMPARE(gate->height(), administrator ? 595 : 475);
    QTest::keyClick(gate.get(), Qt::Key_F5);
    QCOMPARE(gate->height(), 475);
}

// Creating a code keeps the stored title, hides the rewritten file, launches the restart program
// as a command line with no arguments and requests the end once, showing no box.
void AccessGateTest::createCode_keepsTitleAndRestarts() {
    auto gate = makeGate(AccessLevel::Administrator);
    gate->setAuthorisationCode(QStringLiteral("aDmin"));
    QTest::mouseClick(control<QPushButton>(*gate, "Button1"), Qt::LeftButton);

    QCOMPARE(fileBytes(accessFile()),
             vantor::store::encodeRecord(storedRecord("aDmin", kTitle.toStdString())));
    QVERIFY(drive_->attributes.isHidden(accessFile()));
    const std::vector<LaunchCall> expected{
        {LaunchCall::Kind::CommandLine, folder_.string() + "/Restart_Vantorwick.dll", {}}};
    QCOMPARE(drive_->launcher.calls, expected);
    QCOMPARE(endRequests_, 1);
    QVERIFY(drive_->prompts.messages().empty());
}

// Refused entries: empty and three spellings of admin; "aDmin", used in the test before, is
// accepted.
void AccessGateTest::createCode_refused_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("Admin") << "Admin";
    QTest::newRow("ADMIN") << "ADMIN";
    QTest::newRow("admin") << "admin";
}

// A refused code shows one box, requests the end once, leaves the file byte for byte and launches
// nothing.
void AccessGateTest::createCode_refused() {
    QFETCH(QString, typed);
    const std::string before = fileBytes(accessFile());
    auto gate = makeGate(AccessLevel::Administrator);
    gate->setAuthorisationCode(typed);
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(control<QPushButton>(*gate, "Button1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().size(), size_t(1));
    QCOMPARE(drive_->prompts.messages()[0].text,
             QStringLiteral("You must enter a valid authorisation code !!!!"));
    QCOMPARE(endRequests_, 1);
    QCOMPARE(fileBytes(accessFile()), before);
    QVERIFY(drive_->launcher.calls.empty());
}

// The 66-character title is typed into a box limited to 60, so the first 60 characters are stored
// and shown while the stored code "Secret7" stays; one restart launch and one end request follow.
void AccessGateTest::createTitle_keepsCodeAndRestarts() {
    auto gate = makeGate(AccessLevel::Administrator);
    // The code box plays no part: the stored code stays.
    gate->setAuthorisationCode(QStringLiteral("Ignored"));
    const QString longTitle =
        QStringLiteral("In the matter of the estate of the late Arthur Pennyworth deceased");
    QTest::keyClicks(control<QLineEdit>(*gate, "titleEdit1"), longTitle);
    QTest::mouseClick(control<QPushButton>(*gate, "CreateTitleButton"), Qt::LeftButton);

    const std::string newTitle = longTitle.left(60).toStdString();
    QCOMPARE(fileBytes(accessFile()),
             vantor::store::encodeRecord(storedRecord("Secret7", newTitle)));
    QVERIFY(drive_->attributes.isHidden(accessFile()));
    QCOMPARE(gate->caseTitleText(), longTitle.left(60));
    QCOMPARE(drive_->launcher.calls.size(), size_t(1));
    QCOMPARE(drive_->launcher.calls[0].program, folder_.string() + "/Restart_Vantorwick.dll");
    QCOMPARE(endRequests_, 1);
}

// A title with a character that has no Windows-1252 form shows a box naming that character, writes
// nothing, launches nothing and does not end; a code with such a character likewise shows a second
// box and leaves the file as it was.
void AccessGateTest::createTitle_unstorableCharacter_storesNothing() {
    const std::string before = fileBytes(accessFile());
    auto gate = makeGate(AccessLevel::Administrator);
    control<QLineEdit>(*gate, "titleEdit1")->setText(QString::fromUtf8("Case \u03a9"));
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(control<QPushButton>(*gate, "CreateTitleButton"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().size(), size_t(1));
    QVERIFY(drive_->prompts.messages()[0].text.contains(QString::fromUtf8("\u03a9")));
    QCOMPARE(fileBytes(accessFile()), before);
    QVERIFY(drive_->launcher.calls.empty());
    QCOMPARE(endRequests_, 0);

    gate->setAuthorisationCode(QString::fromUtf8("code\u03a9"));
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(control<QPushButton>(*gate, "Button1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().size(), size_t(2));
    QCOMPARE(fileBytes(accessFile()), before);
    QVERIFY(drive_->launcher.calls.empty());
}

// The access file is removed after the gate is built, so both creation buttons find nothing to
// rewrite and no box is answered for either.
void AccessGateTest::creation_fileRemovedMeanwhile() {
    auto gate = makeGate(AccessLevel::Administrator);
    fs::remove(accessFile());

    control<QLineEdit>(*gate, "titleEdit1")->setText(QStringLiteral("New"));
    QTest::mouseClick(control<QPushButton>(*gate, "CreateTitleButton"), Qt::LeftButton);
    QVERIFY(!fs::exists(accessFile()));
    QVERIFY(drive_->launcher.calls.empty());
    QCOMPARE(endRequests_, 0);

    // A new code is not written without the file, but the product restarts.
    gate->setAuthorisationCode(QStringLiteral("NewCode"));
    QTest::mouseClick(control<QPushButton>(*gate, "Button1"), Qt::LeftButton);
    QVERIFY(!fs::exists(accessFile()));
    QCOMPARE(drive_->launcher.calls.size(), size_t(1));
    QCOMPARE(endRequests_, 1);
}

// The label reads On only when caps lock is toggled on and the key is not held; holding the key
// shows Off either way.
void AccessGateTest::capsLockLabel_data() {
    QTest::addColumn<bool>("toggledOn");
    QTest::addColumn<bool>("keyDown");
    QTest::addColumn<QString>("text");
    QTest::newRow("off") << false << false << "Caps Lock Off";
    QTest::newRow("on") << true << false << "Caps Lock On";
    QTest::newRow("on, key held") << true << true << "Caps Lock Off";
    QTest::newRow("off, key held") << false << true << "Caps Lock Off";
}

// The label starts at Off; after the shared state changes, the check waits up to 1000 ms for the
// text, then 60 ms, three timer periods, to confirm it stays.
void AccessGateTest::capsLockLabel() {
    QFETCH(bool, toggledOn);
    QFETCH(bool, keyDown);
    QFETCH(QString, text);
    auto gate = makeGate();
    gate->show();
    auto* label = control<QLabel>(*gate, "Label2");
    QCOMPARE(label->text(), QStringLiteral("Caps Lock Off"));
    *caps_ = {toggledOn, keyDown};
    // The timer refreshes the label every 20 ms.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), text, 1000);
    QTest::qWait(60);
    QCOMPARE(label->text(), text);
}

// Closing the gate window requests the end once.
void AccessGateTest::closingGate_endsProgram() {
    auto gate = makeGate();
    gate->show();
    gate->close();
    QCOMPARE(endRequests_, 1);
}

// Creates the application object and runs every private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(AccessGateTest)
#include "AccessGateTest.moc"
