#pragma once
// The main record window: one case record at a time in edit boxes, its notes
// in the spell-checking notes panel, and one of the record or reminder lists
// on the right. Created hidden at start and shown by the access gate.
//
// The window's handlers are spread over four files by subject:
//   TForm2.cpp          layout, creation, activation, window commands, rules
//   TForm2Lists.cpp     the list views, loading a record, opening its document
//   TForm2Commands.cpp  New, Modify, Delete, close/re-open, Clear, Attach, beep
//   TForm2Notes.cpp     the notes panel: buttons, pop-up menu, find, font, clear
//
// Commands of other windows (reminder views, amendment log, client details,
// printing, HTML, companions, side windows) have one empty handler each here,
// already wired to their button, key or menu entry, to be filled in.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/shell/AccessLevel.h"
#include "app/shell/GateState.h"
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

namespace vantor::richtext {
class NotesEdit;
}  // namespace vantor::richtext

namespace vantor::app {

class TitleList;
class TReason_For_Amendment_Form1;
class TView_Amendments_Form1;
class TAdd_Record_For_Reminder_Form1;
class TRe_Schedule_Form;
class ReminderCommands;
class MainWindowAccess;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1212;
    static constexpr int kClientHeight = 847;

    TForm2(const GateState& gate, AccessLevel level, QWidget* parent = nullptr);
    ~TForm2() override;

    // State other windows read.
    RecordBoxes recordBoxes() const;
    int currentRecordNumber() const { return currentRecordNumber_; }
    QString loadedTitle() const { return loadedTitle_; }
    int currentView() const { return currentView_; }
    QString stampName() const { return stampName_; }
    QString windowsUserName() const { return windowsUserName_; }
    const std::filesystem::path& workingFolder() const { return workingFolder_; }
    AccessLevel accessLevel() const { return level_; }
    QString browserProgram() const { return browserProgram_; }
    QString editorChoice() const { return editorChoice_; }
    QString warningBeepSetting() const { return beepSetting_; }
    bool autoRescheduleOnClick() const { return viewRemindersMarker_; }
    // The master list: entry i is the title of record i.
    QStringList masterTitles() const;
    richtext::NotesEdit* notes() const { return filecasenotes_with_spelling; }

    // Runs each time the window becomes the program's active window.
    void FormActivate();

    // Ends the program; the application's event loop by default.
    void setEndProgram(std::function<void()> endProgram) { endProgram_ = std::move(endProgram); }

    // Part of later windows' work, called from here: the reason for an
    // amendment after Modify (when LogAmendments.txt exists) and the notice
    // at the end of a notes search.
    std::function<void()> showReasonForAmendment;

    // The amendment and reminder windows, created with this one.
    TReason_For_Amendment_Form1& reasonForAmendmentForm() const {
        return *Reason_For_Amendment_Form1;
    }
    TView_Amendments_Form1& viewAmendmentsForm() const { return *View_Amendments_Form1; }
    TAdd_Record_For_Reminder_Form1& addReminderForm() const {
        return *Add_Record_For_Reminder_Form1;
    }
    TRe_Schedule_Form& rescheduleForm() const { return *Re_Schedule_Form; }
    std::function<void()> showNoFurtherSearchResults;
    // Opens the client details window for the client name shown here.
    std::function<void(const QString& clientName)> showClientDetails;
    // "View All Client's" on the client boxes' menu.
    std::function<void()> showAllClients;
    // The client list puts the client and reference picked there into the boxes.
    void setClientName(const QString& name);
    void setClientRef(const QString& reference);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TForm2.cpp
    void buildLayout();
    void buildMenus();
    void FormCreate();
    void Timer1Timer();
    void Exit1Click();
    void Minimize1Click();
    void Record_Closed_by_Name_Edit1Change();
    void record_deleted_by_nameChange();
    void record_modified_by_nameChange();
    void applyControls(const EditingControls& controls);
    EditingControls shownControls() const;
    void enterWorkingFolder() const;
    void closeFindDialog();
    void setBoxes(const RecordBoxes& boxes);
    // The boxes emptied, all of them or all but the client name and reference.
    void emptyRecordBoxes();
    void emptyBoxesButClient();
    void endProgram();
    // The commands of later windows, reached from keys and menus.
    void aboutBoxClick() {}
    void clientDetailsClick();
    void adminWindowClick() {}
    void versionCheckerClick() {}
    void viewAllClientsClick();
    void copyInDocumentLinkClick() {}

    // TForm2Lists.cpp
    void AllRecords1Click();
    void filteredViewClick(int position);
    void Openrecords1Click() { filteredViewClick(0); }
    void ClosedRecords1Click() { filteredViewClick(1); }
    void ModifiedRecords1Click() { filteredViewClick(2); }
    void DeletedRecords1Click() { filteredViewClick(3); }
    void OpenRecordsby1Click() { filteredViewClick(6); }
    void ClosedRecordsby1Click() { filteredViewClick(7); }
    void ModifiedRecordsby1Click() { filteredViewClick(8); }
    void DeletedRecordsby1Click() { filteredViewClick(9); }
    // The reminder views (TForm2Reminders.cpp).
    void Show_All_Reminders_Popup1Click();
    void Show_All_Todays_Reminders_Popup1Click();
    void Show_All_Reminders_ForClick();
    void Show_All_Todays_Reminders_ForClick();
    void runView(int position);
    void checkViewEntry(int position);
    void showList(TitleList* list);
    void showMasterListHeaders();
    void rebuildMasterList();
    void listoffiles1Click(TitleList* list);
    void listoffiles1DblClick();
    // The lists' pop-up entries of later windows.
    void AddModifyReminders1Click();
    void PrintThePhysicalDocument1Click() {}
    void CreateAPrintingList1Click() {}
    void CreateAHTMLFile1Click() {}
    void CreateAMainMenu1Click() {}
    void Re_Schedule1Click();
    TitleList* listOfView(int position) const;

    // TForm2Commands.cpp
    void New_RecordClick();
    void Modify_RecordClick();
    void Delete_RecordClick();
    void Open_Closed_comboBox1Change();
    void closeRecord();
    void reopenRecord();
    void refreshShownView(int view);
    void Clear_Screen_Button1Click();
    void attach_fileClick();
    void AttachFileF9Click();
    // Asks for a document and shows its name and folder in the boxes.
    std::optional<AttachedFile> attachChosenDocument(const QString& startFolder);
    void filetitleedit1Change();
    void filenameedit1Change();
    void CheckBox1Click();
    void OpenFileLocationFromList();
    void OpenFileLocationFromBox();
    void showFileLocation(bool checkFirst);
    std::optional<store::CaseRecord> boxesAsRecord(const RecordBoxes& boxes) const;
    // Writes the boxes over record CurrentRecordNumber and shows them; nothing
    // (and nothing written) when a box holds what the register cannot store.
    std::optional<store::CaseRecord> rewriteCurrentRecord(const RecordBoxes& boxes);
    void saveNotes(const QString& notesFile) const;
    std::filesystem::path localPath(const QString& systemPath) const;
    store::Stamp stampNow() const;

    // TForm2Notes.cpp
    void buildNotesMenu(QMenu& menu, const QPoint& viewportPoint);
    void FindClick();
    void findNext(const QString& text, bool matchCase, bool wholeWord);
    void FontClick();
    void ClearCasenotesClick();
    void removeFormatClick(QColor colour);
    void loadNotes(const QString& notesFile);
    void PrintRecordSummaryClick() {}
    void InsertLinkClick() {}
    void ReadSelectionClick() {}
    void PrintClick() {}
    void ReadAloudClick() {}
    void EditWord1Click() {}
    void ShowBackgroundClick() {}
    void KeywordSearchClick() {}
    void AmendmentLogClick();

    const GateState& gate_;
    AccessLevel level_;
    std::filesystem::path workingFolder_;
    QString stampName_;
    QString windowsUserName_;
    int currentRecordNumber_ = -1;
    QString loadedTitle_;
    int currentView_ = kAllRecordsView;
    QString browserProgram_;
    QString editorChoice_;
    bool editCfgExists_ = false;
    QString beepSetting_ = QStringLiteral("False");
    bool viewRemindersMarker_ = false;
    bool fillingBoxes_ = false;  // the window itself sets the open/closed box
    QString lastAttachFolder_;
    std::unique_ptr<richtext::FindDialogHandle> find_;
    std::function<void()> endProgram_;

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

    // The nine record lists and the four reminder lists, by view position.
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

    // TForm2Reminders.cpp: the amendment and reminder windows, destroyed
    // before the controls they read.
    class ReminderAccess;
    void createAmendmentAndReminderWindows();
    void reminderClick(TitleList* list);
    std::unique_ptr<MainWindowAccess> reminderAccess_;
    std::unique_ptr<TReason_For_Amendment_Form1> Reason_For_Amendment_Form1;
    std::unique_ptr<TView_Amendments_Form1> View_Amendments_Form1;
    std::unique_ptr<TAdd_Record_For_Reminder_Form1> Add_Record_For_Reminder_Form1;
    std::unique_ptr<TRe_Schedule_Form> Re_Schedule_Form;
    std::unique_ptr<ReminderCommands> reminders_;
};

}  // namespace vantor::app
