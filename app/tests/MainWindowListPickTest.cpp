// The record and reminder lists of the main window load a record on the
// user's own pick only, and the record a command acts on is the one shown.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TestDrive.h"
#include "app/reminders/ReminderViews.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "richtext/ErrorHandler.h"
#include "store/CaseRegister.h"
#include "store/ReminderFile.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;
using store::CaseRecord;

// Each test builds its own window with makeForm over the three records init writes. Answers to
// prompts are queued on the drive before the click that asks, and cleanup fails a test that left
// any unused.
class MainWindowListPickTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void focus_loadsNothing_data();
    void focus_loadsNothing();
    void rightClick_keepsShownRecordAndSelection();
    void click_onHighlightedEntry_loadsItAgain();
    void arrowKey_loadsTheNextEntry();
    void reminderList_focusLoadsNothing();
    void modifyAfterNew_actsOnTheNewRecord();
    void newInFilteredView_highlightFollowsTheNewRecord_data();
    void newInFilteredView_highlightFollowsTheNewRecord();
    void reminderOfAPurgedRecord_canBeClosedOrDeleted_data();
    void reminderOfAPurgedRecord_canBeClosedOrDeleted();

private:
    std::unique_ptr<MainWindow> makeForm();
    std::filesystem::path folder() const { return drive_->folder(); }
    QLineEdit* edit(MainWindow& form, const char* name) { return control<QLineEdit>(form, name); }
    TitleList* list(MainWindow& form, const char* name) { return control<TitleList>(form, name); }
    // The centre of the row's rectangle, in viewport coordinates, which is where the viewport
    // clicks are sent.
    QPoint centreOf(TitleList* list, int row) {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    // Sent to the viewport, since an item view takes its mouse events there.
    void clickEntry(TitleList* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, row));
    }
    // Shift+Tab from the boxes into the list.
    void focusFromBoxes(TitleList* list) {
        // setFocus alone may not deliver a focus event to an inactive window, so a FocusIn with
        // the back-tab reason is sent as well, and the list's focus handling runs either way.
        list->setFocus(Qt::BacktabFocusReason);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::BacktabFocusReason);
        QApplication::sendEvent(list, &focusIn);
    }
    // A QTest right-click does not raise a context-menu event, so one is sent separately;
    // closeNextMenu is armed before each step because either one may open the pop-up.
    void rightClickAt(TitleList* list, QPoint at) {
        closeNextMenu();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    list->viewport()->mapToGlobal(at));
        closeNextMenu();
        QApplication::sendEvent(list->viewport(), &menuEvent);
    }

    std::unique_ptr<TestDrive> drive_;
    FakeGate gate_;
};

void MainWindowListPickTest::init() {
    // The clock is fixed on 9 March 2024, the day the tests' reminders fall due.
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2024, 3, 9, 9, 5, 42});
    // Two records of Smith/R1 and one of Jones/R2, so a view filtered to Smith/R1 lists two.
    writeRegister(folder(), {caseRecord("Smith", "R1", "First", "f.doc"),
                             caseRecord("Smith", "R1", "Second", "s.doc"),
                             caseRecord("Jones", "R2", "Third", "t.doc")});
}

void MainWindowListPickTest::cleanup() {
    // The count is read while the drive still exists, and the comparison comes after the reset so
    // a failing test still frees the drive.
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

std::unique_ptr<MainWindow> MainWindowListPickTest::makeForm() {
    auto form = std::make_unique<MainWindow>(gate_, AccessLevel::Unrestricted);
    // A no-op end action, so closing the window does not end the test program.
    form->setEndProgram([] {});
    form->show();
    form->activateWindow();
    // Calls the activation handler itself, so its work has run without waiting for the platform to
    // activate the window.
    form->onActivated();
    return form;
}

void MainWindowListPickTest::focus_loadsNothing_data() {
    QTest::addColumn<QString>("listName");
    QTest::newRow("master list") << "listoffiles1";
    QTest::newRow("filtered list") << "listofopenfiles1";
}

void MainWindowListPickTest::focus_loadsNothing() {
    QFETCH(QString, listName);
    auto form = makeForm();
    // The filtered list shows only once a name and reference are set and the open-records view is
    // chosen.
    if (listName != QLatin1String("listoffiles1")) {
        edit(*form, "Clients_Name_Edit1")->setText("Smith");
        edit(*form, "Clients_Ref_Edit1")->setText("R1");
        control<QAction>(*form, "Openrecords1")->trigger();
    }
    TitleList* shown = control<TitleList>(*form, listName);
    QVERIFY(shown->count() > 0);
    // What the user is typing for a new record.
    edit(*form, "filetitleedit1")->setText("Being typed");

    // Shift+Tab from the boxes, then a right-click on empty space below the
    // entries and the pop-up closed.
    focusFromBoxes(shown);
    // Five pixels above the viewport's bottom is below the last entry, so the click lands on no
    // row.
    rightClickAt(shown, QPoint(20, shown->viewport()->height() - 5));

    QCOMPARE(edit(*form, "filetitleedit1")->text(), "Being typed");
    // −1 means no record was loaded by the focus or the click.
    QCOMPARE(form->currentRecordNumber(), -1);
}

void MainWindowListPickTest::rightClick_keepsShownRecordAndSelection() {
    auto form = makeForm();
    TitleList* master = list(*form, "listoffiles1");
    clickEntry(master, 0);
    QCOMPARE(form->recordBoxes().title, "First");
    edit(*form, "Clients_Ref_Edit1")->setText("edited, not saved");

    // The pop-up acts on the record shown: the click under it moves nothing.
    rightClickAt(master, centreOf(master, 2));
    QCOMPARE(form->recordBoxes().title, "First");
    QCOMPARE(form->recordBoxes().clientRef, "edited, not saved");
    QCOMPARE(form->currentRecordNumber(), 0);
    QCOMPARE(master->selectedRow(), 0);
}

void MainWindowListPickTest::click_onHighlightedEntry_loadsItAgain() {
    auto form = makeForm();
    TitleList* master = list(*form, "listoffiles1");
    clickEntry(master, 1);
    QCOMPARE(form->recordBoxes().title, "Second");

    // Yes answers the confirmation that Clear Screen asks for.
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(control<QPushButton>(*form, "Clear_Screen_Button1"), Qt::LeftButton);
    QCOMPARE(form->recordBoxes().title, "");
    QCOMPARE(master->selectedRow(), 1);  // still highlighted

    // The row is still selected, so a list that loaded only on a change of selection would leave
    // the boxes empty here.
    clickEntry(master, 1);
    QCOMPARE(form->recordBoxes().title, "Second");
    QCOMPARE(form->recordBoxes().fileName, "s.doc");
}

void MainWindowListPickTest::arrowKey_loadsTheNextEntry() {
    auto form = makeForm();
    TitleList* master = list(*form, "listoffiles1");
    clickEntry(master, 0);
    QTest::keyClick(master, Qt::Key_Down);
    QCOMPARE(form->recordBoxes().title, "Second");
    QCOMPARE(form->currentRecordNumber(), 1);
}

// The reminder's description equals a record's title, so picking the reminder loads the record
// "Second".
void MainWindowListPickTest::reminderList_focusLoadsNothing() {
    store::ReminderRecord reminder;
    reminder.description = "Second";
    reminder.author = "anna-maria";
    reminder.due_date = "09/03/2024";
    reminder.due_time = "10:30";
    reminder.due_key = store::dueKeyOf(reminder.due_date);
    store::ReminderFile(folder()).append(reminder);
    auto form = makeForm();
    control<QAction>(*form, "Show_All_Reminders_Popup1")->trigger();
    TitleList* reminders = list(*form, "All_Open_Reminders_ListBox1");
    QCOMPARE(reminders->count(), 1);
    edit(*form, "filetitleedit1")->setText("Being typed");
    focusFromBoxes(reminders);
    rightClickAt(reminders, QPoint(20, reminders->viewport()->height() - 5));
    QCOMPARE(edit(*form, "filetitleedit1")->text(), "Being typed");
    // No row is selected after the focus and the right-click on empty space.
    QCOMPARE(reminders->selectedRow(), -1);

    clickEntry(reminders, 0);
    QCOMPARE(form->recordBoxes().title, "Second");
}

void MainWindowListPickTest::modifyAfterNew_actsOnTheNewRecord() {
    auto form = makeForm();
    clickEntry(list(*form, "listoffiles1"), 0);  // "First" loaded before New
    edit(*form, "filetitleedit1")->setText("Fourth");
    edit(*form, "filenameedit1")->setText("fourth.doc");
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(control<QPushButton>(*form, "New_Record"), Qt::LeftButton);
    // New appended a fourth record, so its zero-based number is 3; Modify must then change record
    // 3, not record 0, which was loaded before New.
    QCOMPARE(store::CaseRegister(folder()).count(), std::size_t{4});
    QCOMPARE(form->currentRecordNumber(), 3);
    QCOMPARE(form->loadedTitle(), "Fourth");

    edit(*form, "Clients_Ref_Edit1")->setText("R7");
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(control<QPushButton>(*form, "Modify_Record"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text,
             "Do You Really Want To Modify This Record !!!!");
    const store::CaseRegister reg(folder());
    const CaseRecord created = reg.readOne(3);
    QCOMPARE(created.title, "Fourth");
    QCOMPARE(created.client_ref, "R7");
    QCOMPARE(reg.readOne(0).title, "First");
    QCOMPARE(reg.readOne(0).client_ref, "R1");
    QCOMPARE(edit(*form, "filetitleedit1")->text(), "Fourth");
}

void MainWindowListPickTest::newInFilteredView_highlightFollowsTheNewRecord_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("highlighted");
    // The new record is open and not modified: the open view lists it and
    // highlights it; the modified view does not list it, and highlights nothing.
    QTest::newRow("open view") << "Openrecords1" << "First"
                               << QStringList{"First", "Fourth", "Second"} << "Fourth";
    QTest::newRow("modified view") << "ModifiedRecords1" << "Second" << QStringList{"Second"}
                                   << "";
}

void MainWindowListPickTest::newInFilteredView_highlightFollowsTheNewRecord() {
    QFETCH(QString, view);
    QFETCH(QString, picked);
    QFETCH(QStringList, listed);
    QFETCH(QString, highlighted);
    CaseRecord modified = caseRecord("Smith", "R1", "Second", "s.doc");
    modified.modified_by = "anna-maria";
    // "Second" carries a modifier's name, which puts it in the modified view and keeps it out of
    // neither view's filter by client.
    writeRegister(folder(), {caseRecord("Smith", "R1", "First", "f.doc"), modified,
                             caseRecord("Jones", "R2", "Third", "t.doc")});
    auto form = makeForm();
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    control<QAction>(*form, view)->trigger();
    TitleList* shown = nullptr;
    // The view just triggered is the one visible list; if more than one were visible, the last
    // found would be used.
    for (TitleList* each : form->findChildren<TitleList*>()) {
        if (each->isVisible())
            shown = each;
    }
    QVERIFY(shown != nullptr);
    clickEntry(shown, shown->titles().indexOf(picked));
    QCOMPARE(shown->selectedTitle(), picked);

    edit(*form, "filetitleedit1")->setText("Fourth");
    edit(*form, "filenameedit1")->setText("fourth.doc");
    drive_->prompts.answer(Answer::Yes);
    QTest::mouseClick(control<QPushButton>(*form, "New_Record"), Qt::LeftButton);
    QCOMPARE(form->recordBoxes().title, "Fourth");
    QCOMPARE(shown->titles(), listed);
    QCOMPARE(shown->selectedTitle(), highlighted);
}

void MainWindowListPickTest::reminderOfAPurgedRecord_canBeClosedOrDeleted_data() {
    QTest::addColumn<int>("answer");
    // The answer is stored as an int and cast back in the test.
    QTest::addColumn<QStringList>("statusesAfter");  // of the reminders of "Gone"
    // Yes marks the orphaned reminder CLOSED, No removes it from the file, and Cancel leaves its
    // empty status unchanged.
    QTest::newRow("Yes closes it") << int(Answer::Yes) << QStringList{"CLOSED"};
    QTest::newRow("No deletes it") << int(Answer::No) << QStringList{};
    QTest::newRow("Cancel leaves it") << int(Answer::Cancel) << QStringList{""};
}

void MainWindowListPickTest::reminderOfAPurgedRecord_canBeClosedOrDeleted() {
    QFETCH(int, answer);
    QFETCH(QStringList, statusesAfter);
    const auto reminderOf = [](const std::string& title) {
        store::ReminderRecord reminder;
        reminder.description = title;
        reminder.author = "anna-maria";
        reminder.due_date = "09/03/2024";
        reminder.due_time = "10:30";
        reminder.due_key = store::dueKeyOf(reminder.due_date);
        return reminder;
    };
    // "Gone" was purged from the register; its reminder stayed behind.
    const store::ReminderFile file(folder());
    file.append(reminderOf("Second"));
    file.append(reminderOf("Gone"));
    auto form = makeForm();
    control<QAction>(*form, "Show_All_Reminders_Popup1")->trigger();
    TitleList* reminders = list(*form, "All_Open_Reminders_ListBox1");
    QCOMPARE(reminders->titles(), (QStringList{"Second", "Gone"}));

    drive_->prompts.answer(static_cast<Answer>(answer));
    // Row 1 is "Gone", whose record no longer exists; the click asks with Yes/No/Cancel and loads
    // nothing.
    clickEntry(reminders, 1);
    const richtext::Message& said = drive_->prompts.messages().back();
    QCOMPARE(said.text, recordGoneMessage("Gone"));
    QCOMPARE(said.buttons, richtext::Buttons::YesNoCancel);
    QCOMPARE(form->recordBoxes().title, "");
    QCOMPARE(reminders->selectedRow(), -1);

    QStringList statuses;
    for (const store::ReminderRecord& each : file.readAll()) {
        if (each.description == "Gone")
            statuses << QString::fromStdString(each.status);
    }
    QCOMPARE(statuses, statusesAfter);
    // The list keeps "Gone" only when it was left open, that is, after Cancel.
    QCOMPARE(reminders->titles().contains("Gone"), statusesAfter == QStringList{""});
    // The other reminder stays first in the file, whatever was done to "Gone".
    QCOMPARE(file.readAll().front().description, "Second");
}

int main(int argc, char** argv) {
    // The application type is built here instead of by QTEST_MAIN, so the program's own
    // application object is in place for every test.
    vantor::richtext::VantorApplication app(argc, argv);
    MainWindowListPickTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowListPickTest.moc"
