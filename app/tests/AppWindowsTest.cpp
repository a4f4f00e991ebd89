// The main program's windows at start: only the gate in view, the hand-over
// on a matching code, and how the program ends when the gate refuses.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "TestDrive.h"
#include "app/shell/AppWindows.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "richtext/ProgramEnd.h"
#include "richtext/Prompts.h"
#include "testsupport/ScriptedPrompts.h"
#include "store/AccessCodeFile.h"
#include "store/Layout.h"

using namespace vantor::app;
using vantor::richtext::Answer;
using vantor::richtext::ScriptedPrompts;
namespace fs = std::filesystem;

namespace {

class CapsLockOff : public CapsLockReader {
public:
    CapsLockState read() override { return {}; }
};

QWidgetList visibleWindows() {
    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown.append(window);
    }
    return shown;
}

}  // namespace

class AppWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void start_showsOnlyTheGate();
    void matchingCode_hidesGateForMainWindow();
    void notInstalled_gateNeverShown();
    void notInstalled_realBoxes_programEndsWithoutEnteringTheLoop();
    void endDecidedInTheLoop_endsItWhateverWindowRefusesToClose();

private:
    std::unique_ptr<AppWindows> makeWindows(AccessLevel level = AccessLevel::Unrestricted) {
        return std::make_unique<AppWindows>(
            level, folder_, [this] { ++endRequests_; }, std::make_unique<CapsLockOff>());
    }

    std::unique_ptr<vantor::app::TestDrive> drive_;
    fs::path folder_;
    int endRequests_ = 0;
};

void AppWindowsTest::init() {
    drive_ = std::make_unique<vantor::app::TestDrive>();
    folder_ = drive_->folder();
    endRequests_ = 0;
    std::ofstream(folder_ / "vantorwick.dat", std::ios::binary);  // an empty register
    std::ofstream(folder_ / "vantorwick.dll", std::ios::binary)
        << vantor::store::encodeRecord(vantor::store::AccessCodeRecord{
               vantor::store::transformAccessCode("Key42"), "Smith Estate"});
}

void AppWindowsTest::cleanup() {
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    drive_.reset();
}

void AppWindowsTest::start_showsOnlyTheGate() {
    auto windows = makeWindows();
    QVERIFY(visibleWindows().isEmpty());
    windows->showGate();
    QCOMPARE(visibleWindows(), QWidgetList{&windows->gate()});
    QCOMPARE(windows->gate().caseTitleText(), QStringLiteral("Smith Estate"));
}

void AppWindowsTest::matchingCode_hidesGateForMainWindow() {
    auto windows = makeWindows();
    windows->showGate();
    AccessGate& gate = windows->gate();
    gate.setAuthorisationCode(QStringLiteral("Key42"));
    QTest::mouseClick(gate.findChild<QPushButton*>(QStringLiteral("AuthButton1")), Qt::LeftButton);
    QVERIFY(!gate.isVisible());
    QCOMPARE(visibleWindows(), QWidgetList{&windows->mainWindow()});
    QCOMPARE(endRequests_, 0);
    // The gate stays alive: the main window reads its code and title.
    QCOMPARE(gate.authorisationCode(), QStringLiteral("Key42"));
}

void AppWindowsTest::notInstalled_gateNeverShown() {
    fs::remove(folder_ / "vantorwick.dll");
    drive_->prompts.answer(Answer::Ok);
    auto windows = makeWindows();
    windows->showGate();
    QVERIFY(visibleWindows().isEmpty());
    QCOMPARE(drive_->prompts.messages().at(0).text, QStringLiteral("Not Installed Properly !!!!"));
    QCOMPARE(endRequests_, 1);
}

void AppWindowsTest::notInstalled_realBoxes_programEndsWithoutEnteringTheLoop() {
    // The real boxes, each with its own event loop, pressed as a user would:
    // "Not Installed Properly !!!!" ends the program while the windows are
    // still being made, and the box after it must not swallow that end.
    fs::remove(folder_ / "vantorwick.dll");
    fs::remove(folder_ / "vantorwick.dat");
    vantor::richtext::setPrompts(nullptr);
    QStringList shown;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->defaultButton()->click();
        }
    });
    presser.start(20);
    auto windows = std::make_unique<AppWindows>(AccessLevel::Unrestricted, folder_, quitEventLoop,
                                                std::make_unique<CapsLockOff>());
    windows->showGate();
    // Should the end be lost, the loop would run on: the watchdog ends it
    // with a status of its own.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    const int status = vantor::richtext::runUntilEnded();
    presser.stop();
    vantor::richtext::setPrompts(&drive_->prompts);
    QCOMPARE(status, 0);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first(), QStringLiteral("Not Installed Properly !!!!"));
    QVERIFY(visibleWindows().isEmpty());
}

void AppWindowsTest::endDecidedInTheLoop_endsItWhateverWindowRefusesToClose() {
    // A window that refuses to close (as the reason dialog does) must not
    // keep the program alive once it has decided to end.
    QWidget stubborn;
    struct Refuser : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::Close)
                return false;
            event->ignore();
            return true;
        }
    } refuser;
    stubborn.installEventFilter(&refuser);
    stubborn.show();
    QTimer::singleShot(0, [] { quitEventLoop(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    QCOMPARE(vantor::richtext::runUntilEnded(), 0);
}

QTEST_MAIN(AppWindowsTest)
#include "AppWindowsTest.moc"
