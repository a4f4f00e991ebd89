// What only a real desktop shows: the windows on an X server with a window
// manager (the xcb platform), driven as a user drives them, through the X
// server, with xdotool: the close box and Alt+F4 handled by the window
// manager, drags with the real pointer, the focus after a message box, and
// which window the window manager keeps above which.
//
// Run by scripts/test.sh under Xvfb with openbox (ctest label `desktop`);
// without a display the program reports itself skipped.

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "TestDrive.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/shell/AppWindows.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "store/AccessCodeFile.h"
#include "store/AmendmentLog.h"
#include "store/Layout.h"
#include "store/ReminderFile.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;
namespace fs = std::filesystem;

namespace {

// Runs xdotool (or xprop) and returns what it printed; the test fails on an
// error. The X server queues what xdotool sends until the program reads it.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

QString windowId(const QWidget& window) {
    return QString::number(window.winId());
}

// Gives a window the focus through the window manager, and lets the window
// learn where the window manager put it.
void activate(QWidget& window) {
    xdotool({"windowactivate", "--sync", windowId(window)});
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("%s did not become active", qPrintable(window.objectName()));
    QTest::qWait(200);
}

// Without --sync, which waits for ever when the pointer is already there.
void moveMouse(QPoint to) {
    xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    QTest::qWait(100);
}

void clickAt(QPoint at) {
    moveMouse(at);
    xdotool({"click", "1"});
}

// The top-level windows the window manager shows, bottom first.
QList<WId> stackingOrder() {
    const QString out = run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();) {
        ids << it.next().captured().toULongLong(nullptr, 16);
    }
    return ids;
}

// The window `window` is transient for (its owner), as the window manager reads it.
WId transientFor(const QWidget& window) {
    const QString out = run(QStringLiteral("xprop"), {"-id", windowId(window), "WM_TRANSIENT_FOR"});
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    const auto match = hex.match(out);
    return match.hasMatch() ? match.captured().toULongLong(nullptr, 16) : 0;
}

// On the entry's text: the entries are as wide as the scroll extent.
QPoint onScreen(TitleList* list, int row) {
    const QRect entry = list->visualRect(list->model()->index(row, 0));
    return list->viewport()->mapToGlobal(QPoint(entry.left() + 30, entry.center().y()));
}

QPoint onScreen(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

}  // namespace

class DesktopWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closingMainWindow_whileReasonIsAsked_bringsTheReasonForward();
    void dragOnAList_leavesTheHighlightOnTheRecordShown_data();
    void dragOnAList_leavesTheHighlightOnTheRecordShown();
    void reasonRefused_focusBackInTheReasonBox_andEnterPressesSave();
    void adminChildWindows_stayAboveTheAdminWindow_offsetAndUncut_data();
    void adminChildWindows_stayAboveTheAdminWindow_offsetAndUncut();

private:
    fs::path folder() const { return drive_->folder(); }
    std::unique_ptr<MainWindow> makeMainWindow() {
        auto form = std::make_unique<MainWindow>(gate_, AccessLevel::Unrestricted);
        form->setEndProgram([this] { ++endRequests_; });
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the main window was not shown");
        activate(*form);
        return form;
    }
    // Loads the record with a real click and asks for its amendment reason.
    ReasonForAmendmentDialog& modifyWithReason(MainWindow& form) {
        std::ofstream(folder() / "LogAmendments.txt") << "on";
        auto* master = control<TitleList>(form, "listoffiles1");
        clickAt(onScreen(master, 0));
        if (!QTest::qWaitFor([&] { return form.recordBoxes().title == "Court order 2"; }, 5000))
            qWarning("the click loaded no record");
        drive_->prompts.answer(Answer::Yes);
        control<QPushButton>(form, "Modify_Record")->click();
        ReasonForAmendmentDialog& dialog = form.reasonForAmendmentForm();
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("the reason dialog was not shown");
        return dialog;
    }

    std::unique_ptr<TestDrive> drive_;
    FakeGate gate_;
    int endRequests_ = 0;
};

void DesktopWindowsTest::init() {
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2024, 3, 9, 9, 5, 42});
    endRequests_ = 0;
    writeRegister(folder(), {caseRecord("Smith", "R1", "Court order 2", "c.doc"),
                             caseRecord("Smith", "R1", "Letter 4", "l.doc"),
                             caseRecord("Smith", "R1", "Expert report 6", "e.doc")});
}

void DesktopWindowsTest::cleanup() {
    richtext::setPrompts(&drive_->prompts);
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

void DesktopWindowsTest::closingMainWindow_whileReasonIsAsked_bringsTheReasonForward() {
    auto form = makeMainWindow();
    ReasonForAmendmentDialog& dialog = modifyWithReason(*form);

    // Alt+F4 on the main window, handled by the window manager.
    activate(*form);
    xdotool({"key", "alt+F4"});
    // Forward: active, or at least above the main window where the window
    // manager's focus-stealing rules keep the focus where the user last was.
    const auto forward = [&] {
        if (dialog.isActiveWindow())
            return true;
        const QList<WId> order = stackingOrder();
        return dialog.isVisible() && order.indexOf(dialog.winId()) > order.indexOf(form->winId());
    };
    QTRY_VERIFY_WITH_TIMEOUT(forward(), 10000);
    QVERIFY(form->isVisible());
    QCOMPARE(endRequests_, 0);

    // Once the reason is saved, closing the window ends the program.
    QTest::keyClicks(dialog.reasonBox(), "typo");
    control<QPushButton>(dialog, "Save_Amendment_BitBtn1")->click();
    QVERIFY(!dialog.isVisible());
    activate(*form);
    xdotool({"key", "alt+F4"});
    QTRY_COMPARE_WITH_TIMEOUT(endRequests_, 1, 5000);
    QCOMPARE(store::AmendmentLog(folder()).readEntries().size(), std::size_t(1));
}

void DesktopWindowsTest::dragOnAList_leavesTheHighlightOnTheRecordShown_data() {
    QTest::addColumn<QString>("viewEntry");
    QTest::addColumn<QString>("listName");
    QTest::newRow("record list") << "AllRecords1" << "listoffiles1";
    QTest::newRow("reminder list") << "Show_All_Reminders_Popup1" << "All_Open_Reminders_ListBox1";
}

void DesktopWindowsTest::dragOnAList_leavesTheHighlightOnTheRecordShown() {
    QFETCH(QString, viewEntry);
    QFETCH(QString, listName);
    const store::ReminderFile reminders(folder());
    for (const char* title : {"Court order 2", "Letter 4", "Expert report 6"}) {
        store::ReminderRecord reminder;
        reminder.description = title;
        reminder.author = "jsmith";
        reminder.due_date = "09/03/2024";
        reminder.due_time = "10:30";
        reminder.due_key = store::dueKeyOf(reminder.due_date);
        reminders.append(reminder);
    }
    auto form = makeMainWindow();
    control<QAction>(*form, viewEntry)->trigger();
    auto* list = control<TitleList>(*form, listName);
    QTRY_COMPARE(list->count(), 3);

    // Press on "Court order 2", drag with the button held, release on
    // "Expert report 6".
    moveMouse(onScreen(list, 0));
    xdotool({"mousedown", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(form->recordBoxes().title, QString("Court order 2"), 5000);
    const QPoint from = onScreen(list, 0);
    const QPoint to = onScreen(list, 2);
    for (int step = 1; step <= 6; ++step)
        moveMouse(from + (to - from) * step / 6);
    xdotool({"mouseup", "1"});
    QTest::qWait(300);

    QCOMPARE(list->selectedTitle(), form->recordBoxes().title);
    QCOMPARE(form->recordBoxes().title, QString("Court order 2"));
    QCOMPARE(form->currentRecordNumber(), 0);
}

void DesktopWindowsTest::reasonRefused_focusBackInTheReasonBox_andEnterPressesSave() {
    auto form = makeMainWindow();
    ReasonForAmendmentDialog& dialog = modifyWithReason(*form);
    activate(dialog);
    auto* save = control<QPushButton>(dialog, "Save_Amendment_BitBtn1");

    // The real box, answered with Enter once the window manager has given
    // it the focus.
    richtext::setPrompts(nullptr);
    QString refusal;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isActiveWindow() && refusal.isEmpty()) {
            refusal = box->text();
            xdotool({"key", "Return"});
        }
    });
    answerer.start(50);
    clickAt(onScreen(save));
    QTRY_COMPARE_WITH_TIMEOUT(refusal, QString("You must enter a valid reason !!!!"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 5000);
    answerer.stop();

    // Typing goes on in the reason box.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isActiveWindow(), 5000);
    xdotool({"type", "--delay", "30", "mistyped title"});
    QTRY_COMPARE_WITH_TIMEOUT(dialog.reasonBox()->toPlainText(), QString("mistyped title"), 5000);

    // Enter presses the button that has the focus.
    xdotool({"key", "Tab"});
    QTRY_VERIFY_WITH_TIMEOUT(save->hasFocus(), 5000);
    xdotool({"key", "Return"});
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    const auto entries = store::AmendmentLog(folder()).readEntries();
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(entries[0].reason), QString("mistyped title"));
}

void DesktopWindowsTest::adminChildWindows_stayAboveTheAdminWindow_offsetAndUncut_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("windowName");
    QTest::newRow("Set Title") << "Set_Title_BitBtn1" << "Change_Title_Form1";
    QTest::newRow("Set Authorisation Code")
        << "Set_Authorisation_Code_BitBtn1" << "Change_Authorisation_Form";
    QTest::newRow("Install") << "Install_BitBtn1" << "Install_Vantorwick_Form1";
}

void DesktopWindowsTest::adminChildWindows_stayAboveTheAdminWindow_offsetAndUncut() {
    QFETCH(QString, button);
    QFETCH(QString, windowName);
    std::ofstream(folder() / "vantorwick.dll", std::ios::binary)
        << store::encodeRecord(store::AccessCodeRecord{store::transformAccessCode("Key42"),
                                                       "Smith Estate"});
    AppWindows windows(AccessLevel::Administrator, folder(), [this] { ++endRequests_; });
    windows.showGate();
    windows.gate().setAuthorisationCode("Key42");
    control<QPushButton>(windows.gate(), "AuthButton1")->click();
    QVERIFY(QTest::qWaitForWindowExposed(&windows.mainWindow()));
    windows.mainWindow().showAdmin();
    AdminWindow& admin = windows.adminForm();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    activate(admin);

    control<QPushButton>(admin, button)->click();
    QWidget* child = nullptr;
    for (QWidget* each : QApplication::topLevelWidgets()) {
        if (each->objectName() == windowName)
            child = each;
    }
    QVERIFY(child != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(child));
    // The window manager places and decorates it, later on a busy machine.
    QTest::qWait(300);

    // Owned by the admin window, and not laid exactly over it.
    QCOMPARE(transientFor(*child), admin.winId());
    QTRY_VERIFY_WITH_TIMEOUT(
        (child->frameGeometry().topLeft() - admin.frameGeometry().topLeft()).manhattanLength() >= 40,
        5000);
    // Its caption is not cut.
    QTRY_VERIFY2_WITH_TIMEOUT(
        child->frameGeometry().width() >= richtext::captionFittingWidth(child->windowTitle()),
        qPrintable(QString::number(child->frameGeometry().width())), 5000);

    // A click on the admin window leaves the child above it.
    const QRect adminArea = admin.frameGeometry();
    const QRect childArea = child->frameGeometry();
    QPoint free = adminArea.topLeft() + QPoint(8, adminArea.height() - 8);
    if (childArea.contains(free))
        free = adminArea.topLeft() + QPoint(adminArea.width() - 8, 40);
    if (childArea.contains(free))
        QSKIP("the admin window is wholly covered on this screen");
    clickAt(free);
    QTest::qWait(300);
    const QList<WId> order = stackingOrder();
    QVERIFY(order.contains(admin.winId()));
    QVERIFY(order.contains(child->winId()));
    QVERIFY(order.indexOf(child->winId()) > order.indexOf(admin.winId()));
    child->close();
    admin.close();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("no X display: the desktop tests are skipped (scripts/test.sh runs them)\n",
                   stderr);
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    vantor::richtext::VantorApplication app(argc, argv);
    DesktopWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopWindowsTest.moc"
