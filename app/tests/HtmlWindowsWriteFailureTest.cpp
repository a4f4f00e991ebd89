// A write that fails inside a command of the HTML windows: "Create" (the
// staging page), the file-name window's "Save" (the client's page), the menu
// window's "YES" (the menu page) and the listing the menu window writes as it
// becomes active. The user is told in the command's own slot (buttons are
// clicked directly, so an error that escaped the slot would reach this test
// instead of a box), the window stays open, no count-down starts towards a
// page that was not written, every file is as it was, and the same command
// works once the fault is gone.

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "TestDrive.h"
#include "WriteFaults.h"
#include "app/common/FormActivation.h"
#include "app/html/HtmlPages.h"
#include "app/html/HtmlWindows.h"
#include "richtext/ErrorHandler.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

enum class Command { CreatePage, SavePage, CreateMenu };

struct Scene {
    QWidget* window = nullptr;
    std::function<void()> press;
    std::filesystem::path file;
};

QString timerState(const QWidget& window) {
    return QStringLiteral("timer=%1").arg(control<QTimer>(window, "Timer1")->isActive());
}

}  // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(vantor::app::WriteFault)

class HtmlWindowsWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedWrite_toldInTheSlotAndNothingChanged_data();
    void failedWrite_toldInTheSlotAndNothingChanged();
    void menuWindowActivation_failedListingToldAndNothingWritten_data();
    void menuWindowActivation_failedListingToldAndNothingWritten();

private:
    std::filesystem::path folder() const { return drive_->folder(); }
    // The case folder's files and the scratch folder's, where "Create" stages a page.
    std::map<std::string, std::string> allFiles() const {
        std::map<std::string, std::string> all = folderFiles(folder());
        for (auto& [name, bytes] : folderFiles(stagingPage().parent_path()))
            all["scratch/" + name] = bytes;
        return all;
    }
    QStringList shown() const {
        return shownState(*create_)
               << shownState(*fileName_) << shownState(*menu_) << timerState(*fileName_)
               << timerState(*menu_) << QStringLiteral("opened=%1").arg(pagesOpened_)
               << QStringLiteral("launched=%1").arg(drive_->launcher.calls.size());
    }
    Scene open(Command command);

    std::unique_ptr<TestDrive> drive_;
    std::unique_ptr<QTemporaryDir> runtime_;
    int pagesOpened_ = 0;
    std::unique_ptr<HtmlFileNameWindow> fileName_;
    std::unique_ptr<CreateHtmlLinkFileWindow> create_;
    std::unique_ptr<MainMenuWindow> menu_;
};

void HtmlWindowsWriteFailureTest::init() {
    drive_ = std::make_unique<TestDrive>();
    // A scratch folder of this test's own, which no other test's pages touch.
    runtime_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toLocal8Bit());
    pagesOpened_ = 0;
    const HtmlMainSource main{
        nullptr, [] { return QString("Smith"); }, [this] { return drive_->path() + "/"; },
        [] { return QString("letter.doc"); }, [] { return QString("explorer.exe"); }};
    fileName_ = std::make_unique<HtmlFileNameWindow>(main, [this] { ++pagesOpened_; });
    create_ = std::make_unique<CreateHtmlLinkFileWindow>(main, *fileName_);
    menu_ = std::make_unique<MainMenuWindow>();
    store::testing::writeBytes(folder() / "Index.Html", "<html>an older page</html>");
    store::testing::writeBytes(folder() / "letter.doc", "a letter");
}

void HtmlWindowsWriteFailureTest::cleanup() {
    menu_.reset();
    create_.reset();
    fileName_.reset();
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    qunsetenv("XDG_RUNTIME_DIR");
    runtime_.reset();
    QCOMPARE(unused, 0);
}

Scene HtmlWindowsWriteFailureTest::open(Command command) {
    switch (command) {
        case Command::CreatePage:
            create_->addRecord({"Letter", "letter.doc", drive_->path() + "/"});
            [&] { QVERIFY(QTest::qWaitForWindowActive(create_.get())); }();
            store::testing::writeBytes(stagingPage(), "<html>staged before</html>");
            return {create_.get(),
                    [this] { control<QPushButton>(*create_, "Create_Button1")->click(); },
                    stagingPage()};
        case Command::SavePage:
            store::testing::writeBytes(stagingPage(), "<html>the new page</html>");
            fileName_->show();
            [&] { QVERIFY(QTest::qWaitForWindowActive(fileName_.get())); }();
            [&] {
                QCOMPARE(control<QLineEdit>(*fileName_, "Create_Html_Filename_Edit1")->text(),
                         QString("Index.Html"));
            }();
            return {
                fileName_.get(),
                [this] { control<QPushButton>(*fileName_, "Create_html_Save_Button1")->click(); },
                folder() / "Index.Html"};
        case Command::CreateMenu:
            menu_->show();
            [&] { QVERIFY(QTest::qWaitForWindowActive(menu_.get())); }();
            return {
                menu_.get(),
                [this] { control<QPushButton>(*menu_, "Create_A_Main_Menu_Yes_BitBtn1")->click(); },
                folder() / kMainMenuPage};
    }
    return {};
}

void HtmlWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<WriteFault>("fault");
    // The staging page is outside the case folder and its lock.
    for (WriteFault fault : {WriteFault::DiskFull, WriteFault::RenameFails})
        QTest::addRow("Create, %s", faultName(fault)) << Command::CreatePage << fault;
    for (WriteFault fault : {WriteFault::DiskFull, WriteFault::LockHeld, WriteFault::RenameFails}) {
        QTest::addRow("page Save, %s", faultName(fault)) << Command::SavePage << fault;
        QTest::addRow("menu YES, %s", faultName(fault)) << Command::CreateMenu << fault;
    }
}

void HtmlWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged() {
    QFETCH(Command, command);
    QFETCH(WriteFault, fault);
    const Scene scene = open(command);
    QVERIFY(scene.window->isVisible());
    const QStringList shownBefore = shown();
    const std::map<std::string, std::string> filesBefore = allFiles();

    {
        const InjectedWriteFault injected(fault, folder());
        drive_->prompts.answer(Answer::Ok);  // the failure reported
        scene.press();
        const QString wrong =
            failureToldWrongly(drive_->prompts.messages(), 1, injected.named(scene.file));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(allFiles(), filesBefore);
    QVERIFY(scene.window->isVisible());
    QCOMPARE(shown(), shownBefore);  // no count-down towards a page not written
    QVERIFY(eventLoopRuns());

    // Once the fault is gone, the same command writes and goes on.
    scene.press();
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(1));
    QVERIFY(allFiles() != filesBefore);
    if (command == Command::CreatePage)
        QVERIFY(fileName_->isVisible());
    else
        QCOMPARE(timerState(*scene.window), QString("timer=1"));
}

void HtmlWindowsWriteFailureTest::menuWindowActivation_failedListingToldAndNothingWritten_data() {
    QTest::addColumn<WriteFault>("fault");
    for (WriteFault fault : {WriteFault::DiskFull, WriteFault::LockHeld, WriteFault::RenameFails})
        QTest::addRow("%s", faultName(fault)) << fault;
}

void HtmlWindowsWriteFailureTest::menuWindowActivation_failedListingToldAndNothingWritten() {
    QFETCH(WriteFault, fault);
    const std::map<std::string, std::string> filesBefore = allFiles();
    // The activation handler run as the window's event filter runs it, but
    // without the application's own catch around it.
    FormActivation* activation = nullptr;
    for (QObject* child : menu_->children()) {
        if (auto* found = dynamic_cast<FormActivation*>(child))
            activation = found;
    }
    QVERIFY(activation != nullptr);
    QEvent activate(QEvent::WindowActivate);
    {
        const InjectedWriteFault injected(fault, folder());
        drive_->prompts.answer(Answer::Ok);
        static_cast<QObject*>(activation)->eventFilter(menu_.get(), &activate);
        const std::vector<richtext::Message>& told = drive_->prompts.messages();
        QCOMPARE(told.size(), std::size_t(1));
        QVERIFY2(told.back().text.contains(injected.named(folder() / kCreateHtmlListBatch)),
                 qPrintable(told.back().text));
    }
    QCOMPARE(allFiles(), filesBefore);
    QVERIFY(eventLoopRuns());
    // Becoming active again writes the listing.
    static_cast<QObject*>(activation)->eventFilter(menu_.get(), &activate);
    QVERIFY(allFiles().contains(kHtmlListing));
}

int main(int argc, char** argv) {
    richtext::VantorApplication app(argc, argv);
    HtmlWindowsWriteFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HtmlWindowsWriteFailureTest.moc"
