// A write of Reminders.dat that fails inside a reminder command: the user is
// told in the command's own slot (buttons are clicked directly, so an error
// that escaped the slot would reach this test instead of a box), the dialog
// stays open showing what it showed, the main window's list is not refreshed
// as if the reminder had changed, every file of the folder is as it was, and
// the same command works once the fault is gone.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <map>
#include <memory>

#include "TestDrive.h"
#include "WriteFaults.h"
#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderDialogs.h"
#include "app/reminders/ReminderViews.h"
#include "richtext/ErrorHandler.h"
#include "store/ReminderFile.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

enum class Command {
    Add,
    RescheduleOpen,
    RescheduleNew,  // no open reminder for the record: one is appended
    Close,
    RecordGoneClose,
    RecordGoneDelete,
};

// The main window as the reminder code sees it.
class FakeMainWindow : public MainWindowAccess {
public:
    QString title() const override { return titleBox; }
    QString fileName() const override { return "a.doc"; }
    QString folder() const override { return "/case/"; }
    QString stampName() const override { return "jsmith"; }
    std::filesystem::path workingFolder() const override { return folderPath; }
    bool autoReschedule() const override { return false; }
    void clearRecord() override { titleBox.clear(); }
    void setCurrentView(int view) override { shown << QStringLiteral("view %1").arg(view); }
    void recheckCurrentView() override {}
    void showReminderList(int view, const std::optional<QStringList>& entries) override {
        shown << QStringLiteral("list %1: %2").arg(view).arg(entries ? entries->join(u'|') : "-");
    }
    void setListHeadings(const QString& heading, const QString&) override { shown << heading; }

    QString titleBox;
    std::filesystem::path folderPath;
    QStringList shown;  // what the window was told to show, in order
};

store::ReminderRecord reminder(const std::string& title, std::string_view status = {}) {
    store::ReminderRecord r;
    r.description = title;
    r.document_file_name = "a.doc";
    r.document_folder = "/case/";
    r.comments = "call back";
    r.author = "jsmith";
    r.due_date = "01/03/2009";
    r.due_time = "10:30";
    r.due_key = store::dueKeyOf(r.due_date);
    r.status = std::string(status);
    return r;
}

struct Scene {
    QWidget* window = nullptr;  // the dialog that must stay open; none for the list
    std::function<void()> press;
    std::optional<Answer> question;  // the answer to the question asked first
};

}  // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(vantor::app::WriteFault)

class ReminderWindowsWriteFailureTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedWrite_toldInTheSlotAndNothingChanged_data();
    void failedWrite_toldInTheSlotAndNothingChanged();

private:
    std::filesystem::path folder() const { return drive_->folder(); }
    Scene open(Command command);
    template <class Dialog>
    void showDialog(Dialog& dialog, const QString& title) {
        main_->titleBox = title;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    QStringList shown() const {
        return shownState(*add_) << shownState(*reschedule_)
                                 << QStringLiteral("position=%1").arg(reschedule_->position())
                                 << main_->shown;
    }

    std::unique_ptr<TestDrive> drive_;
    std::unique_ptr<FakeMainWindow> main_;
    std::unique_ptr<AddReminderDialog> add_;
    std::unique_ptr<RescheduleReminderDialog> reschedule_;
    std::unique_ptr<ReminderCommands> commands_;
};

void ReminderWindowsWriteFailureTest::init() {
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    main_ = std::make_unique<FakeMainWindow>();
    main_->folderPath = folder();
    add_ = std::make_unique<AddReminderDialog>(*main_);
    reschedule_ = std::make_unique<RescheduleReminderDialog>(*main_);
    commands_ = std::make_unique<ReminderCommands>(
        *main_, [this]() -> AddReminderDialog& { return *add_; },
        [this]() -> RescheduleReminderDialog& { return *reschedule_; });
    const store::ReminderFile file(folder());
    file.append(reminder("Gamma", store::kReminderClosed));
    file.append(reminder("Alpha"));
}

void ReminderWindowsWriteFailureTest::cleanup() {
    commands_.reset();
    reschedule_.reset();
    add_.reset();
    main_.reset();
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

Scene ReminderWindowsWriteFailureTest::open(Command command) {
    auto click = [](QWidget& dialog, const char* name) {
        return [window = &dialog, name] { control<QPushButton>(*window, name)->click(); };
    };
    switch (command) {
        case Command::Add:
            showDialog(*add_, "Beta");
            return {add_.get(), click(*add_, "Add_Reminder_BitBtn1"), Answer::Yes};
        case Command::RescheduleOpen:
            showDialog(*reschedule_, "Alpha");
            reschedule_->timePicker()->setTime(QTime(16, 45));
            return {reschedule_.get(), click(*reschedule_, "Re_Schedule_BitBtn1"), {}};
        case Command::RescheduleNew:
            showDialog(*reschedule_, "Beta");
            return {reschedule_.get(), click(*reschedule_, "Re_Schedule_BitBtn1"), {}};
        case Command::Close:
            showDialog(*reschedule_, "Alpha");
            return {reschedule_.get(), click(*reschedule_, "Close_Reminder_BitBtn1"), Answer::Yes};
        case Command::RecordGoneClose:
        case Command::RecordGoneDelete:
            // The main window runs this from its list's click, in a slot of its own.
            return {
                nullptr,
                [this] {
                    richtext::runReportingErrors([this] { commands_->recordGone("Alpha", 11); });
                },
                command == Command::RecordGoneClose ? Answer::Yes : Answer::No};
    }
    return {};
}

void ReminderWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<WriteFault>("fault");
    const std::pair<const char*, Command> commands[] = {
        {"Add Reminder", Command::Add},
        {"Re-schedule", Command::RescheduleOpen},
        {"Re-schedule, appended", Command::RescheduleNew},
        {"Close Reminder", Command::Close},
        {"record gone, close", Command::RecordGoneClose},
        {"record gone, delete", Command::RecordGoneDelete},
    };
    for (const auto& [name, command] : commands) {
        for (WriteFault fault : {WriteFault::DiskFull, WriteFault::LockHeld})
            QTest::addRow("%s, %s", name, faultName(fault)) << command << fault;
    }
    // Deleting rewrites the whole file.
    QTest::addRow("record gone, delete, rename fails")
        << Command::RecordGoneDelete << WriteFault::RenameFails;
}

void ReminderWindowsWriteFailureTest::failedWrite_toldInTheSlotAndNothingChanged() {
    QFETCH(Command, command);
    QFETCH(WriteFault, fault);
    const Scene scene = open(command);
    const QStringList shownBefore = shown();
    const std::map<std::string, std::string> filesBefore = folderFiles(folder());
    const std::filesystem::path file = store::ReminderFile(folder()).file().path();

    {
        const InjectedWriteFault injected(fault, folder());
        if (scene.question)
            drive_->prompts.answer(*scene.question);
        drive_->prompts.answer(Answer::Ok);  // the failure reported
        scene.press();
        const QString wrong = failureToldWrongly(drive_->prompts.messages(),
                                                 scene.question ? 2 : 1, injected.named(file));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(folderFiles(folder()), filesBefore);
    if (scene.window != nullptr)
        QVERIFY(scene.window->isVisible());
    QCOMPARE(shown(), shownBefore);
    QVERIFY(eventLoopRuns());

    // Once the fault is gone, the same command writes and is done.
    const std::size_t toldBefore = drive_->prompts.messages().size();
    const qsizetype listShownBefore = main_->shown.size();
    if (scene.question)
        drive_->prompts.answer(*scene.question);
    scene.press();
    QCOMPARE(drive_->prompts.messages().size(), toldBefore + (scene.question ? 1 : 0));
    QVERIFY(folderFiles(folder()) != filesBefore);
    if (scene.window != nullptr)
        QVERIFY(!scene.window->isVisible());
    else
        QVERIFY(main_->shown.size() > listShownBefore);  // the list read again
}

int main(int argc, char** argv) {
    richtext::VantorApplication app(argc, argv);
    ReminderWindowsWriteFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReminderWindowsWriteFailureTest.moc"
