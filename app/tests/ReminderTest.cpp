// Reminders in the main window: the four views, the commands on them, and
// the add and re-schedule dialogs, checked against Reminders.dat byte for byte.

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <map>
#include <memory>

#include "TestDrive.h"
#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderDialogs.h"
#include "app/reminders/ReminderViews.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "testsupport/RecordingLauncher.h"
#include "richtext/NotesEdit.h"
#include "testsupport/ScriptedPrompts.h"
#include "store/ReminderFile.h"

using namespace vantor;
using vantor::app::AddReminderDialog;
using vantor::app::RescheduleReminderDialog;
using vantor::platform::LaunchCall;
using vantor::store::ReminderRecord;

namespace {

// The main window as the reminder code sees it.
class FakeMainWindow : public app::MainWindowAccess {
public:
    // Each getter returns a public field, so a test sets the title, file name, folder and stamp
    // name directly, and the reminder code reads whatever the test last stored.
    QString title() const override { return titleBox; }
    QString fileName() const override { return fileNameBox; }
    QString folder() const override { return folderBox; }
    QString stampName() const override { return stamp; }
    std::filesystem::path workingFolder() const override { return folderPath; }
    // autoReschedule reports viewRemindersMarker; reminderLoaded opens the re-schedule dialog only
    // while it is true.
    bool autoReschedule() const override { return viewRemindersMarker; }
    // clearRecord counts its calls and empties the title, so a view test can check that showing a
    // list cleared the record exactly once.
    void clearRecord() override {
        ++cleared;
        titleBox.clear();
    }
    void setCurrentView(int v) override { view = v; }
    // Only counted: each refusal to act without a record is expected to ask for one recheck of the
    // current view.
    void recheckCurrentView() override { ++rechecks; }
    // The last view shown is always recorded, but entries are stored only when given, so a call
    // with no entries leaves the previous list for that view in place.
    void showReminderList(int v, const std::optional<QStringList>& entries) override {
        shownList = v;
        if (entries)
            lists[v] = *entries;
    }
    void setListHeadings(const QString& h, const QString& s) override {
        heading = h;
        subHeading = s;
    }

    // The view starts at 4, a record view, and shownList -1 means no reminder list has been shown
    // yet.
    QString titleBox, fileNameBox = "a.doc", folderBox = "/case/";
    QString stamp = "jsmith";
    std::filesystem::path folderPath;
    bool viewRemindersMarker = false;
    int cleared = 0, rechecks = 0, view = 4, shownList = -1;
    std::map<int, QStringList> lists;
    QString heading, subHeading;
};

// Builds a fixture record: the file name is the title plus ".doc", the comments hold a CR LF pair,
// the due time is fixed at 10:30, and the key comes from dueKeyOf, e.g. "01/03/2009" gives
// "20090301".
ReminderRecord reminder(const std::string& title, const std::string& author, const std::string& due,
                        const std::string& status = "") {
    ReminderRecord r;
    r.description = title;
    r.document_file_name = title + ".doc";
    r.document_folder = "/case/";
    r.comments = "call\r\nback";
    r.author = author;
    r.due_date = due;
    r.due_time = "10:30";
    r.due_key = store::dueKeyOf(due);
    r.status = status;
    // Only a record with a status gets closed stamps, so closed fixtures carry the same fields
    // closeReminder fills in.
    if (!status.empty()) {
        r.closed_date = "01/01/2009";
        r.closed_time = "08:00:00";
    }
    return r;
}

}  // namespace

class ReminderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void views_filterByDueDateAuthorAndStatus_data();
    void views_filterByDueDateAuthorAndStatus();
    void views_missingFileKeepsTheList();
    void click_withViewRemindersMarker_opensRescheduleDialog();
    void reschedule_needsARecord();
    void addModify_refusalsAndQuestion();

    void add_storesTodayAndTheTimesFirstFiveCharacters();
    void add_cancelAndEmptyTitle_writeNothing();
    void dialogs_askOnlyForACloseBox();
    void reschedule_keepsThePositionAndTakesTheNewUser();
    void reschedule_onlyTimeChanged_keepsDateAndKey();
    void close_setsTheStampsAndASecondRescheduleAppends();
    void reschedule_blankRecordRefusedAndClosed();
    void reschedule_partialRecordIsOverwrittenByTheAppend();
    void reschedule_unreadableDueDate_reportedAndPositionKept();
    void derivedTexts();

private:
    // A new ReminderFile is built on every call, so each read sees the bytes currently on the
    // drive rather than an earlier state.
    std::filesystem::path folder() const { return drive_->path().toStdString(); }
    store::ReminderFile file() const { return store::ReminderFile(folder()); }
    QString reminderPath() const { return QDir(drive_->path()).filePath("Reminders.dat"); }
    // An unopenable or missing file reads as an empty array, so a missing file compares equal to
    // an empty one.
    QByteArray reminderBytes() const {
        QFile f(reminderPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Records are appended in vector order, so a record's index in the vector is the position the
    // dialogs report for it.
    void writeReminders(const std::vector<ReminderRecord>& records) {
        for (const ReminderRecord& r : records)
            file().append(r);
    }
    // Finds a dialog control by its object name through app::control; the names are used exactly
    // as the dialogs spell them.
    template <class T>
    T* child(QWidget* parent, const char* name) {
        return vantor::app::control<T>(*parent, QLatin1String(name));
    }

    // Created in this order by init and destroyed in reverse by cleanup, because the dialogs and
    // commands keep references to main_.
    std::unique_ptr<vantor::app::TestDrive> drive_;
    std::unique_ptr<FakeMainWindow> main_;
    std::unique_ptr<AddReminderDialog> add_;
    std::unique_ptr<RescheduleReminderDialog> reschedule_;
    std::unique_ptr<app::ReminderCommands> views_;
};

// The drive's clock is fixed at 15/03/2009 14:07:09; every "today" date, 20090315 key and 14:07:09
// time expected below comes from it. ReminderCommands reaches the dialogs through lambdas that
// return the members.
void ReminderTest::init() {
    drive_ =
        std::make_unique<vantor::app::TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    main_ = std::make_unique<FakeMainWindow>();
    main_->folderPath = folder();
    add_ = std::make_unique<AddReminderDialog>(*main_);
    reschedule_ = std::make_unique<RescheduleReminderDialog>(*main_);
    views_ = std::make_unique<app::ReminderCommands>(
        *main_, [this]() -> app::AddReminderDialog& { return *add_; },
        [this]() -> app::RescheduleReminderDialog& { return *reschedule_; });
}

// Every answer queued on the scripted prompts must have been taken by a box, so a test that
// expects a box that never appears fails here.
void ReminderTest::cleanup() {
    QCOMPARE(drive_->prompts.unusedAnswers(), 0);
    views_.reset();
    reschedule_.reset();
    add_.reset();
    main_.reset();
    drive_.reset();
}

// Each row gives a view number, the titles it lists in file order, and the two headings it sets.
void ReminderTest::views_filterByDueDateAuthorAndStatus_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("subHeading");
    // Views 11 and 12 list every author; 14 and 15 keep only records whose author equals the stamp
    // name exactly, so the upper-case author is dropped. Views 12 and 15 keep keys on or before
    // today, so Tomorrow goes. No view lists the closed record.
    QTest::newRow("11 all") << 11 << QStringList{"Yesterday", "Tomorrow", "Other's today", "Today"}
                            << "List of all created reminders"
                            << "Displaying all open reminders";
    QTest::newRow("12 today") << 12 << QStringList{"Yesterday", "Other's today", "Today"}
                              << "List of all created reminders"
                              << "Displaying all open reminders for today";
    QTest::newRow("14 user") << 14 << QStringList{"Yesterday", "Tomorrow", "Today"}
                             << "List of all reminders created by: jsmith"
                             << "Displaying all open reminders";
    QTest::newRow("15 user today")
        << 15 << QStringList{"Yesterday", "Today"} << "List of all reminders created by: jsmith"
        << "Displaying all open reminders for Today";
}

void ReminderTest::views_filterByDueDateAuthorAndStatus() {
    QFETCH(int, view);
    QFETCH(QStringList, listed);
    QFETCH(QString, heading);
    QFETCH(QString, subHeading);
    // Today is 15/03/2009; the days are in different months and years so
    // that only the yyyymmdd key orders them right.
    writeReminders({reminder("Yesterday", "jsmith", "14/03/2009"),
                    reminder("Tomorrow", "jsmith", "16/03/2009"),
                    reminder("Other's today", "JSMITH", "15/03/2009"),
                    reminder("Closed", "jsmith", "01/01/2009", "CLOSED"),
                    reminder("Today", "jsmith", "15/03/2009")});
    // A title is set so the test can see that showing the view cleared it.
    main_->titleBox = "Alpha";
    views_->showView(view);
    QCOMPARE(main_->lists[view], listed);
    QCOMPARE(main_->shownList, view);
    QCOMPARE(main_->view, view);
    QCOMPARE(main_->heading, heading);
    QCOMPARE(main_->subHeading, subHeading);
    QCOMPARE(main_->cleared, 1);
    QVERIFY(main_->titleBox.isEmpty());
    // After the view is read, Reminders.dat is marked hidden through the drive's attributes.
    QVERIFY(drive_->attributes.isHidden(reminderPath().toStdString()));
}

void ReminderTest::views_missingFileKeepsTheList() {
    writeReminders({reminder("Alpha", "jsmith", "14/03/2009")});
    views_->showView(11);
    QCOMPARE(main_->lists[11], QStringList{"Alpha"});
    // With the file gone the view is still reported as shown, but no entries are passed, so the
    // previous list stays and the file is not recreated.
    QFile::remove(reminderPath());
    main_->lists[11] = QStringList{"kept"};
    views_->showView(11);
    QCOMPARE(main_->lists[11], QStringList{"kept"});
    QCOMPARE(main_->shownList, 11);
    QVERIFY(!QFile::exists(reminderPath()));
    // Record views are not reminder views.
    main_->shownList = -1;
    views_->showView(4);
    QCOMPARE(main_->shownList, -1);
}

// With the marker off, loading a reminder does nothing; with it on, the re-schedule dialog opens,
// and activating it finds Beta at position 0 and fills the description field.
void ReminderTest::click_withViewRemindersMarker_opensRescheduleDialog() {
    writeReminders({reminder("Beta", "jsmith", "14/03/2009")});
    main_->titleBox = "Beta";
    views_->reminderLoaded();
    QVERIFY(!reschedule_->isVisible());
    main_->viewRemindersMarker = true;
    views_->reminderLoaded();
    QVERIFY(reschedule_->isVisible());
    reschedule_->onActivated();
    QCOMPARE(reschedule_->position(), std::size_t(0));
    QCOMPARE(
        child<QLineEdit>(reschedule_.get(), "Re_Schedule_Reminder_File_Description_Edit1")->text(),
        QString("Beta"));
}

// With no title selected, one OK box is shown, the view is rechecked once, and the dialog stays
// closed.
void ReminderTest::reschedule_needsARecord() {
    drive_->prompts.answer(richtext::Answer::Ok);
    views_->rescheduleFromList();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("To Re-schedule a reminder you must first select a record !!!!"));
    QCOMPARE(main_->rechecks, 1);
    QVERIFY(!reschedule_->isVisible());
}

void ReminderTest::addModify_refusalsAndQuestion() {
    drive_->prompts.answer(richtext::Answer::Ok);
    views_->addOrModifyReminder();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("To add a reminder you must select a record first !!!!"));
    QCOMPARE(main_->rechecks, 1);
    QVERIFY(!QFile::exists(reminderPath()));

    // No reminder file: it is made empty (and hidden), and the add dialog opens.
    main_->titleBox = "Alpha";
    // The first add for a titled record creates an empty, hidden Reminders.dat before opening the
    // add dialog.
    views_->addOrModifyReminder();
    QVERIFY(QFile::exists(reminderPath()));
    QCOMPARE(QFileInfo(reminderPath()).size(), 0);
    QVERIFY(drive_->attributes.isHidden(reminderPath().toStdString()));
    QVERIFY(add_->isVisible());
    add_->hide();

    // An open reminder of the title: Cancel does nothing, Yes re-schedules.
    writeReminders({reminder("Alpha", "other", "14/03/2009", "CLOSED"),
                    reminder("Alpha", "other", "14/03/2009")});
    // Neither answer to the question below may change the file.
    const QByteArray before = reminderBytes();
    const QString question =
        "You can not create a new reminder for this record, do you want to Re-schedule the "
        "existing one instead !!!!";
    // The closed reminder for Alpha does not block an add, but the open one does: Cancel opens
    // neither dialog, and Yes opens re-schedule instead of add.
    drive_->prompts.answer(richtext::Answer::Cancel);
    views_->addOrModifyReminder();
    QCOMPARE(drive_->prompts.messages().back().text, question);
    QCOMPARE(drive_->prompts.messages().back().buttons, richtext::Buttons::YesCancel);
    QVERIFY(!add_->isVisible() && !reschedule_->isVisible());
    drive_->prompts.answer(richtext::Answer::Yes);
    views_->addOrModifyReminder();
    QVERIFY(reschedule_->isVisible());
    QVERIFY(!add_->isVisible());
    QCOMPARE(reminderBytes(), before);
}

void ReminderTest::add_storesTodayAndTheTimesFirstFiveCharacters() {
    writeReminders({reminder("Beta", "x", "14/03/2009")});
    const QByteArray before = reminderBytes();
    main_->titleBox = "Alpha";
    main_->fileNameBox = "alpha.doc";
    main_->folderBox = "/case/docs/";
    add_->show();
    // Activation fills the author from the stamp name and the date, key and time from the clock;
    // the time keeps its seconds on screen.
    add_->onActivated();
    QCOMPARE(child<QLineEdit>(add_.get(), "Add_Remider_Form1_Authcode_Edit1")->text(),
             QString("jsmith"));
    QCOMPARE(child<QLineEdit>(add_.get(), "Add_Remiders_Date_Edit1")->text(),
             QString("15/03/2009"));
    QCOMPARE(child<QLineEdit>(add_.get(), "Reverved_date_field_Edit1")->text(),
             QString("20090315"));
    QCOMPARE(child<QLineEdit>(add_.get(), "Add_Remiders_Time_Edit1")->text(), QString("14:07:09"));
    // Return in the comments becomes CR LF in the stored record, giving "ring\r\nhim".
    QTest::keyClicks(add_->comments(), "ring");
    QTest::keyClick(add_->comments(), Qt::Key_Return);
    QTest::keyClicks(add_->comments(), "him");
    drive_->prompts.answer(richtext::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(add_.get(), "Add_Reminder_BitBtn1"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("Do You Want To Create a new Reminder !!!!"));
    QCOMPARE(drive_->prompts.messages().back().buttons, richtext::Buttons::YesCancel);
    ReminderRecord expected;
    expected.description = "Alpha";
    expected.document_file_name = "alpha.doc";
    expected.document_folder = "/case/docs/";
    expected.comments = "ring\r\nhim";
    expected.author = "jsmith";
    expected.due_date = "15/03/2009";
    // Only the first five characters of the shown time are stored: "14:07:09" becomes "14:07".
    expected.due_time = "14:07";
    expected.due_key = "20090315";
    // The new record is appended after the existing bytes, which stay unchanged.
    QCOMPARE(reminderBytes(), before + QByteArray::fromStdString(store::encodeRecord(expected)));
    QVERIFY(!add_->isVisible());
    QVERIFY(drive_->attributes.isHidden(reminderPath().toStdString()));
}

// Both dialogs must customise their title bar so that close is the only button, and stay on top.
void ReminderTest::dialogs_askOnlyForACloseBox() {
    for (QWidget* dialog :
         {static_cast<QWidget*>(add_.get()), static_cast<QWidget*>(reschedule_.get())}) {
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
}

void ReminderTest::add_cancelAndEmptyTitle_writeNothing() {
    writeReminders({reminder("Beta", "x", "14/03/2009")});
    const QByteArray before = reminderBytes();
    main_->titleBox = "Alpha";
    add_->show();
    add_->onActivated();
    // Cancel at the question writes nothing and leaves the dialog open for another try.
    drive_->prompts.answer(richtext::Answer::Cancel);
    add_->addReminder();
    QCOMPARE(reminderBytes(), before);
    QVERIFY(add_->isVisible());

    // A comment the file cannot hold is refused with one box, before the
    // question is asked.
    add_->comments()->setPlainText(QString("fee %1").arg(QChar(0x20B9)));
    drive_->prompts.answer(richtext::Answer::Ok);
    // Counting the boxes shows the refusal comes alone, with no create question after it.
    const std::size_t shownBefore = drive_->prompts.messages().size();
    add_->addReminder();
    QCOMPARE(drive_->prompts.messages().size(), shownBefore + 1);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("The character \"%1\" in the comments can not be stored in the reminder "
                     "file !!!!")
                 .arg(QChar(0x20B9)));
    QCOMPARE(reminderBytes(), before);

    // With no title, activation refuses and hides the dialog; a direct addReminder call still
    // refuses, with its own message, and writes nothing.
    main_->titleBox.clear();
    drive_->prompts.answer(richtext::Answer::Ok);
    add_->onActivated();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You can not create a new reminder unless you have first selected a document "
                     "!!!!"));
    QVERIFY(!add_->isVisible());
    drive_->prompts.answer(richtext::Answer::Ok);
    add_->addReminder();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You can not CREATE a new Reminder, if the Title/Description Field is Empty  "
                     "!!!!"));
    QCOMPARE(reminderBytes(), before);
}

void ReminderTest::reschedule_keepsThePositionAndTakesTheNewUser() {
    writeReminders({reminder("Alpha", "other", "01/03/2009"),
                    reminder("Beta", "other", "02/03/2009"),
                    reminder("Beta", "other", "03/03/2009")});
    const QByteArray before = reminderBytes();
    main_->titleBox = "Beta";
    reschedule_->show();
    reschedule_->onActivated();
    // Two records are titled Beta; activation picks the first in the file, at position 1, not the
    // one at position 2.
    QCOMPARE(reschedule_->position(), std::size_t(1));
    QCOMPARE(reschedule_->datePicker()->date(), QDate(2009, 3, 2));
    QCOMPARE(reschedule_->timePicker()->time(), QTime(10, 30));
    // The stored CR LF comes back as a single newline in the editor.
    QCOMPARE(reschedule_->comments()->toPlainText(), QString("call\nback"));
    QCOMPARE(
        child<QLineEdit>(reschedule_.get(), "Re_Schedule_Remider_Form1_Authcode_Edit1")->text(),
        QString("other"));
    reschedule_->datePicker()->setDate(QDate(2010, 1, 20));
    reschedule_->comments()->setPlainText("new note");
    QTest::mouseClick(child<QPushButton>(reschedule_.get(), "Re_Schedule_BitBtn1"), Qt::LeftButton);
    // The rewritten record takes the stamp name as author and the new date and key, but keeps its
    // stored file name and 10:30 time; the window's "a.doc" is not used.
    ReminderRecord expected = reminder("Beta", "jsmith", "20/01/2010");
    expected.comments = "new note";
    const QByteArray after = reminderBytes();
    // Equal size and unchanged bytes on both sides show that only the second record was
    // overwritten in place; the first and third are untouched.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(1088), before.left(1088));
    QCOMPARE(after.mid(1088, 1088), QByteArray::fromStdString(store::encodeRecord(expected)));
    QCOMPARE(after.mid(2176), before.mid(2176));
    QVERIFY(!reschedule_->isVisible());
}

void ReminderTest::reschedule_onlyTimeChanged_keepsDateAndKey() {
    writeReminders({reminder("Alpha", "jsmith", "01/03/2009")});
    main_->titleBox = "Alpha";
    reschedule_->onActivated();
    // Changing only the time keeps the stored date and key; the seconds are dropped, so 16:45:12
    // is stored as "16:45".
    reschedule_->timePicker()->setTime(QTime(16, 45, 12));
    reschedule_->reschedule();
    const ReminderRecord stored = file().readAt(0);
    QCOMPARE(stored.due_date, std::string("01/03/2009"));
    QCOMPARE(stored.due_key, std::string("20090301"));
    QCOMPARE(stored.due_time, std::string("16:45"));
}

void ReminderTest::close_setsTheStampsAndASecondRescheduleAppends() {
    writeReminders({reminder("Alpha", "jsmith", "01/03/2009")});
    main_->titleBox = "Alpha";
    reschedule_->show();
    reschedule_->onActivated();
    drive_->prompts.answer(richtext::Answer::Cancel);
    // Cancel at the close question leaves the record exactly as written.
    reschedule_->closeReminder();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("Do You Really Want To Close This Reminder !!!!"));
    QCOMPARE(file().readAt(0), reminder("Alpha", "jsmith", "01/03/2009"));

    drive_->prompts.answer(richtext::Answer::Yes);
    reschedule_->closeReminder();
    ReminderRecord closed = reminder("Alpha", "jsmith", "01/03/2009");
    closed.status = "CLOSED";
    closed.closed_date = "15/03/2009";
    closed.closed_time = "14:07:09";
    // Yes sets the status and stamps the closed date and time from the clock; the file still holds
    // just that one record, rewritten in place.
    QCOMPARE(reminderBytes(), QByteArray::fromStdString(store::encodeRecord(closed)));
    QCOMPARE(child<QLineEdit>(reschedule_.get(),
                              "Re_Schedule_Remider_Form1_Reminder_Open_Or_Closed_Edit1")
                 ->text(),
             QString("CLOSED"));
    QVERIFY(!reschedule_->isVisible());

    // The list still shows it; re-scheduling again finds no open reminder and appends one.
    reschedule_->show();
    reschedule_->onActivated();
    // Position 1 lies past the only record, so re-scheduling appends a fresh open reminder dated
    // today instead of reopening the closed one.
    QCOMPARE(reschedule_->position(), std::size_t(1));
    reschedule_->reschedule();
    QCOMPARE(file().file().count(), std::size_t(2));
    QCOMPARE(file().readAt(0), closed);
    const ReminderRecord reopened = file().readAt(1);
    QCOMPARE(reopened.description, std::string("Alpha"));
    QCOMPARE(reopened.status, std::string());
    QCOMPARE(reopened.due_date, std::string("15/03/2009"));
    QCOMPARE(reopened.due_key, std::string("20090315"));
}

// With no title, activation loads nothing; re-schedule refuses and hides the dialog, then close
// shows one more box and hides it, two boxes in all, and the file is unchanged.
void ReminderTest::reschedule_blankRecordRefusedAndClosed() {
    writeReminders({reminder("Alpha", "jsmith", "01/03/2009")});
    const QByteArray before = reminderBytes();
    reschedule_->show();
    reschedule_->onActivated();
    drive_->prompts.answer(richtext::Answer::Ok);
    reschedule_->reschedule();
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("You can not Re-schedule a blank record !!!!"));
    QVERIFY(!reschedule_->isVisible());
    reschedule_->show();
    drive_->prompts.answer(richtext::Answer::Ok);
    reschedule_->closeReminder();
    QCOMPARE(drive_->prompts.messages().size(), std::size_t(2));
    QVERIFY(!reschedule_->isVisible());
    QCOMPARE(reminderBytes(), before);
}

void ReminderTest::reschedule_partialRecordIsOverwrittenByTheAppend() {
    writeReminders({reminder("Beta", "x", "01/03/2009")});
    QFile f(reminderPath());
    QVERIFY(f.open(QIODevice::Append));
    f.write(QByteArray(100, 'z'));  // a record cut short
    f.close();
    // The 100 trailing bytes form a fragment after record 0; the append lands at position 1 and
    // overwrites it, so the file ends at exactly two records.
    const QByteArray first = reminderBytes().left(1088);
    main_->titleBox = "Alpha";
    main_->fileNameBox = "alpha.doc";
    reschedule_->onActivated();
    QCOMPARE(reschedule_->position(), std::size_t(1));
    reschedule_->reschedule();
    const QByteArray after = reminderBytes();
    QCOMPARE(after.size(), 2 * 1088);
    QCOMPARE(after.left(1088), first);
    const ReminderRecord added = file().readAt(1);
    QCOMPARE(added.description, std::string("Alpha"));
    QCOMPARE(added.document_file_name, std::string("alpha.doc"));
}

void ReminderTest::reschedule_unreadableDueDate_reportedAndPositionKept() {
    // Day 13 is out of range and "9h30" has no colon, so neither value reads back.
    ReminderRecord broken = reminder("Beta", "x", "31/13/2009");
    broken.due_time = "9h30";
    writeReminders({reminder("Alpha", "x", "01/03/2009"), broken});
    const QByteArray first = reminderBytes().left(1088);
    main_->titleBox = "Beta";
    drive_->prompts.answer(richtext::Answer::Ok);
    reschedule_->onActivated();
    // One box names both unreadable values and the file; the position still points at the record,
    // and the date picker falls back to today.
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("'31/13/2009' is not a valid date, '9h30' is not a valid time in "
                     "Reminders.dat !!!!"));
    QCOMPARE(reschedule_->position(), std::size_t(1));
    QCOMPARE(reschedule_->datePicker()->date(), QDate(2009, 3, 15));
    // Re-scheduling rewrites that record with today's date and key, keeps its comments, and adds
    // no record.
    reschedule_->reschedule();
    QCOMPARE(reminderBytes().left(1088), first);
    const ReminderRecord mended = file().readAt(1);
    QCOMPARE(mended.due_date, std::string("15/03/2009"));
    QCOMPARE(mended.due_key, std::string("20090315"));
    QCOMPARE(mended.comments, std::string("call\r\nback"));
    QCOMPARE(file().file().count(), std::size_t(2));
}

void ReminderTest::derivedTexts() {
    // Dates are zero-padded dd/MM/yyyy, keys reorder them to yyyymmdd, and times keep seconds.
    QCOMPARE(app::dueDateText(QDate(2008, 12, 5)), QString("05/12/2008"));
    QCOMPARE(app::dueKeyText("05/12/2008"), QString("20081205"));
    QCOMPARE(app::dueTimeText(QTime(9, 5, 7)), QString("09:05:07"));
    // Reading accepts unpadded day and month but rejects 29/02/2009, since 2009 is not a leap
    // year; an empty time reads as no time.
    QCOMPARE(app::readDueDate("5/2/2009"), std::optional<QDate>(QDate(2009, 2, 5)));
    QCOMPARE(app::readDueDate("29/02/2009"), std::optional<QDate>());
    QCOMPARE(app::readDueTime("9:05"), std::optional<QTime>(QTime(9, 5)));
    QCOMPARE(app::readDueTime(""), std::optional<QTime>());
}

// The moc output must be included here because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ReminderTest)
#include "ReminderTest.moc"
