// The main record window driven as the user drives it: start-up and
// activation, the lists and views, the record commands and the notes panel.
// Every box is answered through the scripted prompt service; files written
// are checked byte for byte through the store.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "TestDrive.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "store/CaseRegister.h"
#include "store/Layout.h"
#include "store/ReminderFile.h"
#include "store/Text.h"
#include "store/WorkingFiles.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScriptedPrompts.h"

using namespace vantor;
using namespace vantor::app;
using richtext::Answer;
using store::CaseRecord;

// init and cleanup run around every slot, so each test gets a fresh drive, fresh prompts and a
// fresh gate. Every box a test expects must be answered in advance on the scripted prompts.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startup_withoutRegister_reportsNotInstalled();
    void startup_listsEveryTitleInFileOrder();
    void startup_largeRegister_showsFirstAndFillsTheListAsTheTitlesArrive();
    void startup_largeRegister_aLaterReadIsNotOverwrittenByTheFirst();
    void startup_headersClockAndListGeometry();
    void startup_keywordSearchIsAlwaysThere();
    void stampRows_textReadsOnItsBackground();
    void startup_unreadableRegister_reportedAndWindowOpens();
    void startup_controlsByAccessLevel_data();
    void startup_controlsByAccessLevel();
    void startup_editorChoiceAndCaption();
    void activation_beepSettingStampNameAndCaptions();
    void minimise_captionNamesClientOrAdmin();
    void exit_asksOnlyWhenNotesModified();

    void loadRecord_fillsBoxesStampsAndNotes();
    void loadRecord_notesChoiceNo_leavesNotesEmpty();
    void loadRecord_closedRecord_locksBelowAdministrator();
    void loadRecord_titleGoneFromRegister_reportsAndKeepsBoxes();
    void openDocument_browserUnlessDummy();

    void filteredViews_refuseWithoutClientAndRef();
    void filteredViews_listOneClientSortedIgnoringCase();
    void filteredViews_byViewsMatchStampNameExactly();

    void newRecord_appendsRecordAndHiddenRtfNotes();
    void newRecord_refusals_data();
    void newRecord_refusals();
    void modify_titleChangeRefusedForUser();
    void modify_administratorRenamesEverywhere();
    void modify_deletedRecordAsksTwiceAndKeepsDeletion();
    void modify_logAmendmentsMarker_callsReasonDialog();
    void delete_stampsAndRefusesTwice();
    void closeAndReopen_writeStampsAndRefreshShownView();
    void close_alreadyClosed_refused();
    void clearScreen_emptiesEverythingAfterYes();
    void unstorableCharacter_toldAndNothingWritten();

    void attach_fillsBoxesAndRefusesOverlongPath();
    void lengthWarning_beepsOnlyWhenOnAndOverSeventy();
    void beepSwitch_writesBleepFile();
    void openFileLocation_fromList();

    void notes_menuEntries();
    void menus_entriesInOrderWithNamesCaptionsAndKeys();
    void notes_findRunsDownwardAndSaysWhenDone();
    void notes_fontWithoutSelection_changesWhatIsTypedNext();
    void notes_removeFormat_recoloursTheSelection();
    void notes_clear_asksEmptiesAndRestoresTyping();
    void boxes_showAndStoreWindows1252Text();

private:
    // Builds, shows and activates a window at the given level. Activation is what reads the
    // settings and the stamp name.
    std::unique_ptr<MainWindow> makeForm(AccessLevel level = AccessLevel::Unrestricted);
    std::filesystem::path folder() const { return drive_->path().toStdString(); }
    // Made anew on every call, so each read sees the register file as it is at that moment.
    store::CaseRegister reg() const { return store::CaseRegister(folder()); }
    void writeRegister(const std::vector<CaseRecord>& records);
    std::string expectedRegister(const std::vector<CaseRecord>& records) const;
    // Looks a child up by its object name through control<T>. The other lookups below are this
    // with a fixed type.
    template <class T>
    T* find(MainWindow& form, const char* name) {
        return control<T>(form, QLatin1String(name));
    }
    QLineEdit* edit(MainWindow& form, const char* name) { return find<QLineEdit>(form, name); }
    QPushButton* button(MainWindow& form, const char* name) {
        return find<QPushButton>(form, name);
    }
    TitleList* list(MainWindow& form, const char* name) { return find<TitleList>(form, name); }
    // Clicks an entry of a list as the user does.
    void clickEntry(TitleList* list, int row);
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Runs a named action directly, the same path a menu click or shortcut takes.
    void trigger(MainWindow& form, const char* action);
    void chooseStatus(MainWindow& form, const QString& status);
    std::vector<QString> messageTexts() const;
    QMenu* notesMenu(MainWindow& form);
    QAction* menuEntry(QMenu& menu, const QString& caption);

    // Recreated in init for every test, so files written by one test never reach another.
    std::unique_ptr<vantor::app::TestDrive> drive_;
    FakeGate gate_;
};

// Gives the drive a fixed local time. The clock label and every created, modified, deleted and
// closed stamp expected below follow from it, with minutes kept and seconds dropped.
void MainWindowTest::init() {
    drive_ =
        std::make_unique<vantor::app::TestDrive>(platform::LocalDateTime{2024, 3, 9, 9, 5, 42});
    // Reset for each test, because some tests change the gate's title or code.
    gate_ = FakeGate{};
    gate_.code = "anna-maria-k";  // 12 characters: the stamp keeps 10
}

// Counted before the drive is released, then compared. Any answer queued but never consumed fails
// the test, so each test queues exactly the answers its prompts take. The reset comes first so the
// drive is released even when the compare fails.
void MainWindowTest::cleanup() {
    const int unused = drive_->prompts.unusedAnswers();
    drive_.reset();
    QCOMPARE(unused, 0);
}

std::unique_ptr<MainWindow> MainWindowTest::makeForm(AccessLevel level) {
    auto form = std::make_unique<MainWindow>(gate_, level);
    // A no-op end action, so Exit or closing the window leaves the test process running. The exit
    // test swaps in a counter instead.
    form->setEndProgram([] {});
    form->show();
    // Called by hand, as the platform would on activation. Tests that change a setting or the
    // gate's code call it again to make the window re-read.
    form->onActivated();
    return form;
}

void MainWindowTest::writeRegister(const std::vector<CaseRecord>& records) {
    app::writeRegister(folder(), records);
}

// The expected file content is each record's encoded bytes, in order, with nothing between them.
// Tests compare this with the register file byte for byte.
std::string MainWindowTest::expectedRegister(const std::vector<CaseRecord>& records) const {
    std::string bytes;
    for (const CaseRecord& record : records) {
        bytes += store::encodeRecord(record);
    }
    return bytes;
}

// Scrolls first so the entry's rectangle lies inside the viewport. A click outside it would not
// reach the entry.
void MainWindowTest::clickEntry(TitleList* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

void MainWindowTest::trigger(MainWindow& form, const char* action) {
    find<QAction>(form, action)->trigger();
}

void MainWindowTest::chooseStatus(MainWindow& form, const QString& status) {
    auto* combo = find<QComboBox>(form, "Open_Closed_comboBox1");
    // findText returns -1 for a text not in the list, which clears the choice. The status handler
    // runs inside runReportingErrors so an error it raises is reported rather than escaping the
    // test.
    richtext::runReportingErrors([&] { combo->setCurrentIndex(combo->findText(status)); });
}

std::vector<QString> MainWindowTest::messageTexts() const {
    std::vector<QString> texts;
    for (const richtext::Message& m : drive_->prompts.messages()) {
        texts.push_back(m.text);
    }
    return texts;
}

// --- start-up and window commands -----------------------------------------

void MainWindowTest::startup_withoutRegister_reportsNotInstalled() {
    // Queues the Ok for the single "not installed" box.
    drive_->prompts.answer(Answer::Ok);
    auto form = makeForm();
    QCOMPARE(messageTexts(), std::vector<QString>{"Database Not Installed !!!!"});
    QCOMPARE(list(*form, "listoffiles1")->count(), 0);
    // Starting without a register reports it and does not create one.
    QVERIFY(!reg().exists());
}

void MainWindowTest::startup_listsEveryTitleInFileOrder() {
    // Deleted and closed records stay in the master list, in file order, not sorted.
    CaseRecord deleted = caseRecord("Smith", "R1", "zeta", "z.doc");
    deleted.deleted_by = "bob";
    CaseRecord closed = caseRecord("Jones", "R2", "Alpha", "a.doc");
    closed.status = "CLOSED";
    writeRegister({deleted, closed, caseRecord("Smith", "R1", "mid", "m.doc")});
    auto form = makeForm();
    QCOMPARE(form->masterTitles(), (QStringList{"zeta", "Alpha", "mid"}));
    QVERIFY(list(*form, "listoffiles1")->isVisible());
    // None of these filtered or reminder lists may be visible. One that has not been created yet
    // counts as hidden.
    for (const char* hidden :
         {"listofopenfiles1", "listofdeletedbyfiles1", "All_Open_Reminders_ListBox1",
          "All_Open_Reminders_For_Today_by_user_ListBox1"}) {
        // A list is made when its view is first shown.
        const auto* other = form->findChild<TitleList*>(QLatin1String(hidden));
        QVERIFY2(other == nullptr || !other->isVisible(), hidden);
    }
    QVERIFY(find<QAction>(*form, "AllRecords1")->isChecked());
    QVERIFY(!find<QAction>(*form, "Openrecords1")->isChecked());
    // The all-records view is current after start.
    QCOMPARE(form->currentView(), 4);
}

// Every register counts as large while it lives: the window does not wait
// for the titles at start.
class TitlesArriveAfterShowing {
public:
    // A threshold of 1 makes any register with a record count as large for as long as this object
    // lives.
    TitlesArriveAfterShowing() { MainWindow::fillMasterListOnArrivalFrom = 1; }
    ~TitlesArriveAfterShowing() { MainWindow::fillMasterListOnArrivalFrom = before_; }

private:
    // The member initialiser runs before the constructor body, so this captures the threshold
    // before the body overwrites it. The destructor puts it back.
    std::size_t before_ = MainWindow::fillMasterListOnArrivalFrom;
};

void MainWindowTest::startup_largeRegister_showsFirstAndFillsTheListAsTheTitlesArrive() {
    writeRegister({caseRecord("Smith", "R1", "zeta", "z.doc"),
                   caseRecord("Jones", "R2", "Alpha", "a.doc"),
                   caseRecord("Smith", "R1", "mid", "m.doc")});
    const TitlesArriveAfterShowing large;
    auto form = makeForm();
    auto* master = list(*form, "listoffiles1");
    QVERIFY(form->isVisible());
    // Right after showing, the list is still empty. QTRY_COMPARE then runs the event loop until
    // the three titles arrive or its timeout passes.
    QCOMPARE(master->count(), 0);
    QTRY_COMPARE(master->count(), 3);
    QCOMPARE(form->masterTitles(), (QStringList{"zeta", "Alpha", "mid"}));

    // A command that needs the list before they arrive waits for them.
    auto second = makeForm();
    QCOMPARE(list(*second, "listoffiles1")->count(), 0);
    QCOMPARE(second->masterTitles(), (QStringList{"zeta", "Alpha", "mid"}));
    second->showRecord(1);
    QCOMPARE(second->recordBoxes().title, "Alpha");
    // Waiting for the titles raises no box.
    QVERIFY(drive_->prompts.messages().empty());
}

void MainWindowTest::startup_largeRegister_aLaterReadIsNotOverwrittenByTheFirst() {
    writeRegister({caseRecord("Smith", "R1", "zeta", "z.doc")});
    const TitlesArriveAfterShowing large;
    auto form = makeForm();
    // Appended after the first read started. The All Records command reads the register again and
    // must see "added".
    reg().append(caseRecord("Smith", "R1", "added", "n.doc"));
    trigger(*form, "AllRecords1");
    QCOMPARE(form->masterTitles(), (QStringList{"zeta", "added"}));
    // The first read's news arrives after the second read.
    QTest::qWait(50);
    QCOMPARE(form->masterTitles(), (QStringList{"zeta", "added"}));
}

void MainWindowTest::startup_headersClockAndListGeometry() {
    writeRegister({caseRecord("Smith", "R1", "mid", "m.doc")});
    auto form = makeForm();
    auto* master = list(*form, "listoffiles1");
    // The horizontal range comes from the list's fixed extent minus the visible width, not from
    // the titles' own widths.
    QCOMPARE(master->horizontalScrollBar()->maximum(),
             TitleList::kHorizontalExtent - master->viewport()->width());
    QCOMPARE(find<QLabel>(*form, "Label3")->text(), "List all (Open and Closed) Records !!!!");
    QCOMPARE(find<QLabel>(*form, "Label3")->x(), 744);
    auto* label7 = find<QLabel>(*form, "Label7");
    QCOMPARE(label7->text(), "Displaying all records in creation order !!!!");
    // Centred in a 577-pixel band that starts at 616. A label 301 pixels wide, for example, sits
    // at 616 + 138 = 754.
    QCOMPARE(label7->x(), 616 + (577 - label7->width()) / 2);
    // The clock shows the drive's fixed time as day/month/year with seconds.
    QCOMPARE(find<QLabel>(*form, "Date_Display_Label1")->text(), "Date/Time: 09/03/2024, 09:05:42");
}

void MainWindowTest::startup_keywordSearchIsAlwaysThere() {
    // Without the outside search program the built-in search stands in.
    writeRegister({});
    // With an empty register and no outside search program set, the keyword search button is still
    // enabled.
    QVERIFY(button(*makeForm(), "Keyword_Search_BitBtn1")->isEnabled());
}

void MainWindowTest::stampRows_textReadsOnItsBackground() {
    writeRegister({});
    auto form = makeForm();
    // The relative-luminance formula of the WCAG contrast rules, applied to each colour channel.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    for (const char* name : {"record_created_by_name", "record_modified_by_name",
                             "record_deleted_by_name", "Record_Closed_by_Name_Edit1"}) {
        QLineEdit* box = edit(*form, name);
        box->setText("WWWWWWWW");
        const QImage image = box->grab().toImage();
        // The background is sampled five pixels in from the right edge at mid-height, away from
        // the short text.
        const double background =
            luminance(image.pixelColor(image.width() - 5, image.height() / 2));
        // The strongest contrast any drawn pixel of the text makes.
        double best = 1;
        // Scans the left half inside a four-pixel margin, where the text is drawn. The ratio is
        // (lighter + 0.05) / (darker + 0.05): black on white gives 1.05 / 0.05 = 21.
        for (int y = 4; y < image.height() - 4; ++y) {
            for (int x = 4; x < image.width() / 2; ++x) {
                const double ink = luminance(image.pixelColor(x, y));
                best = std::max(
                    best, (std::max(ink, background) + 0.05) / (std::min(ink, background) + 0.05));
            }
        }
        // 3.0 is the least contrast accepted for any of the four stamp boxes.
        QVERIFY2(best >= 3.0, name);
    }
    // The closed row keeps its white text.
    QVERIFY(edit(*form, "Record_Closed_by_Name_Edit1")->styleSheet().contains("color: white"));
}

void MainWindowTest::startup_unreadableRegister_reportedAndWindowOpens() {
    // A directory under the register's file name makes the read fail without the file being
    // absent.
    std::filesystem::create_directory(folder() / "vantorwick.dat");  // cannot be read as a file
    drive_->prompts.answer(Answer::Ok);
    auto form = makeForm();
    QCOMPARE(drive_->prompts.messages().size(), std::size_t{1});
    // The single box names the register file, and the window still opens with an empty list.
    QVERIFY(drive_->prompts.messages()[0].text.contains("vantorwick.dat"));
    QVERIFY(form->isVisible());
    QCOMPARE(form->masterTitles(), QStringList{});
}

// Editing means New, Modify, Delete, Attach, Clear and the status list. Editor means the
// text-editor button.
void MainWindowTest::startup_controlsByAccessLevel_data() {
    QTest::addColumn<AccessLevel>("level");
    QTest::addColumn<bool>("editCfg");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("editor");
    QTest::newRow("no argument, edit.cfg") << AccessLevel::Unrestricted << true << true << true;
    QTest::newRow("no argument, no edit.cfg")
        << AccessLevel::Unrestricted << false << true << false;
    QTest::newRow("restricted") << AccessLevel::RestrictedA << true << false << false;
    QTest::newRow("administrator") << AccessLevel::Administrator << true << false << false;
    QTest::newRow("other argument") << AccessLevel::Other << true << false << false;
}

void MainWindowTest::startup_controlsByAccessLevel() {
    QFETCH(AccessLevel, level);
    QFETCH(bool, editCfg);
    QFETCH(bool, editing);
    QFETCH(bool, editor);
    writeRegister({});
    if (editCfg) {
        // The editor setting file decides whether the editor button starts enabled at Unrestricted
        // level.
        store::writeSetting(folder(), store::kEditCfg, "VantorEdit.exe");
    }
    auto form = makeForm(level);
    for (const char* name :
         {"New_Record", "Modify_Record", "Delete_Record", "attach_file", "Clear_Screen_Button1"}) {
        QVERIFY2(button(*form, name)->isEnabled() == editing, name);
    }
    QCOMPARE(find<QComboBox>(*form, "Open_Closed_comboBox1")->isEnabled(), editing);
    // The editor button is enabled only at Unrestricted level with edit.cfg. It stays visible in
    // every case.
    QCOMPARE(button(*form, "EditWord1")->isEnabled(), editor);
    QVERIFY(button(*form, "EditWord1")->isVisible());
}

void MainWindowTest::startup_editorChoiceAndCaption() {
    writeRegister({});
    std::ofstream(folder() / "Amendment.csv") << "x";
    struct Case {
        const char* line;
        const char* caption;
        const char* checked;
    };
    // Each setting line gives a caption and one checked menu entry. The lower-case "wordpad.exe"
    // matches none, so it gets the generic caption and no check.
    for (const Case& c :
         {Case{"VantorEdit.exe", "VantorEdit", "VantorEdit1"},
          Case{"WordPad.exe", "MS WordPad", "WordPad1"}, Case{"WinWord.exe", "MS Word", "MSWord1"},
          Case{"wordpad.exe", "Edit Using Text Editor", nullptr}}) {
        store::writeSetting(folder(), store::kEditCfg, c.line);
        auto form = makeForm();
        QCOMPARE(button(*form, "EditWord1")->text(), QString(c.caption));
        for (const char* entry : {"VantorEdit1", "WordPad1", "MSWord1"}) {
            QCOMPARE(find<QAction>(*form, entry)->isChecked(),
                     c.checked != nullptr && QString(entry) == c.checked);
        }
        // The setting line comes back exactly as written, whatever caption it produced.
        QCOMPARE(form->editorChoice(), QString(c.line));
    }
    // A 20-character gate title. The caption is the fixed prefix, the title, 65 spaces, then the
    // press-a-key text.
    gate_.title = QString(20, QLatin1Char('T'));
    auto form = makeForm();
    QVERIFY(form->windowTitle().startsWith("Vantorwick v1.3r9 - " + gate_.title + QString(65, ' ') +
                                           "**** Please press"));
}

void MainWindowTest::activation_beepSettingStampNameAndCaptions() {
    writeRegister({});
    const auto bleep = folder() / "Bleep";
    {
        auto form = makeForm();
        // A missing setting is created as "False".
        QCOMPARE(fileBytes(bleep), "False\r\n");
        QVERIFY(!find<QCheckBox>(*form, "CheckBox1")->isChecked());
        QCOMPARE(form->stampName(), "anna-maria");
        QCOMPARE(find<QAction>(*form, "OpenRecordsby1")->text(), "Open Records by anna-maria");
        QCOMPARE(find<QAction>(*form, "Show_All_Todays_Reminders_For")->text(),
                 "Show All Todays Reminders For: anna-maria");
        // The user name is taken from the system, so the test only checks that it is not empty.
        QCOMPARE(form->windowsUserName().isEmpty(), false);
        QCOMPARE(form->workingFolder(), std::filesystem::current_path());
    }
    // Only "True" with that exact case turns the beep on. "true" reads as off.
    for (const auto& [line, on] : {std::pair{"True", true}, std::pair{"true", false}}) {
        store::writeSetting(folder(), "Bleep", line);
        auto form = makeForm();
        auto* box = find<QCheckBox>(*form, "CheckBox1");
        QCOMPARE(box->isChecked(), on);
        QCOMPARE(box->text(), on ? "Warning Beep ON" : "Warning Beep OFF");
    }
    // The stamp name follows the gate's code box at every activation.
    auto form = makeForm();
    // The gate's code is read again at each activation, so a changed code changes the stamp name
    // and the "by" captions.
    gate_.code = "bob";
    form->onActivated();
    QCOMPARE(form->stampName(), "bob");
    QCOMPARE(find<QAction>(*form, "DeletedRecordsby1")->text(), "Deleted Records by bob");
}

void MainWindowTest::minimise_captionNamesClientOrAdmin() {
    writeRegister({});
    for (const auto& [level, expected] :
         {std::pair{AccessLevel::Unrestricted, QString("Smith")},
          std::pair{AccessLevel::Administrator, QString("Smith (Admin)")}}) {
        auto form = makeForm(level);
        edit(*form, "Clients_Name_Edit1")->setText("Smith");
        // Minimising puts the client's name in both the window caption and the application's
        // display name. At administrator level " (Admin)" is added.
        trigger(*form, "Minimize1");
        QCOMPARE(form->windowTitle(), expected);
        QCOMPARE(QGuiApplication::applicationDisplayName(), expected);
    }
}

void MainWindowTest::exit_asksOnlyWhenNotesModified() {
    writeRegister({});
    auto form = makeForm();
    int ended = 0;
    form->setEndProgram([&] { ++ended; });
    // With unmodified notes, Exit ends the program without a question.
    trigger(*form, "Exit1");
    QCOMPARE(ended, 1);
    QVERIFY(drive_->prompts.messages().empty());

    // Typing marks the notes modified, so the next two Exits ask. No keeps the program running and
    // Yes ends it.
    QTest::keyClicks(form->notes(), "changed");
    drive_->prompts.answer(Answer::No);
    trigger(*form, "Exit1");
    QCOMPARE(ended, 1);
    drive_->prompts.answer(Answer::Yes);
    trigger(*form, "Exit1");
    QCOMPARE(ended, 2);
    QCOMPARE(drive_->prompts.messages().back().text,
             "The Records Summary, Has been Modified, Do You Really Want To Exit !!!!");
    QCOMPARE(drive_->prompts.messages().back().buttons, richtext::Buttons::YesNo);

    // Closing the window ends the program without the question.
    const std::size_t asked = drive_->prompts.messages().size();
    // Closing the window ends the program even with modified notes and asks nothing, so the
    // message count stays the same.
    form->close();
    QCOMPARE(ended, 3);
    QCOMPARE(drive_->prompts.messages().size(), asked);
}

// --- loading records and the lists -------------------------------------------

void MainWindowTest::loadRecord_fillsBoxesStampsAndNotes() {
    std::filesystem::create_directory(folder() / "docs");
    CaseRecord r = caseRecord("Smith", "R1", "Statement", "s.doc");
    // The notes file is looked for under the record's own folder, named after the document's file
    // name with ".txt" added.
    r.file_path = folder().string() + "/docs/";
    // "Yes" in the notes choice makes loading read the notes file.
    r.case_notes = "Yes";
    r.modified_by = "bob";
    r.modified_date = "02/02/2020";
    r.modified_at = "11:00";
    // A deleted name makes loading show the deletion banner.
    r.deleted_by = "carol";
    QTextDocument notes;
    notes.setPlainText("Hearing on Monday");
    richtext::saveRtfFile(QString::fromStdString(r.file_path + "s.doc.txt"), notes);
    writeRegister({caseRecord("Jones", "R2", "Other", "o.doc"), r});

    auto form = makeForm();
    // Clicking the second entry makes record 1 current and fills every box from the register
    // record.
    clickEntry(list(*form, "listoffiles1"), 1);
    QCOMPARE(form->currentRecordNumber(), 1);
    QCOMPARE(form->loadedTitle(), "Statement");
    const RecordBoxes boxes = form->recordBoxes();
    QCOMPARE(boxes, boxesFromRecord(r));
    QCOMPARE(form->notes()->toPlainText(), "Hearing on Monday");
    // Loading notes does not mark them modified, so Exit would not ask.
    QVERIFY(!form->notes()->document()->isModified());
    QCOMPARE(find<QLabel>(*form, "Label8")->text(), ">>>>  RECORD DELETED  <<<<");
    // The amendment log button is enabled for this record, which has a modified stamp, and is
    // disabled below for the one without.
    QVERIFY(button(*form, "Amendment_Log_Button1")->isEnabled());

    // Arrow keys load as well; the banner follows the shown record.
    QTest::keyClick(list(*form, "listoffiles1"), Qt::Key_Up);
    QCOMPARE(form->currentRecordNumber(), 0);
    QCOMPARE(form->recordBoxes().clientName, "Jones");
    QCOMPARE(find<QLabel>(*form, "Label8")->text(), "");
    QVERIFY(!button(*form, "Amendment_Log_Button1")->isEnabled());
    QCOMPARE(form->notes()->toPlainText(), "");
}

void MainWindowTest::loadRecord_notesChoiceNo_leavesNotesEmpty() {
    CaseRecord r = caseRecord("Smith", "R1", "Statement", "s.doc");
    r.file_path = folder().string() + "/";
    // With "No" the notes file is not read even though it exists.
    r.case_notes = "No";
    QTextDocument notes;
    notes.setPlainText("never shown");
    richtext::saveRtfFile(QString::fromStdString(r.file_path + "s.doc.txt"), notes);
    writeRegister({r});
    auto form = makeForm();
    clickEntry(list(*form, "listoffiles1"), 0);
    QCOMPARE(form->recordBoxes().title, "Statement");
    QCOMPARE(form->notes()->toPlainText(), "");
}

void MainWindowTest::loadRecord_closedRecord_locksBelowAdministrator() {
    CaseRecord closed = caseRecord("Smith", "R1", "Closed one", "c.doc");
    closed.status = "CLOSED";
    closed.closed_by = "bob";
    writeRegister({closed, caseRecord("Smith", "R1", "Open one", "o.doc")});
    // RestrictedA locks a closed record's commands. The administrator's closed record leaves them
    // enabled.
    for (AccessLevel level : {AccessLevel::RestrictedA, AccessLevel::Administrator}) {
        auto form = makeForm(level);
        auto* master = list(*form, "listoffiles1");
        clickEntry(master, 0);
        const bool enabled = level == AccessLevel::Administrator;
        for (const char* name : {"Modify_Record", "Delete_Record", "EditWord1"}) {
            QVERIFY2(button(*form, name)->isEnabled() == enabled, name);
        }
        QCOMPARE(find<QComboBox>(*form, "Open_Closed_comboBox1")->isEnabled(), enabled);
        // Loading the open record enables the three buttons and the status list at both levels.
        clickEntry(master, 1);
        for (const char* name : {"Modify_Record", "Delete_Record", "EditWord1"}) {
            QVERIFY2(button(*form, name)->isEnabled(), name);
        }
        QVERIFY(find<QComboBox>(*form, "Open_Closed_comboBox1")->isEnabled());
        // New and Attach keep their start state.
        QVERIFY(!button(*form, "New_Record")->isEnabled());
        QVERIFY(!button(*form, "attach_file")->isEnabled());
    }
}

void MainWindowTest::loadRecord_titleGoneFromRegister_reportsAndKeepsBoxes() {
    writeRegister({caseRecord("Smith", "R1", "First", "f.doc"),
                   caseRecord("Smith", "R1", "Second", "s.doc")});
    auto form = makeForm();
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    trigger(*form, "Openrecords1");
    auto* open = list(*form, "listofopenfiles1");
    // The open view sorts the client's titles.
    QCOMPARE(open->titles(), (QStringList{"First", "Second"}));
    clickEntry(open, 1);
    QCOMPARE(form->recordBoxes().title, "Second");

    // Another program renames the first record; the master list still holds
    // the old title, the filtered list is re-read by its command.
    CaseRecord renamed = caseRecord("Smith", "R1", "Renamed", "f.doc");
    // Stands for a rename by another program. The master list is not re-read, so it still holds
    // "First".
    reg().rewrite(0, renamed);
    trigger(*form, "Openrecords1");
    QCOMPARE(open->titles(), (QStringList{"Renamed", "Second"}));
    // Sets the title box to what the boxes show, so a failed load can be seen to leave it alone.
    edit(*form, "filetitleedit1")->setText("Second");  // what the boxes show
    drive_->prompts.answer(Answer::Ok);
    // The filtered list now says "Renamed", which the master list lacks. The click reports the
    // register file and keeps the boxes and record 1.
    clickEntry(open, 0);
    QCOMPARE(drive_->prompts.messages().size(), std::size_t{1});
    QVERIFY(drive_->prompts.messages()[0].text.contains("vantorwick.dat"));
    QCOMPARE(form->recordBoxes().title, "Second");
    QCOMPARE(form->currentRecordNumber(), 1);

    // All Records reads the register again; then the title loads.
    trigger(*form, "AllRecords1");
    QCOMPARE(form->masterTitles(), (QStringList{"Renamed", "Second"}));
    clickEntry(list(*form, "listoffiles1"), 0);
    QCOMPARE(form->recordBoxes().title, "Renamed");
}

void MainWindowTest::openDocument_browserUnlessDummy() {
    CaseRecord dummy = caseRecord("Smith", "R1", "Dummy one", "");
    dummy.file_type = "Dummy";
    // A file name with a space checks that the path is passed to the browser as one argument,
    // unsplit.
    writeRegister({caseRecord("Smith", "R1", "Doc", "a b.pdf"), dummy});
    store::writeSetting(folder(), store::kBrowser, "firefox");
    auto form = makeForm();
    auto* master = list(*form, "listoffiles1");
    const QModelIndex first = master->model()->index(0, 0);
    // A double-click and then Return each open the document, giving two identical calls.
    QTest::mousePress(master->viewport(), Qt::LeftButton, {}, master->visualRect(first).center());
    QTest::mouseDClick(master->viewport(), Qt::LeftButton, {}, master->visualRect(first).center());
    QTest::keyClick(master, Qt::Key_Return);
    const platform::LaunchCall expected{platform::LaunchCall::Kind::OpenWith, "firefox",
                                        folder().string() + "/a b.pdf"};
    QCOMPARE(drive_->launcher.calls, (std::vector<platform::LaunchCall>{expected, expected}));
    // A record of type "Dummy" opens nothing on Enter, so the count stays at two.
    clickEntry(master, 1);
    QTest::keyClick(master, Qt::Key_Enter);
    QCOMPARE(drive_->launcher.calls.size(), std::size_t{2});

    // Hovering an entry shows its full text; below the entries nothing.
    QHelpEvent onEntry(QEvent::ToolTip, master->visualRect(first).center(),
                       master->viewport()->mapToGlobal(master->visualRect(first).center()));
    QApplication::sendEvent(master->viewport(), &onEntry);
    QCOMPARE(QToolTip::text(), "Doc");
    const QPoint below(5, master->viewport()->height() - 5);
    QHelpEvent offEntries(QEvent::ToolTip, below, master->viewport()->mapToGlobal(below));
    QApplication::sendEvent(master->viewport(), &offEntries);
    // Below the last entry the tooltip hides. QTRY waits for the hide to take effect.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void MainWindowTest::filteredViews_refuseWithoutClientAndRef() {
    writeRegister({caseRecord("Smith", "R1", "One", "1.doc")});
    auto form = makeForm();
    for (const auto& [entry, view] :
         {std::pair{"Openrecords1", 0}, std::pair{"DeletedRecordsby1", 9}}) {
        // The open view gets no client at all. The deleted-by view gets a client but no ref.
        // Either gap refuses.
        edit(*form, "Clients_Name_Edit1")->setText(view == 0 ? "" : "Smith");
        edit(*form, "Clients_Ref_Edit1")->setText("");
        drive_->prompts.answer(Answer::Ok);
        trigger(*form, entry);
        QCOMPARE(drive_->prompts.messages().back().text, viewRefusal(view));
        // The refused view still becomes current, while All Records stays checked and the master
        // list stays shown with its titles.
        QCOMPARE(form->currentView(), view);
        QVERIFY(find<QAction>(*form, "AllRecords1")->isChecked());
        QVERIFY(!find<QAction>(*form, entry)->isChecked());
        QVERIFY(list(*form, "listoffiles1")->isVisible());
        QCOMPARE(form->masterTitles(), QStringList{"One"});
    }
}

void MainWindowTest::filteredViews_listOneClientSortedIgnoringCase() {
    CaseRecord deletedOpen = caseRecord("Smith", "R1", "delta", "d.doc");
    deletedOpen.deleted_by = "bob";
    CaseRecord closed = caseRecord("Smith", "R1", "Bravo", "b.doc");
    closed.status = "CLOSED";
    CaseRecord odd = caseRecord("Smith", "R1", "odd status", "x.doc");
    odd.status = "PENDING";
    CaseRecord modified = caseRecord("Smith", "R1", "alpha", "a.doc");
    modified.modified_by = "carol";
    // The open view must keep the deleted-but-open "delta" and leave out the PENDING record, the
    // other ref, and the lower-case client name.
    writeRegister({deletedOpen, closed, odd, modified,
                   caseRecord("Smith", "R2", "other ref", "o.doc"),
                   caseRecord("smith", "R1", "lower-case client", "l.doc"),
                   caseRecord("Smith", "R1", "Charlie", "c.doc")});
    auto form = makeForm();
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    // A leftover title, to show that switching view empties the record boxes.
    edit(*form, "filetitleedit1")->setText("leftover");

    struct Case {
        const char* entry;
        const char* list;
        QStringList titles;
        const char* header;
        int left;
    };
    // The open titles sort ignoring case: alpha, Charlie, delta. Each view list is shown in place
    // of the master list and has its own header and left edge.
    for (const Case& c : {Case{"Openrecords1",
                               "listofopenfiles1",
                               {"alpha", "Charlie", "delta"},
                               "All open records for client",
                               800},
                          Case{"ClosedRecords1",
                               "listofclosedfiles1",
                               {"Bravo"},
                               "All Closed records for client",
                               800},
                          Case{"ModifiedRecords1",
                               "listofmofiedfiles1",
                               {"alpha"},
                               "All modified records for client",
                               800},
                          Case{"DeletedRecords1",
                               "listofdeletedfiles",
                               {"delta"},
                               "All deleted records for client",
                               800}}) {
        trigger(*form, c.entry);
        auto* shown = list(*form, c.list);
        QVERIFY2(shown->isVisible(), c.list);
        QVERIFY(!list(*form, "listoffiles1")->isVisible());
        QCOMPARE(shown->titles(), c.titles);
        QVERIFY(find<QAction>(*form, c.entry)->isChecked());
        QVERIFY(!find<QAction>(*form, "AllRecords1")->isChecked());
        QCOMPARE(find<QLabel>(*form, "Label3")->text(), QString(c.header));
        QCOMPARE(find<QLabel>(*form, "Label3")->x(), c.left);
        // The second header names the client and ref, three spaces apart.
        QCOMPARE(find<QLabel>(*form, "Label7")->text(), "Smith   ref: R1");
        // The record boxes are emptied but the client's.
        QCOMPARE(form->recordBoxes().title, "");
        // The client and ref boxes survive the switch, and every other record box empties.
        QCOMPARE(form->recordBoxes().clientRef, "R1");
    }
    // The last view chosen, deleted records, is position 3.
    QCOMPARE(form->currentView(), 3);

    // A client name in another letter case lists nothing.
    edit(*form, "Clients_Name_Edit1")->setText("SMITH");
    trigger(*form, "Openrecords1");
    QCOMPARE(list(*form, "listofopenfiles1")->count(), 0);

    // All Records empties every box, including the client's.
    trigger(*form, "AllRecords1");
    QCOMPARE(form->currentView(), 4);
    QVERIFY(list(*form, "listoffiles1")->isVisible());
    QCOMPARE(form->recordBoxes(), RecordBoxes{});
}

// Each "by" view matches the stamp name exactly. A created-by name one character shorter is not
// counted, and no record has a modified stamp, so that list is empty.
void MainWindowTest::filteredViews_byViewsMatchStampNameExactly() {
    CaseRecord mine = caseRecord("Smith", "R1", "mine", "m.doc");  // created by anna-maria
    CaseRecord theirs = caseRecord("Smith", "R1", "theirs", "t.doc");
    theirs.created_by = "anna-mari";
    CaseRecord closedByMe = caseRecord("Smith", "R1", "closed by me", "c.doc");
    closedByMe.status = "CLOSED";
    closedByMe.closed_by = "anna-maria";
    CaseRecord deletedByMe = caseRecord("Smith", "R1", "deleted by me", "d.doc");
    deletedByMe.created_by = "bob";
    deletedByMe.deleted_by = "anna-maria";
    writeRegister({mine, theirs, closedByMe, deletedByMe});
    auto form = makeForm();
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    trigger(*form, "OpenRecordsby1");
    QCOMPARE(list(*form, "listofopenbyfiles1")->titles(), QStringList{"mine"});
    // The header and its left edge change per "by" view: 740 for open-by, 730 for deleted-by.
    QCOMPARE(find<QLabel>(*form, "Label3")->text(), "List all open records created by: anna-maria");
    QCOMPARE(find<QLabel>(*form, "Label3")->x(), 740);
    trigger(*form, "ClosedRecordsby1");
    QCOMPARE(list(*form, "listofclosedbyfiles1")->titles(), QStringList{"closed by me"});
    trigger(*form, "DeletedRecordsby1");
    QCOMPARE(list(*form, "listofdeletedbyfiles1")->titles(), QStringList{"deleted by me"});
    QCOMPARE(find<QLabel>(*form, "Label3")->x(), 730);
    trigger(*form, "ModifiedRecordsby1");
    QCOMPARE(list(*form, "listofmodifiedbyfiles1")->count(), 0);
    QCOMPARE(form->currentView(), 8);
}

// --- record commands -------------------------------------------------------

void MainWindowTest::newRecord_appendsRecordAndHiddenRtfNotes() {
    const CaseRecord existing = caseRecord("Jones", "R2", "Existing", "e.doc");
    writeRegister({existing});
    auto form = makeForm();
    const QString docs = drive_->path() + "/";
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    edit(*form, "filetitleedit1")->setText("Witness statement");
    edit(*form, "filenameedit1")->setText("w.doc");
    edit(*form, "Filepathedit1")->setText(docs);
    find<QComboBox>(*form, "filetypecombo1")->setCurrentText("Document");
    find<QComboBox>(*form, "casenotescombo1")->setCurrentText("No");
    form->notes()->setPlainText("First notes");
    // The Yes answers "Do You Want To Create New Record !!!!", the first and only box.
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "New_Record"));

    QCOMPARE(drive_->prompts.messages()[0].text, "Do You Want To Create New Record !!!!");
    QCOMPARE(drive_->prompts.messages()[0].buttons, richtext::Buttons::YesCancel);
    QCOMPARE(drive_->prompts.messages()[0].icon, richtext::Icon::None);
    CaseRecord expected = caseRecord("Smith", "R1", "Witness statement", "w.doc");
    expected.file_path = "R:\\";  // the product folder, in the drive's own form
    expected.created_date = "09/03/2024";
    // The creation time keeps hours and minutes only.
    expected.created_at = "09:05";
    QCOMPARE(fileBytes(reg().path()), expectedRegister({existing, expected}));
    QCOMPARE(form->currentRecordNumber(), 1);
    // The new record is appended at index 1, becomes current, and is selected in the master list.
    QCOMPARE(list(*form, "listoffiles1")->selectedRow(), 1);
    QCOMPARE(form->masterTitles(), (QStringList{"Existing", "Witness statement"}));
    QCOMPARE(form->recordBoxes().status, "OPEN");
    QCOMPARE(form->recordBoxes().createdAt, "09:05");

    // The notes are written even with the choice "No", as RTF, hidden.
    const std::filesystem::path notesFile = folder() / "w.doc.txt";
    QVERIFY(fileBytes(notesFile).starts_with("{\\rtf1"));
    QVERIFY(drive_->attributes.isHidden(notesFile));
    QTextDocument reread;
    // Reading the RTF back gives the typed notes.
    richtext::loadRtfFile(QString::fromStdString(notesFile.string()), reread);
    QCOMPARE(reread.toPlainText(), "First notes");

    // An empty title is accepted while no other record has one.
    edit(*form, "filetitleedit1")->setText("");
    edit(*form, "filenameedit1")->setText("second.doc");
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "New_Record"));
    QCOMPARE(reg().count(), std::size_t{3});
}

void MainWindowTest::newRecord_refusals_data() {
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no client name")
        << ""
        << "New"
        << "n.doc" << false
        << "You can only CREATE a new Record, if a Client's Name is supplied  !!!!";
    // A notes file already on disk for the file name refuses creation.
    QTest::newRow("notes file exists")
        << "Smith"
        << "New"
        << "has-notes.doc" << false
        << "An Existing Record Summary, Already Exists For This FILE !!!!";
    QTest::newRow("same title")
        << "Smith"
        << "Taken"
        << "n.doc" << false
        << "You can't create a new record using the same RECORD TITLE, please change !!!!";
    // File names of deleted records still count as taken.
    QTest::newRow("file name of a deleted record")
        << "Smith"
        << "New"
        << "gone.doc" << false
        << "You can't create a new record using the same FILENAME, please change !!!!";
    // The only row that reaches the question, answered with Cancel.
    QTest::newRow("cancelled") << "Smith"
                               << "New"
                               << "n.doc" << true << "";
}

void MainWindowTest::newRecord_refusals() {
    QFETCH(QString, client);
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(bool, asked);
    QFETCH(QString, refusal);
    CaseRecord deleted = caseRecord("Jones", "R2", "Old", "gone.doc");
    deleted.deleted_by = "bob";
    writeRegister({caseRecord("Jones", "R2", "Taken", "t.doc"), deleted});
    // A notes file under this name stands for an earlier record's notes.
    std::ofstream(folder() / "has-notes.doc.txt") << "x";
    const std::string before = fileBytes(reg().path());
    auto form = makeForm();
    edit(*form, "Clients_Name_Edit1")->setText(client);
    edit(*form, "filetitleedit1")->setText(title);
    edit(*form, "filenameedit1")->setText(fileName);
    edit(*form, "Filepathedit1")->setText(drive_->path() + "/");
    // Because cleanup fails on an unconsumed answer, each row queues exactly the boxes it expects:
    // a refusal row only an Ok, the cancelled row only a Cancel.
    if (asked) {
        drive_->prompts.answer(refusal.isEmpty() ? Answer::Cancel : Answer::Yes);
    }
    if (!refusal.isEmpty()) {
        drive_->prompts.answer(Answer::Ok);
    }
    click(button(*form, "New_Record"));
    if (!refusal.isEmpty()) {
        // Every refusal comes before the question, never after a Yes.
        QCOMPARE(messageTexts(), std::vector<QString>{refusal});
    }
    // Refused or cancelled, the register keeps its bytes and no notes file is made.
    QCOMPARE(fileBytes(reg().path()), before);
    QVERIFY(!std::filesystem::exists(folder() / "n.doc.txt"));
}

void MainWindowTest::modify_titleChangeRefusedForUser() {
    const CaseRecord r = caseRecord("Smith", "R1", "Original", "o.doc");
    writeRegister({r});
    const std::string before = fileBytes(reg().path());
    auto form = makeForm();
    clickEntry(list(*form, "listoffiles1"), 0);
    edit(*form, "filetitleedit1")->setText("Changed");
    drive_->prompts.answer(Answer::Ok);
    click(button(*form, "Modify_Record"));
    QCOMPARE(messageTexts(),
             std::vector<QString>{"You Do not Have The Required Permissions to MODIFY the Record's "
                                  "Title !!!!"});
    // The title box is put back to the loaded title and is not left marked modified.
    QCOMPARE(edit(*form, "filetitleedit1")->text(), "Original");
    QVERIFY(!edit(*form, "filetitleedit1")->isModified());
    QCOMPARE(fileBytes(reg().path()), before);

    // Without a title change every other box is written, with the modified stamp.
    edit(*form, "Clients_Ref_Edit1")->setText("R9");
    find<QComboBox>(*form, "casenotescombo1")->setCurrentText("Yes");
    edit(*form, "Filepathedit1")->setText(drive_->path() + "/");
    form->notes()->setPlainText("modified notes");
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Modify_Record"));
    QCOMPARE(drive_->prompts.messages().back().text,
             "Do You Really Want To Modify This Record !!!!");
    QCOMPARE(drive_->prompts.messages().back().buttons, richtext::Buttons::YesNo);
    CaseRecord expected = r;
    expected.client_ref = "R9";
    expected.case_notes = "Yes";
    expected.file_path = drive_->path().toStdString() + "/";
    expected.modified_by = "anna-maria";
    expected.modified_date = "09/03/2024";
    expected.modified_at = "09:05";
    QCOMPARE(fileBytes(reg().path()), expectedRegister({expected}));
    QVERIFY(!form->notes()->document()->isModified());
    // Modify rewrites the notes file hidden, named after the file name.
    QVERIFY(drive_->attributes.isHidden(folder() / "o.doc.txt"));
    // The record now has a modified stamp, and the amendment log button is enabled.
    QVERIFY(button(*form, "Amendment_Log_Button1")->isEnabled());

    // Clear Screen, then Modify: refused for lack of a client name.
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Clear_Screen_Button1"));
    drive_->prompts.answer(Answer::Ok);
    click(button(*form, "Modify_Record"));
    QCOMPARE(drive_->prompts.messages().back().text, "You can not MODIFY an Empty Record !!!!");
}

void MainWindowTest::modify_administratorRenamesEverywhere() {
    CaseRecord closedElsewhere = caseRecord("Jones", "R2", "Closed", "c.doc");
    closedElsewhere.status = "CLOSED";
    closedElsewhere.closed_by = "bob";
    writeRegister({caseRecord("Smith", "R1", "Beta", "b.doc"),
                   caseRecord("Smith", "R1", "Alpha", "a.doc"),
                   caseRecord("Smith", "R1", "Gamma", "g.doc"), closedElsewhere});
    // Two reminders under the old title: a closed one first, then an open one.
    store::ReminderFile reminders(folder());
    store::ReminderRecord closedReminder;
    closedReminder.description = "Gamma";
    closedReminder.status = "CLOSED";
    store::ReminderRecord openReminder;
    openReminder.description = "Gamma";
    reminders.append(closedReminder);
    reminders.append(openReminder);

    auto form = makeForm(AccessLevel::Administrator);
    // With an argument Modify starts disabled; the closed-stamp rule enables
    // it once the closed-by box changes.
    QVERIFY(!button(*form, "Modify_Record")->isEnabled());
    clickEntry(list(*form, "listoffiles1"), 3);
    QVERIFY(button(*form, "Modify_Record")->isEnabled());
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    trigger(*form, "Openrecords1");
    auto* open = list(*form, "listofopenfiles1");
    QCOMPARE(open->titles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    // Row 2 of the sorted open list is "Gamma", which is register record 2.
    clickEntry(open, 2);
    QCOMPARE(form->currentRecordNumber(), 2);
    edit(*form, "filetitleedit1")->setText("Aardvark");
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Modify_Record"));

    QCOMPARE(reg().readOne(2).title, "Aardvark");
    // The master list keeps creation order, with the new title in the old one's place.
    QCOMPARE(form->masterTitles(), (QStringList{"Beta", "Alpha", "Aardvark", "Closed"}));
    // The shown filtered list keeps its order ignoring case.
    QCOMPARE(open->titles(), (QStringList{"Aardvark", "Alpha", "Beta"}));
    QCOMPARE(open->selectedTitle(), "Aardvark");
    QCOMPARE(form->loadedTitle(), "Aardvark");
    // Only the first open reminder of the old title follows.
    QCOMPARE(reminders.readAt(0).description, "Gamma");
    QCOMPARE(reminders.readAt(1).description, "Aardvark");

    // An administrator's rename is written even onto a title in use.
    edit(*form, "filetitleedit1")->setText("Beta");
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Modify_Record"));
    QCOMPARE(reg().readOne(2).title, "Beta");
}

void MainWindowTest::modify_deletedRecordAsksTwiceAndKeepsDeletion() {
    CaseRecord deleted = caseRecord("Smith", "R1", "Gone", "g.doc");
    deleted.deleted_by = "bob";
    deleted.deleted_date = "01/01/2021";
    deleted.deleted_at = "08:00";
    deleted.file_path = drive_->path().toStdString() + "/";
    writeRegister({deleted});
    const std::string before = fileBytes(reg().path());
    auto form = makeForm();
    clickEntry(list(*form, "listoffiles1"), 0);
    // No at the deleted-record question ends Modify and leaves the file as it was.
    drive_->prompts.answer(Answer::No);
    click(button(*form, "Modify_Record"));
    QCOMPARE(messageTexts(),
             std::vector<QString>{"Do You Really Want To Modify This Deleted Record !!!!"});
    QCOMPARE(fileBytes(reg().path()), before);
    // Two Yes answers: one for the deleted-record question and one for the modify question that
    // follows. Cleanup would fail if fewer boxes came.
    drive_->prompts.answer(Answer::Yes);
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Modify_Record"));
    const CaseRecord written = reg().readOne(0);
    // The rewrite keeps the deletion stamp and adds the modified stamp.
    QCOMPARE(written.deleted_by, "bob");
    QCOMPARE(written.modified_by, "anna-maria");
}

void MainWindowTest::modify_logAmendmentsMarker_callsReasonDialog() {
    CaseRecord r = caseRecord("Smith", "R1", "Logged", "l.doc");
    r.file_path = drive_->path().toStdString() + "/";
    writeRegister({r});
    auto form = makeForm();
    int reasons = 0;
    form->showReasonForAmendment = [&] { ++reasons; };
    clickEntry(list(*form, "listoffiles1"), 0);
    drive_->prompts.answer(Answer::Yes);
    // Without the marker file no reason dialog is called.
    click(button(*form, "Modify_Record"));
    QCOMPARE(reasons, 0);
    // The marker file makes the next Modify call the reason callback once.
    std::ofstream(folder() / "logamendments.txt") << "on";
    form->notes()->setPlainText("some notes");
    form->notes()->selectAll();
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Modify_Record"));
    QCOMPARE(reasons, 1);
    // After a logged Modify the cursor is at the start of the notes and nothing is selected.
    QCOMPARE(form->notes()->textCursor().position(), 0);
    QVERIFY(!form->notes()->textCursor().hasSelection());
}

void MainWindowTest::delete_stampsAndRefusesTwice() {
    const CaseRecord r = caseRecord("Smith", "R1", "To delete", "d.doc");
    writeRegister({caseRecord("Jones", "R2", "Keep", "k.doc"), r});
    auto form = makeForm();
    auto* master = list(*form, "listoffiles1");
    clickEntry(master, 1);
    // Cancel leaves the record unchanged.
    drive_->prompts.answer(Answer::Cancel);
    click(button(*form, "Delete_Record"));
    QCOMPARE(reg().readOne(1), r);
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Delete_Record"));
    QCOMPARE(drive_->prompts.messages().back().text, "Do You Want To Delete This Record !!!!");
    CaseRecord expected = r;
    expected.deleted_by = "anna-maria";
    expected.deleted_date = "09/03/2024";
    expected.deleted_at = "09:05";
    // Delete only adds the deletion stamp. The other record and this record's own fields are
    // unchanged.
    QCOMPARE(fileBytes(reg().path()),
             expectedRegister({caseRecord("Jones", "R2", "Keep", "k.doc"), expected}));
    QCOMPARE(find<QLabel>(*form, "Label8")->text(), ">>>>  RECORD DELETED  <<<<");
    // The deleted record stays in the list and stays selected, so the count is still two.
    QCOMPARE(master->selectedRow(), 1);
    QCOMPARE(master->count(), 2);
    // Deleting writes no notes file.
    QVERIFY(!std::filesystem::exists(folder() / "d.doc.txt"));

    drive_->prompts.answer(Answer::Ok);
    // The record now carries a deletion name, so a second Delete is refused.
    click(button(*form, "Delete_Record"));
    QCOMPARE(drive_->prompts.messages().back().text, "This Record Has Already Been Deleted !!!!");
}

void MainWindowTest::closeAndReopen_writeStampsAndRefreshShownView() {
    const CaseRecord r = caseRecord("Smith", "R1", "Case file", "c.doc");
    writeRegister({r, caseRecord("Smith", "R1", "Another", "a.doc")});
    auto form = makeForm(AccessLevel::Administrator);
    edit(*form, "Clients_Name_Edit1")->setText("Smith");
    edit(*form, "Clients_Ref_Edit1")->setText("R1");
    trigger(*form, "Openrecords1");
    auto* open = list(*form, "listofopenfiles1");
    // The open list sorts "Another" before "Case file", so row 1 is "Case file", register record
    // 0.
    clickEntry(open, 1);
    QCOMPARE(form->recordBoxes().title, "Case file");

    // Cancel at the close question: the register is unchanged, but the status box keeps "CLOSED".
    drive_->prompts.answer(Answer::Cancel);
    chooseStatus(*form, "CLOSED");
    QCOMPARE(reg().readOne(0), r);
    QCOMPARE(form->recordBoxes().status, "CLOSED");

    // Clears the choice, so choosing "CLOSED" again is a change that asks.
    chooseStatus(*form, "");
    drive_->prompts.answer(Answer::Yes);
    chooseStatus(*form, "CLOSED");
    QCOMPARE(drive_->prompts.messages().back().text,
             "Do You Really Want To CLOSE This Record !!!!");
    CaseRecord closed = r;
    closed.status = "CLOSED";
    closed.closed_by = "anna-maria";
    closed.closed_date = "09/03/2024";
    closed.closed_at = "09:05";
    // Closing writes the status and the closed name, date and time.
    QCOMPARE(reg().readOne(0), closed);
    // The screen keeps only the client; the shown view is read again.
    RecordBoxes clientOnly;
    clientOnly.clientName = "Smith";
    clientOnly.clientRef = "R1";
    QCOMPARE(form->recordBoxes(), clientOnly);
    // Closing empties the boxes down to the client and re-reads the shown open list, which drops
    // the closed title.
    QCOMPARE(open->titles(), QStringList{"Another"});

    trigger(*form, "ClosedRecords1");
    auto* closedList = list(*form, "listofclosedfiles1");
    clickEntry(closedList, 0);
    drive_->prompts.answer(Answer::Yes);
    chooseStatus(*form, "OPEN");
    QCOMPARE(drive_->prompts.messages().back().text,
             "Do You Really Want To RE-OPEN This Record !!!!");
    // Re-opening writes the original bytes back, so the closed stamps are cleared, not kept.
    QCOMPARE(fileBytes(reg().path()),
             expectedRegister({r, caseRecord("Smith", "R1", "Another", "a.doc")}));
    // The shown closed list is read again and is now empty, and the closed view stays current.
    QCOMPARE(closedList->count(), 0);
    QCOMPARE(form->currentView(), 1);
}

void MainWindowTest::close_alreadyClosed_refused() {
    CaseRecord r = caseRecord("Smith", "R1", "Closed", "c.doc");
    // Close is refused because of the closed name box, even though the status says open.
    r.closed_by = "bob";  // closed box filled, status left open
    writeRegister({r});
    const std::string before = fileBytes(reg().path());
    auto form = makeForm(AccessLevel::Administrator);
    clickEntry(list(*form, "listoffiles1"), 0);
    drive_->prompts.answer(Answer::Ok);
    chooseStatus(*form, "CLOSED");
    QCOMPARE(messageTexts(), std::vector<QString>{"You can't CLOSED a CLOSED RECORD !!!!"});
    QCOMPARE(fileBytes(reg().path()), before);
}

void MainWindowTest::clearScreen_emptiesEverythingAfterYes() {
    writeRegister({caseRecord("Smith", "R1", "Shown", "s.doc")});
    auto form = makeForm();
    clickEntry(list(*form, "listoffiles1"), 0);
    form->notes()->setPlainText("notes");
    // Cancel keeps the boxes. Yes empties every box and the notes.
    drive_->prompts.answer(Answer::Cancel);
    click(button(*form, "Clear_Screen_Button1"));
    QCOMPARE(form->recordBoxes().title, "Shown");
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "Clear_Screen_Button1"));
    QCOMPARE(drive_->prompts.messages().back().text, "Do You Really Want To Clear All Fields !!!!");
    QCOMPARE(form->recordBoxes(), RecordBoxes{});
    QCOMPARE(form->notes()->toPlainText(), "");
}

void MainWindowTest::unstorableCharacter_toldAndNothingWritten() {
    writeRegister({});
    auto form = makeForm();
    // "ř" cannot be stored in the register's character set.
    edit(*form, "Clients_Name_Edit1")->setText(QString::fromUtf8("Dvořák"));
    edit(*form, "filenameedit1")->setText("n.doc");
    edit(*form, "Filepathedit1")->setText(drive_->path() + "/");
    drive_->prompts.answer(Answer::Ok);
    click(button(*form, "New_Record"));
    // Refused before "Do You Want To Create New Record !!!!" is asked.
    QCOMPARE(drive_->prompts.messages().size(), std::size_t{1});
    QVERIFY(drive_->prompts.messages().back().text.contains(QChar(0x0159)));
    QCOMPARE(reg().count(), std::size_t{0});
    QVERIFY(!std::filesystem::exists(folder() / "n.doc.txt"));
}

// --- attach, warnings, beep switch, file location ------------------------------

void MainWindowTest::attach_fillsBoxesAndRefusesOverlongPath() {
    writeRegister({});
    auto form = makeForm();
    // The scripted dialog returns this path for the next open-file request.
    drive_->prompts.chooseFile(drive_->path() + "/letters/reply.pdf");
    click(button(*form, "attach_file"));
    const richtext::FileDialogRequest& request = drive_->prompts.openRequests().back();
    QCOMPARE(request.title, "Attach File");
    QCOMPARE(request.startFolder, drive_->path());
    // Four filter entries, the second being "*.doc".
    QCOMPARE(request.filters.size(), std::size_t{4});
    QCOMPARE(request.filters[1].patterns, "*.doc");
    QCOMPARE(edit(*form, "filenameedit1")->text(), "reply.pdf");
    // The path box shows the drive's own form, with backslashes and a trailing separator.
    QCOMPARE(edit(*form, "Filepathedit1")->text(), "R:\\letters\\");

    // 251 characters of folder and name: both boxes emptied.
    const QString longFolder = "/" + QString(200, 'f') + "/";
    // A path outside the drive, 251 characters of folder and name. Attach refuses it and empties
    // both boxes.
    drive_->prompts.chooseFile(longFolder + QString(49, 'n'));
    drive_->prompts.answer(Answer::Ok);
    click(button(*form, "attach_file"));
    QCOMPARE(drive_->prompts.messages().back().text,
             "You can not use a filename/filepath which exceeds the length of 255 characters. "
             "This will cause all Window app's to crash !!!!");
    QCOMPARE(edit(*form, "filenameedit1")->text(), "");
    QCOMPARE(edit(*form, "Filepathedit1")->text(), "");

    // F9 fills the boxes without the test, starting where the dialog was left.
    drive_->prompts.chooseFile(longFolder + QString(49, 'n'));
    trigger(*form, "AttachFile1");
    QCOMPARE(drive_->prompts.openRequests().back().startFolder, longFolder);
    QCOMPARE(edit(*form, "filenameedit1")->text(), QString(49, 'n'));
    QCOMPARE(find<QAction>(*form, "AttachFile1")->shortcut(), QKeySequence(Qt::Key_F9));
}

void MainWindowTest::lengthWarning_beepsOnlyWhenOnAndOverSeventy() {
    writeRegister({});
    auto form = makeForm();
    auto* title = edit(*form, "filetitleedit1");
    // 71 characters with the beep off: no sound, the length appears in the tooltip, and the box
    // counts as modified.
    title->setText(QString(71, 'x'));
    QVERIFY(drive_->sound.played().empty());
    QCOMPARE(title->toolTip(), "Length Of Record Title = 71");
    QVERIFY(title->isModified());

    // The new setting takes effect only when activation reads it again.
    store::writeSetting(folder(), "Bleep", "True");
    form->onActivated();
    // Exactly 70 characters: no beep.
    title->setText(QString(70, 'x'));
    QVERIFY(drive_->sound.played().empty());
    title->setFocus();
    title->end(false);
    // Two keystrokes make 71 and then 72 characters, one beep each.
    QTest::keyClicks(title, "yz");
    QCOMPARE(drive_->sound.played(),
             (std::vector<richtext::SystemSound>{richtext::SystemSound::MailBeep,
                                                 richtext::SystemSound::MailBeep}));
    // The file name box warns too, for a third beep in all.
    edit(*form, "filenameedit1")->setText(QString(75, 'n'));
    QCOMPARE(drive_->sound.played().size(), std::size_t{3});
    QCOMPARE(edit(*form, "filenameedit1")->toolTip(), "Length Of FileName = 75");
}

void MainWindowTest::beepSwitch_writesBleepFile() {
    writeRegister({});
    auto form = makeForm();
    auto* box = find<QCheckBox>(*form, "CheckBox1");
    // Clicking five pixels in hits the check indicator. Each click rewrites the setting file with
    // CRLF and the caption follows.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(fileBytes(folder() / "Bleep"), "True\r\n");
    QCOMPARE(box->text(), "Warning Beep ON");
    QCOMPARE(form->warningBeepSetting(), "True");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(fileBytes(folder() / "Bleep"), "False\r\n");
    QCOMPARE(box->text(), "Warning Beep OFF");
}

void MainWindowTest::openFileLocation_fromList() {
    CaseRecord r = caseRecord("Smith", "R1", "Here", "here.doc");
    r.file_path = drive_->path().toStdString() + "/";
    writeRegister({r, caseRecord("Smith", "R1", "Missing", "missing.doc")});
    std::ofstream(folder() / "here.doc") << "doc";
    auto form = makeForm();
    drive_->prompts.answer(Answer::Ok);
    trigger(*form, "Open_File_Location1");
    // No record is selected, so the command explains and places its box 215 pixels left of and 90
    // above the cursor.
    QCOMPARE(drive_->prompts.messages().back().text,
             "You Must First, Select A Record, Before You Can Opening It's File Location !!!!");
    QCOMPARE(drive_->prompts.messages().back().topLeft, QCursor::pos() - QPoint(215, 90));
    clickEntry(list(*form, "listoffiles1"), 1);
    // The second record's document does not exist on disk, so nothing is launched.
    trigger(*form, "Open_File_Location1");
    QVERIFY(drive_->launcher.calls.empty());
    clickEntry(list(*form, "listoffiles1"), 0);
    // The existing document is shown in its folder.
    trigger(*form, "Open_File_Location1");
    QCOMPARE(drive_->launcher.calls,
             (std::vector<platform::LaunchCall>{
                 {platform::LaunchCall::Kind::ShowInFolder, "", r.file_path + "here.doc"}}));
}

// --- notes panel ------------------------------------------------------------------

QMenu* MainWindowTest::notesMenu(MainWindow& form) {
    // The tests wrap the returned menu in unique_ptr, so each caller owns and deletes it.
    return form.notes()->createPopupMenu(QPoint(1, 1));
}

QAction* MainWindowTest::menuEntry(QMenu& menu, const QString& caption) {
    for (QAction* a : menu.actions()) {
        if (a->text() == caption) {
            return a;
        }
    }
    // qFatal stops the run on an unknown caption. The return after it only satisfies the compiler.
    qFatal("no menu entry %s", qPrintable(caption));
    return nullptr;
}

void MainWindowTest::notes_menuEntries() {
    writeRegister({});
    auto form = makeForm();
    std::unique_ptr<QMenu> menu(notesMenu(*form));
    QCOMPARE(menu->objectName(), "copy_paste_font_menu1");
    QStringList captions;
    // Separators are skipped, so only the captions are compared.
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) {
            captions << a->text();
        }
    }
    QCOMPARE(captions, (QStringList{"Find", "Remove Format", "Cut", "Copy", "Paste", "Undo",
                                    "Select All", "Clear - Casenotes/Summary", "Font",
                                    "Print - Record's Summary", "Insert Link", "Read Selection"}));
}

void MainWindowTest::menus_entriesInOrderWithNamesCaptionsAndKeys() {
    writeRegister({});
    auto form = makeForm();
    // Each entry as "object name=caption", a separator as "-".
    const auto layout = [&](const char* menuName) {
        QStringList entries;
        for (QAction* a : find<QMenu>(*form, menuName)->actions()) {
            // A separator appears as "-" so its position in the menu is checked too.
            entries << (a->isSeparator() ? QString("-") : a->objectName() + "=" + a->text());
        }
        return entries;
    };
    QCOMPARE(layout("Form2_About_exit_PopupMenu1"),
             (QStringList{"Minimize1=Minimize", "-", "Exit1=Exit"}));
    QCOMPARE(layout("Client_lookup_popupmenu1"),
             (QStringList{"Client_lookup_popupmenu1_Cut=Cut", "Client_lookup_popupmenu1_Copy=Copy",
                          "Client_lookup_popupmenu1_Paste=Paste",
                          "View_All_Clients1=View All Client's"}));
    QCOMPARE(layout("Copy_And_Paste_Only"),
             (QStringList{"Copy_And_Paste_Only_Cut=Cut", "Copy_And_Paste_Only_Copy=Copy",
                          "Copy_And_Paste_Only_Paste=Paste",
                          "Open_File_Location_Box1=Open File Location !!!!",
                          "Copy_In_Document_Link_Box1=Copy In Document Link"}));
    QCOMPARE(layout("Open_Closed_all_PopupMenu1"),
             (QStringList{"Openrecords1=Open Records (In Alphabetical Order)",
                          "ClosedRecords1=Closed Records (In Alphabetical Order)",
                          "ModifiedRecords1=Modified Records (In Alphabetical Order)",
                          "DeletedRecords1=Deleted Records (In Alphabetical Order)",
                          "AllRecords1=All Records (In creation order)", "-",
                          "OpenRecordsby1=Open Records by anna-maria",
                          "ClosedRecordsby1=Closed Records by anna-maria",
                          "ModifiedRecordsby1=Modified Records by anna-maria",
                          "DeletedRecordsby1=Deleted Records by anna-maria", "-",
                          "Show_All_Reminders_Popup1=Show All Reminders (All users)",
                          "Show_All_Todays_Reminders_Popup1=Show All Todays Reminders (All Users)",
                          "-", "Show_All_Reminders_For=Show All Reminders for: anna-maria",
                          "Show_All_Todays_Reminders_For=Show All Todays Reminders For: "
                          "anna-maria"}));
    QCOMPARE(
        layout("Add_Reminder_Popup1"),
        (QStringList{"AddModifyReminders1=Add/Modify Reminders ",
                     "PrintThePhysicalDocument1=Print - The physical Document",
                     "CreateAPrintingList1=Create A Printing List - For The Physical Documents",
                     "CreateAHTMLFile1=Create A HTML File - Using The Selected Records",
                     "CreateAMainMenu1=Create A Main Menu For All Of The Created HTML Files !!!!",
                     "Open_File_Location1=Open File Location !!!!",
                     "Copy_In_Document_Link1=Copy In Document Link"}));
    QCOMPARE(layout("Re_Schedule_Popup1"), (QStringList{"Re_Schedule1=Re-schedule"}));
    QCOMPARE(layout("Edit_Using_Text_Editor_PopupMenu1"),
             (QStringList{"VantorEdit1=VantorEdit", "WordPad1=WordPad", "MSWord1=MS Word"}));
    // The three editor entries and All Records are checkable and show the current choice with a
    // check.
    for (const char* name : {"VantorEdit1", "WordPad1", "MSWord1", "AllRecords1"}) {
        QVERIFY2(find<QAction>(*form, name)->isCheckable(), name);
    }

    // The function keys: commands of the window itself, in no menu.
    const std::vector<std::pair<const char*, QKeySequence>> keys{
        {"About1", QKeySequence(Qt::Key_F1)},
        {"ClientDetails1", QKeySequence(Qt::Key_F3)},
        {"Admin1", QKeySequence(Qt::Key_F5)},
        {"AttachFile1", QKeySequence(Qt::Key_F9)},
        {"VersionChecker1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1)}};
    QStringList windowActions;
    for (QAction* a : form->actions()) {
        windowActions << a->objectName();
    }
    // These are the window's only own actions, in this order. Their keys work anywhere in the
    // window, and they have no caption.
    QCOMPARE(windowActions,
             (QStringList{"About1", "ClientDetails1", "Admin1", "AttachFile1", "VersionChecker1"}));
    for (const auto& [name, key] : keys) {
        auto* action = find<QAction>(*form, name);
        QCOMPARE(action->shortcut(), key);
        QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        QVERIFY(action->text().isEmpty());
    }
}

void MainWindowTest::notes_findRunsDownwardAndSaysWhenDone() {
    writeRegister({});
    auto form = makeForm();
    auto* notes = form->notes();
    notes->setPlainText("one two one");
    std::unique_ptr<QMenu> menu(notesMenu(*form));
    menuEntry(*menu, "Find")->trigger();
    QVERIFY(drive_->prompts.findOpen());
    // "one" occurs at 0 and 8 in "one two one". The search runs downward from the last hit.
    drive_->prompts.pressFindNext("one");
    QCOMPARE(notes->textCursor().selectionStart(), 0);
    drive_->prompts.pressFindNext("one");
    QCOMPARE(notes->textCursor().selectionStart(), 8);
    drive_->prompts.answer(Answer::Ok);
    // A third search finds nothing more. It tells the user so and leaves the last selection at 8.
    drive_->prompts.pressFindNext("one");
    QCOMPARE(drive_->prompts.messages().back().text,
             "Vantorwick Has Finished Searching This Record !!!!");
    QCOMPARE(drive_->prompts.messages().back().caption, "No Further Search Results !!!!");
    QCOMPARE(notes->textCursor().selectionStart(), 8);

    // Minimise closes the find dialog.
    trigger(*form, "Minimize1");
    QVERIFY(!drive_->prompts.findOpen());
}

void MainWindowTest::notes_fontWithoutSelection_changesWhatIsTypedNext() {
    writeRegister({});
    auto form = makeForm();
    auto* notes = form->notes();
    notes->setPlainText("one two one");
    QTextCursor end = notes->textCursor();
    end.movePosition(QTextCursor::End);
    notes->setTextCursor(end);
    QFont courier("Courier New", 20);
    // With no selection the chosen font applies to what is typed next. The existing text is
    // unchanged.
    drive_->prompts.chooseFontAnswer(courier);
    click(button(*form, "Font_Button"));
    QCOMPARE(notes->currentAttributes().font().family(), "Courier New");
    QCOMPARE(notes->toPlainText(), "one two one");
}

void MainWindowTest::notes_removeFormat_recoloursTheSelection() {
    writeRegister({});
    auto form = makeForm();
    auto* notes = form->notes();
    notes->setPlainText("one two one");
    // The buttons over the notes act on the notes.
    click(button(*form, "Select_All_Button"));
    QCOMPARE(notes->textCursor().selectedText(), "one two one");

    // "Remove Format" > "Red" re-inserts the selection in one uniform style.
    std::unique_ptr<QMenu> menu(notesMenu(*form));
    // The "Remove Format" submenu has eight entries, and the second one is red.
    QMenu* removeFormat = menuEntry(*menu, "Remove Format")->menu();
    QCOMPARE(removeFormat->actions().size(), 8);
    removeFormat->actions()[1]->trigger();
    QCOMPARE(notes->toPlainText(), "one two one");
    QTextCursor first(notes->document());
    // A cursor's character format is that of the character before it, so one step right reads the
    // first character.
    first.movePosition(QTextCursor::Right);
    QCOMPARE(first.charFormat().foreground().color(), QColor(0xFF, 0, 0));
    // The re-inserted selection is red and bold.
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
}

void MainWindowTest::notes_clear_asksEmptiesAndRestoresTyping() {
    writeRegister({});
    auto form = makeForm();
    auto* notes = form->notes();
    notes->setPlainText("one two one");
    std::unique_ptr<QMenu> menu(notesMenu(*form));
    QAction* clear = menuEntry(*menu, "Clear - Casenotes/Summary");
    // Cancel keeps the notes. Yes empties them and sets typing back to Times New Roman bold.
    drive_->prompts.answer(Answer::Cancel);
    clear->trigger();
    QCOMPARE(notes->toPlainText(), "one two one");
    drive_->prompts.answer(Answer::Yes);
    clear->trigger();
    QCOMPARE(drive_->prompts.messages().back().text,
             "Do You Really Want To Clear The Casenotes/Summary !!!!");
    QCOMPARE(notes->toPlainText(), "");
    QCOMPARE(notes->currentAttributes().font().family(), "Times New Roman");
    QCOMPARE(notes->currentAttributes().fontWeight(), int(QFont::Bold));
}

void MainWindowTest::boxes_showAndStoreWindows1252Text() {
    // Bytes 0x92, 0x96, 0x80 and 0x85 are Windows-1252's own; ISO 8859-1
    // reads them as control characters.
    CaseRecord r = caseRecord(
        "Ren\xE9"
        "e O\x92"
        "Brien",
        "R\x96"
        "1",
        "Costs \x96 \x80"
        "1,200 \x85",
        "caf\xE9.doc");
    writeRegister({r});
    auto form = makeForm();
    // The register bytes are read as Windows-1252, so the title shows the dash, euro sign and
    // ellipsis.
    QCOMPARE(form->masterTitles(),
             QStringList{QString::fromUtf8("Costs \u2013 \u20ac1,200 \u2026")});
    clickEntry(list(*form, "listoffiles1"), 0);
    QCOMPARE(edit(*form, "Clients_Name_Edit1")->text(),
             QString::fromUtf8("Ren\u00e9e O\u2019Brien"));
    QCOMPARE(edit(*form, "Clients_Ref_Edit1")->text(), QString::fromUtf8("R\u20131"));
    QCOMPARE(edit(*form, "filetitleedit1")->text(),
             QString::fromUtf8("Costs \u2013 \u20ac1,200 \u2026"));
    QCOMPARE(edit(*form, "filenameedit1")->text(), QString::fromUtf8("caf\u00e9.doc"));

    // And back: a new record typed with them is stored as those bytes.
    edit(*form, "filetitleedit1")->setText(QString::fromUtf8("Client\u2019s \u20ac \u2013 bill"));
    edit(*form, "filenameedit1")->setText("bill.doc");
    drive_->prompts.answer(Answer::Yes);
    click(button(*form, "New_Record"));
    QCOMPARE(reg().readOne(1).title, std::string("Client\x92s \x80 \x96 bill"));
    QCOMPARE(reg().readOne(1).client_name, std::string("Ren\xE9"
                                                       "e O\x92"
                                                       "Brien"));
}

int main(int argc, char** argv) {
    // Runs under VantorApplication instead of QTEST_MAIN's application, then hands the slots to
    // QTest.
    vantor::richtext::VantorApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
