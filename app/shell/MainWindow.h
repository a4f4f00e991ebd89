#pragma once
// The main record window: one case record at a time in edit boxes, its notes
// in the spell-checking notes panel, and one of the record or reminder lists
// on the right. Created hidden at start and shown by the access gate.
//
// What the window decides (the record shown, the view, what each command may
// do now) lives in MainWindowState; the window draws it and forwards. The
// handlers are spread over these files by subject, and a few more by window:
//   MainWindow.cpp          layout, creation, activation, window commands, rules
//   MainWindowMenus.cpp     the pop-up menus and function keys, from one table
//   MainWindowLists.cpp     the list views, loading a record, opening its document
//   MainWindowCommands.cpp  New, Modify, Delete, close/re-open, Clear, Attach, beep
//   MainWindowNotes.cpp     the notes panel: buttons, pop-up menu, find, font, clear
//
// Commands of other windows (reminder views, amendment log, client details,
// printing, HTML, companions, side windows) have one short handler each here,
// in a file named for them, wired to their button, key or menu entry.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "app/shell/AccessLevel.h"
#include "app/shell/Companions.h"
#include "app/shell/GateState.h"
#include "app/shell/MainWindowState.h"
#include "app/shell/RecordCommands.h"
#include "richtext/Prompts.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vantor::store {
class TitleReadAhead;
}  // namespace vantor::store

namespace vantor::richtext {
class AsyncSpeaker;
class NotesEdit;
}  // namespace vantor::richtext

namespace vantor::app {

class TitleList;
class CreateHtmlLinkFileWindow;
class MainMenuWindow;
class InsertLinkWindow;
class InDocumentLinkWindow;
class PrintListWindow;
class ReasonForAmendmentDialog;
class AmendmentLogViewer;
class AddReminderDialog;
class RescheduleReminderDialog;
class ReminderCommands;
class MainWindowAccess;
class AboutBox;
class KeywordSearchDisclaimer;
class KeywordSearchWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1212;
    static constexpr int kClientHeight = 847;

    MainWindow(const GateState& gate, AccessLevel level, QWidget* parent = nullptr);
    ~MainWindow() override;

    // State other windows read.
    RecordBoxes recordBoxes() const;
    int currentRecordNumber() const { return state_.recordNumber(); }
    QString loadedTitle() const { return state_.loadedTitle(); }
    int currentView() const { return state_.currentView(); }
    QString stampName() const { return stampName_; }
    QString windowsUserName() const { return windowsUserName_; }
    const std::filesystem::path& workingFolder() const { return workingFolder_; }
    AccessLevel accessLevel() const { return state_.level(); }
    QString browserProgram() const { return browserProgram_; }
    QString editorChoice() const { return editorChoice_; }
    QString warningBeepSetting() const { return beepSetting_; }
    bool autoRescheduleOnClick() const { return viewRemindersMarker_; }
    // The master list: entry i is the title of record i.
    QStringList masterTitles();
    // From this many records on, the window does not wait for the register's
    // titles at start: it shows, and the master list is filled as they
    // arrive (or when a command needs it first). Tests lower it.
    static inline std::size_t fillMasterListOnArrivalFrom = 20000;
    richtext::NotesEdit* notes() const { return filecasenotes_with_spelling; }

    // Runs each time the window becomes the program's active window.
    void onActivated();
    // The StampName from the gate's code box, and the view entries naming it.
    void takeStampName();

    // Ends the program; the application's event loop by default.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

    // Part of later windows' work, called from here: the reason for an
    // amendment after Modify (when LogAmendments.txt exists) and the notice
    // at the end of a notes search.
    std::function<void()> showReasonForAmendment;

    // The amendment and reminder windows, each made when first used; every
    // use goes through these.
    ReasonForAmendmentDialog& reasonForAmendmentForm();
    AmendmentLogViewer& viewAmendmentsForm();
    AddReminderDialog& addReminderForm();
    RescheduleReminderDialog& rescheduleForm();
    std::function<void()> showNoFurtherSearchResults;
    // Opens the client details window for the client name shown here.
    std::function<void(const QString& clientName)> showClientDetails;
    // "View All Client's" on the client boxes' menu.
    std::function<void()> showAllClients;
    // F5: the admin window.
    std::function<void()> showAdmin;
    // The client list puts the client and reference picked there into the boxes.
    void setClientName(const QString& name);
    // Shows all records and loads record `recordNumber` as a click on it would.
    void showRecord(int recordNumber);
    // Once the gate has handed over: the user's reminders due today or
    // overdue, in one box that offers the today view (MainWindowSide.cpp).
    void announceDueReminders();
    void setClientRef(const QString& reference);

    // The page, link and printing windows, made beside this one by AppWindows;
    // their commands do nothing until they are set.
    struct PublishingWindows {
        CreateHtmlLinkFileWindow* htmlCreation = nullptr;
        MainMenuWindow* mainMenu = nullptr;
        InsertLinkWindow* insertLink = nullptr;
        InDocumentLinkWindow* inDocumentLink = nullptr;
        PrintListWindow* printList = nullptr;
    };
    void setPublishingWindows(const PublishingWindows& windows) { publishing_ = windows; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainWindow.cpp
    void buildLayout();
    void buildRecordBoxes();
    void buildStampGrid();
    void buildCommandButtons();
    void buildListArea();
    void buildHiddenHelpers();
    void wireControls();
    // MainWindowMenus.cpp: the pop-up menus and function keys from one table.
    struct MenuEntry;
    static std::span<const MenuEntry> menuEntries();
    void buildMenus();
    void wirePopupMenus();
    // Right-click on `control` opens `menu` at the pointer over `placedOn`.
    void opensMenu(QWidget* control, QMenu* menu, QWidget* placedOn);
    // A record box's Cut, Copy or Paste, on the box whose menu is open.
    void onMenuBox(const std::function<void(QLineEdit*)>& command);
    void initialise();
    void showClock();
    void exitProgram();
    void minimise();
    void closedStampChanged();
    void deletedStampChanged();
    void modifiedStampChanged();
    // Draws the state's editing controls.
    void showControls();
    void enterWorkingFolder() const;
    void closeFindDialog();
    void setBoxes(const RecordBoxes& boxes);
    // The boxes emptied, all of them or all but the client name and reference.
    void emptyRecordBoxes();
    void emptyBoxesButClient();
    void endProgram();
    // The reason dialog, when it waits for an amendment's reason, comes to the
    // front; true then, and the program must not end.
    bool bringReasonForward();
    // The commands of later windows, reached from keys and menus.
    void showAboutBox();
    void showClientDetailsWindow();
    void showAdminWindow();
    void startVersionChecker();
    void viewAllClientsFromMenu();
    void copyInDocumentLink();

    // MainWindowLists.cpp
    void showAllRecords();
    void showFilteredView(int position);
    // The titles of filtered view `position` for the client it was run for.
    QStringList filteredTitles(int position) const;
    // After New: the shown list's highlight is on the new record, or on none.
    void highlightNewRecordInShownList(const QString& title);
    // Runs the view entry at `position`: all records, a filtered view or a
    // reminder view (MainWindowReminders.cpp).
    void runView(int position);
    void showReminderView(int position);
    void checkViewEntry(int position);
    void showList(TitleList* list);
    void showMasterListHeaders();
    void rebuildMasterList();
    // The master list with the register's titles in it: titles still being
    // read at start are awaited first.
    TitleList* masterList();
    // Fills the master list with the titles read at start, when they were
    // left to arrive; a read that failed is made again here and reports.
    void fillMasterListFromReadAhead();
    void loadSelectedRecord(TitleList* list);
    void openSelectedDocument();
    // The lists' pop-up entries of later windows.
    void addOrModifyReminder();
    // MainWindowPrinting.cpp
    void printDocument();
    void addToPrintList();
    // MainWindowHtml.cpp
    void createHtmlFile();
    void createMainMenu();
    void rescheduleFromList();
    // The list of view `position`, made when first asked for; nullptr for a
    // position without a list.
    TitleList* listOfView(int position);
    // A view's list; and its entries and pop-up menu wired.
    TitleList* makeList(const ViewInfo& view);
    void wireList(TitleList* list, const ViewInfo& view);

    // MainWindowCommands.cpp
    void newRecord();
    void modifyRecord();
    void deleteRecord();
    void openClosedChanged();
    void closeRecord();
    void reopenRecord();
    void refreshShownView(int view);
    void clearScreen();
    void attachFile();
    void attachFileFromKey();
    // Asks for a document and shows its name and folder in the boxes.
    std::optional<AttachedFile> attachChosenDocument(const QString& startFolder);
    void titleChanged();
    void fileNameChanged();
    void toggleWarningBeep();
    void OpenFileLocationFromList();
    void OpenFileLocationFromBox();
    void showFileLocation(bool checkFirst);
    std::optional<store::CaseRecord> boxesAsRecord(const RecordBoxes& boxes) const;
    // Writes the boxes over record CurrentRecordNumber, then `alsoWrite`, and
    // shows them; nothing (and nothing written) when a box holds what the
    // register cannot store. When a write fails the record is put back and
    // the boxes stay as they were.
    std::optional<store::CaseRecord> rewriteCurrentRecord(
        const RecordBoxes& boxes, const std::function<void()>& alsoWrite = {});
    void saveNotes(const QString& notesFile) const;
    std::filesystem::path localPath(const QString& systemPath) const;
    store::Stamp stampNow() const;

    // MainWindowNotes.cpp
    void buildNotesMenu(QMenu& menu, const QPoint& viewportPoint);
    void findInNotes();
    void findNext(const QString& text, bool matchCase, bool wholeWord);
    void chooseNotesFont();
    void clearNotes();
    void recolourNotes(QColor colour);
    void loadNotes(const QString& notesFile);
    void printRecordSummary();
    void insertFileLink();
    void printRecord() { printRecordSummary(); }
    void showBackground();
    void keywordSearch();
    void showAmendmentLog();

    // MainWindowCompanions.cpp
    void showEditorChoice(int entry, CaptionMoment moment);
    void chooseEditor(int entry);
    void editNotes();
    void startCaseNotesEditor(const QString& notesFile);
    void writeBackAfterExternalEdit();
    void readAloud();
    void speakSelection();
    // Shows the notes and stamps the case-notes editor saved for the shown record.
    void refreshAfterCompanionEdit();
    std::optional<CompanionEditWatch> companionEdit_;
    richtext::AsyncSpeaker* selectionSpeaker_ = nullptr;  // made when first used

    const GateState& gate_;
    // The master list's first titles, read while the window is built; gone
    // once the constructor has run, or moved to pendingTitles_ when the list
    // is filled as they arrive.
    std::unique_ptr<store::TitleReadAhead> titlesAhead_;
    std::unique_ptr<store::TitleReadAhead> pendingTitles_;
    // The record shown, the view and what the commands may do.
    MainWindowState state_;
    std::filesystem::path workingFolder_;
    QString stampName_;
    QString windowsUserName_;
    QString browserProgram_;
    QString editorChoice_;
    QString beepSetting_ = QStringLiteral("False");
    bool viewRemindersMarker_ = false;
    bool fillingBoxes_ = false;  // the window itself sets the open/closed box
    QString lastAttachFolder_;
    std::unique_ptr<richtext::FindDialogHandle> find_;
    std::function<void()> endProgram_;
    PublishingWindows publishing_;

    // Record boxes.
    QLineEdit* Clients_Name_Edit1;
    QPushButton* View_Clients_deatils_button1;
    QLineEdit* Clients_Ref_Edit1;
    QComboBox* Open_Closed_comboBox1;
    QLineEdit* filetitleedit1;
    QLineEdit* filenameedit1;
    QLineEdit* Filepathedit1;
    QComboBox* filetypecombo1;
    QPushButton* attach_file;
    QCheckBox* CheckBox1;
    QComboBox* casenotescombo1;
    QLineEdit* record_created_by_name;
    QLineEdit* record_created_date_field;
    QLineEdit* record_created_at_field;
    QLineEdit* record_modified_by_name;
    QLineEdit* record_modified_date_field;
    QLineEdit* record_modified_at_field;
    QLineEdit* record_deleted_by_name;
    QLineEdit* record_deleted_date_field;
    QLineEdit* record_deleted_at_field;
    QLineEdit* Record_Closed_by_Name_Edit1;
    QLineEdit* Record_Closed_Date_Edit1;
    QLineEdit* record_closed_at_edit1;

    // Commands and labels.
    QPushButton* New_Record;
    QPushButton* Modify_Record;
    QPushButton* Delete_Record;
    QPushButton* Clear_Screen_Button1;
    QPushButton* EditWord1;
    richtext::NotesEdit* filecasenotes_with_spelling;
    QPushButton* Cut_Button;
    QPushButton* Copy_Button;
    QPushButton* Paste_Button;
    QPushButton* Undo_Button;
    QPushButton* Select_All_Button;
    QPushButton* Font_Button;
    QPushButton* Print_Button;
    QPushButton* Read_Aloud_BitBtn3;
    QPushButton* BitBtn2;
    QPushButton* Keyword_Search_BitBtn1;
    QPushButton* Amendment_Log_Button1;
    QLabel* Label3;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Date_Display_Label1;
    QPlainTextEdit* Remove_Formatting_Memo1;
    richtext::NotesEdit* Remove_Formatting_RichEdit2;
    QLabel* Image1;
    QTimer* Timer1;

    // The nine record lists and the four reminder lists, by view position:
    // the master list from the start, each other one once its view is shown.
    TitleList* listoffiles1;
    std::array<TitleList*, 16> listsByView_{};

    // Menus.
    QMenu* Form2_About_exit_PopupMenu1;
    QMenu* Client_lookup_popupmenu1;
    QMenu* Copy_And_Paste_Only;
    QMenu* Open_Closed_all_PopupMenu1;
    QMenu* Add_Reminder_Popup1;
    QMenu* Re_Schedule_Popup1;
    QMenu* Edit_Using_Text_Editor_PopupMenu1;
    std::array<QAction*, 16> viewEntries_{};
    std::array<QAction*, 3> editorEntries_{};
    QLineEdit* boxMenuTarget_ = nullptr;  // the box whose pop-up menu is open

    // MainWindowReminders.cpp: the amendment and reminder windows, made on
    // first use and destroyed before the controls they read.
    class ReminderAccess;
    void createReminderCommands();
    void loadReminderRecord(TitleList* list);
    std::unique_ptr<MainWindowAccess> reminderAccess_;
    std::unique_ptr<ReasonForAmendmentDialog> reasonDialog_;
    std::unique_ptr<AmendmentLogViewer> logViewer_;
    std::unique_ptr<AddReminderDialog> addReminderDialog_;
    std::unique_ptr<RescheduleReminderDialog> rescheduleDialog_;
    std::unique_ptr<ReminderCommands> reminders_;

    // MainWindowSide.cpp: the side windows, made on first use.
    std::unique_ptr<AboutBox> aboutBox_;
    std::unique_ptr<KeywordSearchDisclaimer> searchDisclaimer_;
    std::unique_ptr<KeywordSearchWindow> keywordSearch_;
};

}  // namespace vantor::app
