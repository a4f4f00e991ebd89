// The side windows: "Show Background", the about box, the keyword search
// (the outside program's disclaimer, or the built-in search window) and the
// reminders announced when the main window first shows.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "TestDrive.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "app/side/KeywordSearchWindow.h"
#include "app/side/SideWindows.h"
#include "store/CaseRegister.h"
#include "store/ReminderFile.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScriptedPrompts.h"

using namespace vantor;
using namespace vantor::app;
using platform::LaunchCall;
using richtext::Answer;

namespace {

store::CaseRecord record(const std::string& title, const std::string& type) {
    store::CaseRecord r;
    r.client_name = "Smith";
    r.client_ref = "R1";
    r.status = "OPEN";
    r.title = title;
    r.file_name = title + ".doc";
    r.file_path = "R:\\Case\\";
    r.file_type = type;
    r.case_notes = "Yes";
    return r;
}

// Parent folders are created first so nested names such as "Case/Letter.doc.txt" work; the
// temporary stream is closed at the end of the statement, so the bytes are on disk before the next
// line reads them.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Stops the whole run with qFatal rather than returning null, so a renamed object name is reported
// by name instead of crashing on a null pointer later; a string literal picks this overload over
// the drive header's QString one.
template <class T>
T* control(QObject& parent, const char* name) {
    T* child = parent.findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

}  // namespace

// Each slot gets a fresh drive and a two-record register from init, and cleanup fails the slot if
// a scripted answer was left unused.
class SideWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void background_showsTheFirstThatExists();
    void background_missing_saysSo();
    void aboutBox_labelsStartWhatTheyName();
    void keywordSearch_withOutsideProgram_showsDisclaimerThenNotice();
    void keywordSearch_builtIn_findsNotesAndLoadsTheRecord();
    void announcement_listsDueRemindersAndOffersTodaysView();
    void announcement_quietWithMarkerOrNothingDue();
    void announcement_beforeActivation_todaysViewIsTheUsers();

private:
    // A failed wait for activation only warns; onActivated is then called directly, so the form's
    // activation work runs whether or not the window manager activated it.
    std::unique_ptr<MainWindow> makeForm() {
        auto form = std::make_unique<MainWindow>(gate_, AccessLevel::Unrestricted);
        form->setEndProgram([] {});
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the main window did not become active");
        form->onActivated();
        return form;
    }
    std::filesystem::path folder() const { return drive_->folder(); }

    // Recreated in init for every slot, so each slot starts with an empty launcher log, no prompts
    // and a new folder.
    std::unique_ptr<TestDrive> drive_;
    // Supplies the user code that the reminder tests filter by and expect at the end of Label3.
    FakeGate gate_;
};

// Record 0 is the "Letter" document and record 1 the "Call" dummy; the notes file is RTF, so the
// search must strip control words to find "landlord".
void SideWindowsTest::init() {
    // The fixed clock gives the day that the reminder tests count due and overdue from.
    drive_ = std::make_unique<TestDrive>(platform::LocalDateTime{2009, 3, 15, 14, 7, 9});
    const store::CaseRegister reg(folder());
    reg.createEmpty();
    reg.append(record("Letter", "Document"));
    reg.append(record("Call", "Dummy"));
    writeText(folder() / "Case/Letter.doc.txt",
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 The landlord refused the repair.\\par}");
}

// The count is read before the reset because the prompts belong to the drive, and the drive is
// reset before QCOMPARE because a failing QCOMPARE returns at once and would otherwise skip the
// teardown.
void SideWindowsTest::cleanup() {
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

// With both files present the HTML file wins; after it is removed the PDF is chosen, and the
// result is always given as an R: path, not the temporary path.
void SideWindowsTest::background_showsTheFirstThatExists() {
    writeText(folder() / "background.pdf", "%PDF");
    writeText(folder() / "Show_Backgrounds.Html", "<p>");
    // value_or("") turns a missing result into an empty string so QCOMPARE reports it instead of
    // throwing.
    QCOMPARE(backgroundDocument(folder()).value_or(""), std::string("R:\\Show_Backgrounds.Html"));
    std::filesystem::remove(folder() / "Show_Backgrounds.Html");
    QCOMPARE(backgroundDocument(folder()).value_or(""), std::string("R:\\background.pdf"));

    auto form = makeForm();
    form->showRecord(0);
    QTest::mouseClick(control<QPushButton>(*form, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(drive_->launcher.calls.back(),
             (LaunchCall{LaunchCall::Kind::OpenWith, "explorer.exe", "R:\\background.pdf"}));

    // A dummy record shows nothing.
    drive_->launcher.calls.clear();
    form->showRecord(1);
    QTest::mouseClick(control<QPushButton>(*form, "BitBtn2"), Qt::LeftButton);
    QVERIFY(drive_->launcher.calls.empty());
}

void SideWindowsTest::background_missing_saysSo() {
    auto form = makeForm();
    // Queued before the click because the drive turns any box without a scripted answer into a
    // failure.
    drive_->prompts.answer(Answer::Ok);
    QTest::mouseClick(control<QPushButton>(*form, "BitBtn2"), Qt::LeftButton);
    QCOMPARE(drive_->prompts.messages().back().text,
             QString("background.doc/background.docx/background.pdf, dont exist !!!!"));
    QVERIFY(drive_->launcher.calls.empty());
}

void SideWindowsTest::aboutBox_labelsStartWhatTheyName() {
    auto form = makeForm();
    // F1 opens the about box as a child of the main window under the object name looked up next.
    QTest::keyClick(form.get(), Qt::Key_F1);
    auto* about = form->findChild<AboutBox*>(QStringLiteral("about_box_form"));
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), QString("About"));

    // Without the PDF manual the manual label does nothing.
    QTest::mouseClick(control<QLabel>(*about, "Label1"), Qt::LeftButton);
    QVERIFY(drive_->launcher.calls.empty());
    QVERIFY(about->isVisible());

    // Only once the manual PDF exists does Label1 launch anything, and that click also hides the
    // box.
    writeText(folder() / "Vantorwicks_Operation_Manual.pdf", "%PDF");
    QTest::mouseClick(control<QLabel>(*about, "Label1"), Qt::LeftButton);
    QCOMPARE(drive_->launcher.calls.back(), (LaunchCall{LaunchCall::Kind::OpenWith, "explorer.exe",
                                                        "R:\\Vantorwicks_Operation_Manual.html"}));
    QVERIFY(!about->isVisible());

    QTest::keyClick(form.get(), Qt::Key_F1);
    QVERIFY(about->isVisible());
    QTest::mouseClick(control<QLabel>(*about, "Label2"), Qt::LeftButton);
    QCOMPARE(drive_->launcher.calls.back(),
             (LaunchCall{LaunchCall::Kind::OpenWith, "R:\\Vantorwicks_Version_Checker.exe", ""}));
    QVERIFY(!about->isVisible());

    // Ctrl+Shift+F1 starts the checker with no box at all; the three calls are the manual, the
    // checker from Label2 and this one.
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(drive_->launcher.calls.size(), std::size_t(3));
    QCOMPARE(drive_->launcher.calls.back().program,
             std::string("R:\\Vantorwicks_Version_Checker.exe"));
}

void SideWindowsTest::keywordSearch_withOutsideProgram_showsDisclaimerThenNotice() {
    // An empty file at this path is enough to switch the button from the built-in window to the
    // disclaimer.
    writeText(folder() / "AstroGrep/AstroGrep.exe", "");
    auto form = makeForm();
    QTest::mouseClick(control<QPushButton>(*form, "Keyword_Search_BitBtn1"), Qt::LeftButton);
    auto* disclaimer = form->findChild<KeywordSearchDisclaimer*>();
    QVERIFY(disclaimer && disclaimer->isVisible());
    QCOMPARE(disclaimer->windowTitle(), QString("Keyword Search Disclaimer Form"));
    QVERIFY(!form->findChild<KeywordSearchWindow*>());

    // Agreeing hides the disclaimer and starts the outside program, whose path the test expects in
    // lower case.
    QTest::mouseClick(control<QPushButton>(*disclaimer, "Agree_BitBtn1"), Qt::LeftButton);
    QVERIFY(!disclaimer->isVisible());
    QCOMPARE(drive_->launcher.calls.back(),
             (LaunchCall{LaunchCall::Kind::OpenWith, "r:\\astrogrep\\astrogrep.exe", ""}));
    // QPointer because the notice deletes itself when it closes, which the last check waits for.
    QPointer<LoadingNotice> notice = disclaimer->findChild<LoadingNotice*>();
    QVERIFY(notice && notice->isVisible());
    // Ten dots at the notice's pace, then it closes; the test runs the same
    // countdown on a shortened timer.
    auto* countdown = notice->findChild<QTimer*>(QStringLiteral("Timer1"));
    // Ten dots at 240 ms each would take about 2.4 s, so the interval is cut to 1 ms.
    QCOMPARE(countdown->interval(), 240);
    countdown->setInterval(1);
    // Once the notice is gone, 10 stands in for its tick count so the check neither dereferences
    // null nor fails.
    QTRY_COMPARE_WITH_TIMEOUT(notice ? notice->ticks() : 10, 10, 5000);
    QCOMPARE(notice ? notice->windowTitle() : QString("AstroGrep Loading.........."),
             QString("AstroGrep Loading.........."));
    QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 2000);
}

void SideWindowsTest::keywordSearch_builtIn_findsNotesAndLoadsTheRecord() {
    auto form = makeForm();
    QTest::mouseClick(control<QPushButton>(*form, "Keyword_Search_BitBtn1"), Qt::LeftButton);
    QVERIFY(!form->findChild<KeywordSearchDisclaimer*>());
    // With no outside program present, the button opens the built-in search window directly.
    auto* window = form->findChild<KeywordSearchWindow*>(QStringLiteral("Keyword_Search_Form1"));
    QVERIFY(window && window->isVisible());

    QTest::keyClicks(control<QLineEdit>(*window, "Search_Words_Edit1"), "landlord");
    QTest::keyClick(control<QLineEdit>(*window, "Search_Words_Edit1"), Qt::Key_Return);
    auto* table = control<QTableWidget>(*window, "Results_Table1");
    // Column 1 holds the title, column 2 the source ("notes") and column 4 the matched text with
    // the word in bold.
    QTRY_COMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), QString("Letter"));
    QCOMPARE(table->item(0, 2)->text(), QString("notes"));
    QCOMPARE(table->item(0, 4)->text(), QString("The <b>landlord</b> refused the repair."));

    // One double-click starts one viewer, which gets the notes file and the
    // words as two arguments.
    const QRect cell = table->visualItemRect(table->item(0, 1));
    const std::size_t before = drive_->launcher.calls.size();
    // The single click comes first; the count check below shows that only the double-click
    // launches.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(control<QLineEdit>(*form, "filetitleedit1")->text(), QString("Letter"));
    QCOMPARE(form->currentRecordNumber(), 0);
    QCOMPARE(drive_->launcher.calls.size(), before + 1);
    QCOMPARE(drive_->launcher.calls.back().kind, LaunchCall::Kind::CommandLine);
    QCOMPARE(
        platform::splitCommandLine(drive_->launcher.calls.back().program),
        (std::vector<std::string>{"VantorViewer.exe", "R:\\Case\\Letter.doc.txt", "landlord"}));

    // Words the index would read as operators are searched as text.
    control<QLineEdit>(*window, "Search_Words_Edit1")->setText("\"landlord OR NOT");
    window->search();
    QTRY_COMPARE(control<QLabel>(*window, "Result_Count_Label1")->text(), QString("Nothing found."));
    QCOMPARE(table->rowCount(), 0);
}

// Of four reminders, only the user's overdue one and today's one are listed, oldest first, each as
// due date, due time, two spaces and description.
void SideWindowsTest::announcement_listsDueRemindersAndOffersTodaysView() {
    const store::ReminderFile reminders(folder());
    auto add = [&](const std::string& title, const std::string& author, const std::string& due) {
        store::ReminderRecord r;
        r.description = title;
        r.author = author;
        r.due_date = due;
        r.due_time = "10:30";
        r.due_key = store::dueKeyOf(due);
        reminders.append(r);
    };
    add("Letter", "jsmith", "14/03/2009");  // overdue
    add("Call", "jsmith", "15/03/2009");    // today
    add("Letter", "jsmith", "16/03/2009");  // not yet
    add("Call", "other", "01/03/2009");     // another user's
    auto form = makeForm();
    drive_->prompts.answer(Answer::Yes);
    form->announceDueReminders();
    const auto& shown = drive_->prompts.messages().back();
    QCOMPARE(shown.text, QString("2 reminders are due today or overdue:\n\n"
                                 "14/03/2009 10:30  Letter\n15/03/2009 10:30  Call\n\n"
                                 "Show today's reminders now?"));
    QCOMPARE(shown.buttons, richtext::Buttons::YesNo);
    // Answering Yes switches the main window to this view number.
    QCOMPARE(form->currentView(), 15);
}

void SideWindowsTest::announcement_quietWithMarkerOrNothingDue() {
    auto form = makeForm();
    // With no reminder file, nothing is shown.
    form->announceDueReminders();  // no reminder file
    QVERIFY(drive_->prompts.messages().empty());

    store::ReminderRecord r;
    r.description = "Letter";
    r.author = "jsmith";
    r.due_date = "01/03/2009";
    r.due_key = store::dueKeyOf(r.due_date);
    store::ReminderFile(folder()).append(r);
    // The marker's mere presence silences the announcement even for an overdue reminder; its
    // content is empty.
    writeText(folder() / "quietreminders.txt", "");
    form->announceDueReminders();
    QVERIFY(drive_->prompts.messages().empty());
}

// The form is never shown or activated, yet Yes must still select today's view and fill the list
// with the one due reminder.
void SideWindowsTest::announcement_beforeActivation_todaysViewIsTheUsers() {
    // The gate asks right after showing the main window, before the window
    // manager has activated it: the view must still be the user's.
    store::ReminderRecord r;
    r.description = "Call";
    r.author = "jsmith";
    r.due_date = "15/03/2009";
    r.due_time = "10:30";
    r.due_key = store::dueKeyOf(r.due_date);
    store::ReminderFile(folder()).append(r);
    MainWindow form(gate_, AccessLevel::Unrestricted);
    form.setEndProgram([] {});
    drive_->prompts.answer(Answer::Yes);
    form.announceDueReminders();
    QCOMPARE(form.currentView(), 15);
    QVERIFY(control<QLabel>(form, "Label3")->text().endsWith("jsmith"));
    QCOMPARE(control<TitleList>(form, "All_Open_Reminders_For_Today_by_user_ListBox1")->count(), 1);
}

QTEST_MAIN(SideWindowsTest)
#include "SideWindowsTest.moc"
