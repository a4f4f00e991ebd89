// The main program's windows at start: only the gate in view, the hand-over
// on a matching code, and how the program ends when the gate refuses.

#include <QApplication>
#include <QLineEdit>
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
    void quitEventLoop_beforeTheLoopRuns_endsItAtOnce();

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

void AppWindowsTest::quitEventLoop_beforeTheLoopRuns_endsItAtOnce() {
    // A refusal while the windows are created comes before the event loop.
    quitEventLoop();
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

QTEST_MAIN(AppWindowsTest)
#include "AppWindowsTest.moc"
