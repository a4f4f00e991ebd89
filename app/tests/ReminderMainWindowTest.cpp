// The reminder views and commands as the main window offers them: the
// heading menu's four views, a click and a double-click on a reminder, and
// the two pop-up commands that open the reminder dialogs.

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "TestDrive.h"
#include "app/reminders/ReminderDialogs.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScriptedPrompts.h"
#include "store/CaseRegister.h"
#include "store/ReminderFile.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;

namespace {

// Every record lives in "/case/" under its title plus ".doc", so a double-click on Alpha launches
// "/case/Alpha.doc". The type argument lets a test add a "Dummy" record, which opens nothing.
store::CaseRecord record(const std::string& title, const std::string& type = "Document") {
    store::CaseRecord r = app::caseRecord("Smith", "R1", title, title + ".doc");
    r.file_path = "/case/";
    r.file_type = type;
    r.created_by = "jsmith";
    r.created_date = "01/02/2009";
    return r;
}

// due_key is derived from the due date, and the dated views select reminders through it.
store::ReminderRecord reminder(const std::string& title, const std::string& author,
                               const std::string& due) {
    store::ReminderRecord r;
    r.description = title;
    r.author = author;
    r.due_date = due;
    r.due_time = "10:30";
    r.due_key = store::dueKeyOf(due);
    return r;
}

}  // namespace

class ReminderMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void views_fromTheHeadingMenu();
    void click_loadsTheRecordAndDoubleClickOpensIt();
    void click_withViewRemindersMarker_opensRescheduleDialog();
    void commands_refuseWithoutARecord();
    void addModify_opensAddDialogOrAsksToReschedule();

private:
    std::filesystem::path folder() const { return drive_->path().toStdString(); }
    std::unique_ptr<MainWindow> makeForm() {
        auto form = std::make_unique<MainWindow>(gate_, AccessLevel::Unrestricted);
        form->setEndProgram([] {});
        form->show();
        form->onActivated();
        return form;
    }
    template <class T>
    T* find(QObject& parent, const char* name) {
        return vantor::app::control<T>(parent, QLatin1String(name));
    }
    void clickEntry(TitleList* list, int row) {
        const QModelIndex index = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    std::unique_ptr<vantor::app::TestDrive> drive_;
    FakeGate gate_;
};

// The register holds "Alpha", a Dummy "Beta" and "alpha", two titles that differ only in case, at
// record numbers 0 to 2.
void ReminderMainWindowTest::init() {
    drive_ =
        std::make_unique<vantor::app::TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    const store::CaseRegister reg(folder());
    reg.createEmpty();
    for (const auto& r : {record("Alpha"), record("Beta", "Dummy"), record("alpha")})
        reg.append(r);
}

// Any scripted answer left unused fails the test. The count is read before the drive that owns the
// prompts is destroyed.
void ReminderMainWindowTest::cleanup() {
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

// The clock's day is 15/03/2009, and the reminders fall due on the 14th (jsmith), the 16th and the
// 15th. The "today" views list Alpha and alpha, so a reminder due before today still shows; the
// jsmith views list only Alpha. Clicking row 0 first loads Alpha.
void ReminderMainWindowTest::views_fromTheHeadingMenu() {
    const store::ReminderFile file(folder());
    file.append(reminder("Alpha", "jsmith", "14/03/2009"));
    file.append(reminder("Beta", "other", "16/03/2009"));
    file.append(reminder("alpha", "other", "15/03/2009"));
    auto form = makeForm();
    clickEntry(find<TitleList>(*form, "listoffiles1"), 0);
    QCOMPARE(find<QLineEdit>(*form, "filetitleedit1")->text(), QString("Alpha"));

    struct Case {
        const char* entry;
        int view;
        const char* list;
        QStringList titles;
        QString heading, subHeading;
    };
    const Case cases[] = {
        {"Show_All_Reminders_Popup1",
         11,
         "All_Open_Reminders_ListBox1",
         {"Alpha", "Beta", "alpha"},
         "List of all created reminders",
         "Displaying all open reminders"},
        {"Show_All_Todays_Reminders_Popup1",
         12,
         "All_Open_Reminders_For_Today_ListBox1",
         {"Alpha", "alpha"},
         "List of all created reminders",
         "Displaying all open reminders for today"},
        {"Show_All_Reminders_For",
         14,
         "All_Open_Reminders_by_user_ListBox1",
         {"Alpha"},
         "List of all reminders created by: jsmith",
         "Displaying all open reminders"},
        {"Show_All_Todays_Reminders_For",
         15,
         "All_Open_Reminders_For_Today_by_user_ListBox1",
         {"Alpha"},
         "List of all reminders created by: jsmith",
         "Displaying all open reminders for Today"},
    };
    // Each view must hide the main list, show its own list, check its menu entry, set both
    // headings and empty the title box.
    for (const Case& c : cases) {
        find<QAction>(*form, c.entry)->trigger();
        auto* list = find<TitleList>(*form, c.list);
        QVERIFY2(list->isVisible(), c.entry);
        QVERIFY(!find<TitleList>(*form, "listoffiles1")->isVisible());
        QCOMPARE(list->titles(), c.titles);
        QCOMPARE(form->currentView(), c.view);
        QVERIFY(find<QAction>(*form, c.entry)->isChecked());
        QCOMPARE(find<QLabel>(*form, "Label3")->text(), c.heading);
        QCOMPARE(find<QLabel>(*form, "Label7")->text(), c.subHeading);
        QVERIFY(find<QLineEdit>(*form, "filetitleedit1")->text().isEmpty());
    }
}

// The reminder list shows "alpha" first, and the click loads record 0 ("Alpha"), not record 2.
void ReminderMainWindowTest::click_loadsTheRecordAndDoubleClickOpensIt() {
    const store::ReminderFile file(folder());
    file.append(reminder("alpha", "jsmith", "14/03/2009"));
    file.append(reminder("Beta", "jsmith", "14/03/2009"));
    auto form = makeForm();
    find<QAction>(*form, "Show_All_Reminders_Popup1")->trigger();
    auto* list = find<TitleList>(*form, "All_Open_Reminders_ListBox1");
    clickEntry(list, 0);
    // Letter case is not looked at: the first record of the title loads.
    QCOMPARE(form->currentRecordNumber(), 0);
    QCOMPARE(find<QLineEdit>(*form, "filetitleedit1")->text(), QString("Alpha"));
    QVERIFY(!form->rescheduleForm().isVisible());
    // The double-click opens the loaded record's folder plus file name through explorer.exe. The
    // later double-click on Beta, a Dummy record, adds no launcher call.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(drive_->launcher.calls,
             (std::vector<platform::LaunchCall>{
                 {platform::LaunchCall::Kind::OpenWith, "explorer.exe", "/case/Alpha.doc"}}));
    clickEntry(list, 1);  // a Dummy record opens nothing
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(1));
}

// With the viewreminders.txt marker present, a click on a reminder opens the reschedule dialog at
// the clicked reminder, position 0, instead of only loading the record.
void ReminderMainWindowTest::click_withViewRemindersMarker_opensRescheduleDialog() {
    store::ReminderFile(folder()).append(reminder("Beta", "jsmith", "14/03/2009"));
    std::ofstream(folder() / "viewreminders.txt") << "on";
    auto form = makeForm();
    find<QAction>(*form, "Show_All_Reminders_Popup1")->trigger();
    clickEntry(find<TitleList>(*form, "All_Open_Reminders_ListBox1"), 0);
    QVERIFY(form->rescheduleForm().isVisible());
    form->rescheduleForm().onActivated();
    QCOMPARE(form->rescheduleForm().position(), std::size_t(0));
    QCOMPARE(find<QLineEdit>(form->rescheduleForm(), "Re_Schedule_Reminder_File_Description_Edit1")
                 ->text(),
             QString("Beta"));
}

// Switching view leaves no record loaded, so each command shows its refusal, answered Ok here. The
// view stays checked, and neither dialog opens.
void ReminderMainWindowTest::commands_refuseWithoutARecord() {
    auto form = makeForm();
    find<QAction>(*form, "Show_All_Reminders_Popup1")->trigger();
    drive_->prompts.answer(Answer::Ok);
    find<QAction>(*form, "Re_Schedule1")->trigger();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("To Re-schedule a reminder you must first select a record !!!!"));
    QVERIFY(find<QAction>(*form, "Show_All_Reminders_Popup1")->isChecked());
    drive_->prompts.answer(Answer::Ok);
    find<QAction>(*form, "AddModifyReminders1")->trigger();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("To add a reminder you must select a record first !!!!"));
    QVERIFY(!form->addReminderForm().isVisible());
    QVERIFY(!form->rescheduleForm().isVisible());
}

// Each register record is stored with created_by "jsmith", so the added reminder's author "jsmith"
// comes from the loaded Alpha record. Its due key 20090315 matches the drive's 15 March clock, and
// its description, file name and folder also come from Alpha.
void ReminderMainWindowTest::addModify_opensAddDialogOrAsksToReschedule() {
    auto form = makeForm();
    clickEntry(find<TitleList>(*form, "listoffiles1"), 0);
    find<QAction>(*form, "AddModifyReminders1")->trigger();
    QVERIFY(form->addReminderForm().isVisible());
    form->addReminderForm().onActivated();
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(find<QPushButton>(form->addReminderForm(), "Add_Reminder_BitBtn1"),
                      Qt::LeftButton);
    const store::ReminderRecord added = store::ReminderFile(folder()).readAt(0);
    QCOMPARE(added.description, std::string("Alpha"));
    QCOMPARE(added.document_file_name, std::string("Alpha.doc"));
    QCOMPARE(added.document_folder, std::string("/case/"));
    QCOMPARE(added.author, std::string("jsmith"));
    QCOMPARE(added.due_key, std::string("20090315"));

    // Alpha now has a reminder, so the command asks whether to reschedule it instead; answering
    // Yes opens the reschedule dialog.
    drive_->prompts.answer(Answer::Yes);
    find<QAction>(*form, "AddModifyReminders1")->trigger();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You can not create a new reminder for this record, do you want to "
                     "Re-schedule the existing one instead !!!!"));
    QVERIFY(form->rescheduleForm().isVisible());
}

QTEST_MAIN(ReminderMainWindowTest)
#include "ReminderMainWindowTest.moc"
