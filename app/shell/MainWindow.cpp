#include "app/shell/MainWindow.h"
#include "app/side/KeywordSearchWindow.h"
#include "app/side/SideWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/amendments/AmendmentLogViewer.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderDialogs.h"
#include "app/reminders/ReminderViews.h"
#include "app/shell/AccessGate.h"
#include "app/shell/TitleList.h"
#include "platform/Clock.h"
#include "platform/Logon.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/SaveRedirectPageDialog.h"  // LinkHook.h holds a QPointer to it
#include "richtext/SpellingSupport.h"
#include "store/AmendmentLog.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"

namespace vantor::app {

namespace fs = std::filesystem;
using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;

namespace {

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int width = 110) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 22);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength, QRect geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setGeometry(geometry);
    return edit;
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QStringList& items, QRect geometry) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // Typing one letter must not complete to "CLOSED" and close the record.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setGeometry(geometry);
    return combo;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

QAction* makeAction(QObject* parent, const char* name, const QString& caption) {
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

void setComboText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

}  // namespace

MainWindow::MainWindow(const GateState& gate, AccessLevel level, QWidget* parent)
    : QWidget(parent), gate_(gate), level_(level), endProgram_(quitEventLoop) {
    setObjectName(QStringLiteral("Form2"));
    showNoFurtherSearchResults = [] {
        prompts().ask(Message{QStringLiteral("Vantorwick Has Finished Searching This Record !!!!"),
                              QStringLiteral("No Further Search Results !!!!"),
                              Buttons::Ok,
                              Icon::None,
                              {}});
    };
    buildLayout();
    buildMenus();
    // A file that cannot be read stops the set-up where it failed; the
    // window is still there, as the program starts before the gate is shown.
    richtext::runReportingErrors([this] { initialise(); });
    createAmendmentAndReminderWindows();
}

void MainWindow::buildLayout() {
    setFixedSize(kClientWidth, kClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // A fixed border and no border icons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    makeLabel(this, QStringLiteral("Client's Name: "), 10, 12);
    Clients_Name_Edit1 = makeEdit(this, "Clients_Name_Edit1", 50, {120, 10, 330, 24});
    View_Clients_deatils_button1 = makeButton(this, "View_Clients_deatils_button1",
                                              QStringLiteral("View (F3)"), {460, 10, 90, 24});
    makeLabel(this, QStringLiteral("Clients Ref: "), 10, 42);
    Clients_Ref_Edit1 = makeEdit(this, "Clients_Ref_Edit1", 50, {120, 40, 330, 24});
    makeLabel(this, QStringLiteral("Open/Close File: "), 10, 72);
    Open_Closed_comboBox1 = makeCombo(this, "Open_Closed_comboBox1",
                                      {QString(), QStringLiteral("OPEN"), QStringLiteral("CLOSED")},
                                      {120, 70, 130, 24});
    makeLabel(this, QStringLiteral("Title :- "), 10, 102);
    filetitleedit1 = makeEdit(this, "filetitleedit1", 255, {120, 100, 480, 24});
    filetitleedit1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    makeLabel(this, QStringLiteral("Filename :- "), 10, 132);
    filenameedit1 = makeEdit(this, "filenameedit1", 255, {120, 130, 480, 24});
    makeLabel(this, QStringLiteral("File Path :- "), 10, 162);
    Filepathedit1 = makeEdit(this, "Filepathedit1", 255, {120, 160, 480, 24});
    Filepathedit1->setStyleSheet(QStringLiteral("color: red;"));
    makeLabel(this, QStringLiteral("File Type :- "), 10, 192);
    filetypecombo1 =
        makeCombo(this, "filetypecombo1",
                  {QStringLiteral("Video"), QStringLiteral("Document"), QStringLiteral("Dummy")},
                  {120, 190, 130, 24});
    filetypecombo1->lineEdit()->setMaxLength(10);
    filetypecombo1->setStyleSheet(QStringLiteral("color: blue;"));
    attach_file =
        makeButton(this, "attach_file", QStringLiteral("Attach File (F9)"), {260, 190, 130, 24});
    CheckBox1 = new QCheckBox(QStringLiteral("Warning Beep OFF"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(400, 190, 200, 24);
    CheckBox1->setToolTip(
        QStringLiteral("Turns The Title & FileName Length (70+) Warning  ON/OFF"));
    makeLabel(this, QStringLiteral("File Notes :- "), 10, 222);
    casenotescombo1 = makeCombo(this, "casenotescombo1",
                                {QStringLiteral("No"), QStringLiteral("Yes")}, {120, 220, 80, 24});
    casenotescombo1->lineEdit()->setMaxLength(5);

    // The stamp grid: label / by / date / at, colour-coded per row.
    struct StampRow {
        const char* byName;
        const char* dateName;
        const char* atName;
        const char* byLabel;
        const char* dateLabel;
        const char* style;
    };
    const std::array<StampRow, 4> rows{{
        {"record_created_by_name", "record_created_date_field", "record_created_at_field",
         "Created by: ", "Date created: ", "background-color: yellow; color: red;"},
        {"record_modified_by_name", "record_modified_date_field", "record_modified_at_field",
         "Modified by: ", "Date modified: ", "background-color: lime; color: black;"},
        {"record_deleted_by_name", "record_deleted_date_field", "record_deleted_at_field",
         "Deleted by: ", "Date deleted: ", "background-color: blue; color: white;"},
        {"Record_Closed_by_Name_Edit1", "Record_Closed_Date_Edit1", "record_closed_at_edit1",
         "Closed by: ", "Date Closed: ", "color: white;"},
    }};
    std::array<std::array<QLineEdit*, 3>, 4> stampBoxes{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = 255 + static_cast<int>(i) * 28;
        makeLabel(this, QLatin1String(rows[i].byLabel), 10, y + 2, 90);
        makeLabel(this, QLatin1String(rows[i].dateLabel), 205, y + 2, 100);
        makeLabel(this, QStringLiteral("at: "), 415, y + 2, 30);
        stampBoxes[i] = {makeEdit(this, rows[i].byName, 10, {100, y, 100, 24}),
                         makeEdit(this, rows[i].dateName, 10, {305, y, 100, 24}),
                         makeEdit(this, rows[i].atName, 5, {445, y, 60, 24})};
        for (QLineEdit* box : stampBoxes[i]) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setStyleSheet(QLatin1String(rows[i].style));
        }
    }
    record_created_by_name = stampBoxes[0][0];
    record_created_date_field = stampBoxes[0][1];
    record_created_at_field = stampBoxes[0][2];
    record_modified_by_name = stampBoxes[1][0];
    record_modified_date_field = stampBoxes[1][1];
    record_modified_at_field = stampBoxes[1][2];
    record_deleted_by_name = stampBoxes[2][0];
    record_deleted_date_field = stampBoxes[2][1];
    record_deleted_at_field = stampBoxes[2][2];
    Record_Closed_by_Name_Edit1 = stampBoxes[3][0];
    Record_Closed_Date_Edit1 = stampBoxes[3][1];
    record_closed_at_edit1 = stampBoxes[3][2];

    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setGeometry(10, 370, 596, 22);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    New_Record = makeButton(this, "New_Record", QStringLiteral("New Record"), {10, 398, 110, 28});
    Modify_Record =
        makeButton(this, "Modify_Record", QStringLiteral("Modify Record"), {125, 398, 110, 28});
    Delete_Record =
        makeButton(this, "Delete_Record", QStringLiteral("Delete Record"), {240, 398, 110, 28});
    Clear_Screen_Button1 = makeButton(this, "Clear_Screen_Button1", QStringLiteral("Clear Screen"),
                                      {355, 398, 110, 28});
    EditWord1 = makeButton(this, "EditWord1", QStringLiteral("Edit Using Text Editor"),
                           {470, 398, 136, 28});

    const std::array<std::pair<const char*, const char*>, 8> notesButtons{{
        {"Cut_Button", "Cut"},
        {"Copy_Button", "Copy"},
        {"Paste_Button", "Paste"},
        {"Undo_Button", "Undo"},
        {"Select_All_Button", "Select All"},
        {"Font_Button", "Font"},
        {"Print_Button", "Print"},
        {"Read_Aloud_BitBtn3", "Read Aloud"},
    }};
    std::array<QPushButton*, 8> made{};
    for (std::size_t i = 0; i < notesButtons.size(); ++i) {
        made[i] = makeButton(this, notesButtons[i].first, QLatin1String(notesButtons[i].second),
                             {10 + static_cast<int>(i) * 75, 434, 72, 26});
        made[i]->installEventFilter(this);
    }
    Cut_Button = made[0];
    Copy_Button = made[1];
    Paste_Button = made[2];
    Undo_Button = made[3];
    Select_All_Button = made[4];
    Font_Button = made[5];
    Print_Button = made[6];
    Read_Aloud_BitBtn3 = made[7];
    Print_Button->setToolTip(QStringLiteral("Print - Record Summary"));
    Read_Aloud_BitBtn3->setStyleSheet(QStringLiteral("color: blue;"));

    filecasenotes_with_spelling = new richtext::NotesEdit(this);
    filecasenotes_with_spelling->setObjectName(QStringLiteral("filecasenotes_with_spelling"));
    // The scroll bar is always there, as on the notes panel it stands for, and
    // a long note is then laid out once instead of again when a bar appears.
    filecasenotes_with_spelling->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    filecasenotes_with_spelling->setGeometry(10, 466, 596, 371);

    Date_Display_Label1 = new QLabel(this);
    Date_Display_Label1->setObjectName(QStringLiteral("Date_Display_Label1"));
    Date_Display_Label1->setGeometry(kListLeft, 12, kListWidth, 22);
    Date_Display_Label1->setStyleSheet(QStringLiteral("color: blue;"));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("text-decoration: underline;"));
    Label3->setToolTip(QStringLiteral("Right click to toggle between open/closed records !!!!"));
    Label3->setContextMenuPolicy(Qt::CustomContextMenu);
    Label3->move(744, 60);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: red;"));
    Label7->move(kListLeft, 86);

    for (const ViewInfo& view : viewTable()) {
        if (view.kind == ViewKind::Separator) {
            continue;
        }
        auto* list =
            new TitleList(QLatin1String(view.listName), view.kind == ViewKind::Filtered, this);
        list->setGeometry(kListLeft, 112, kListWidth, 473);
        if (view.position == 12 || view.position == 15) {
            list->setStyleSheet(QStringLiteral("color: red;"));
        } else if (view.kind == ViewKind::Reminders) {
            list->setStyleSheet(QStringLiteral("color: blue;"));
        }
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        listsByView_[static_cast<std::size_t>(view.position)] = list;
    }
    listoffiles1 = listsByView_[kAllRecordsView];

    Amendment_Log_Button1 = makeButton(this, "Amendment_Log_Button1",
                                       QStringLiteral("Amendment Logs"), {kListLeft, 600, 140, 28});
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("Show Background"), {766, 600, 140, 28});
    BitBtn2->setToolTip(QStringLiteral(
        "Shows The Contents Of document, background.doc or background.docx or background.pdf"));
    Keyword_Search_BitBtn1 = makeButton(this, "Keyword_Search_BitBtn1",
                                        QStringLiteral("Keyword Search"), {916, 600, 140, 28});

    Remove_Formatting_Memo1 = new QPlainTextEdit(this);
    Remove_Formatting_Memo1->setObjectName(QStringLiteral("Remove_Formatting_Memo1"));
    Remove_Formatting_Memo1->hide();
    Remove_Formatting_RichEdit2 = new richtext::NotesEdit(this);
    Remove_Formatting_RichEdit2->setObjectName(QStringLiteral("Remove_Formatting_RichEdit2"));
    Remove_Formatting_RichEdit2->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::showClock);
    Timer1->start();
    showClock();  // the clock shows from the start, not after the first second

    // Wiring of the record boxes and buttons.
    connect(Record_Closed_by_Name_Edit1, &QLineEdit::textChanged, this,
            &MainWindow::closedStampChanged);
    connect(record_deleted_by_name, &QLineEdit::textChanged, this,
            &MainWindow::deletedStampChanged);
    connect(record_modified_by_name, &QLineEdit::textChanged, this,
            &MainWindow::modifiedStampChanged);
    connect(filetitleedit1, &QLineEdit::textChanged, this, &MainWindow::titleChanged);
    connect(filenameedit1, &QLineEdit::textChanged, this, &MainWindow::fileNameChanged);
    connect(Open_Closed_comboBox1, &QComboBox::editTextChanged, this,
            &MainWindow::openClosedChanged);
    connect(New_Record, &QPushButton::clicked, this, &MainWindow::newRecord);
    connect(Modify_Record, &QPushButton::clicked, this, &MainWindow::modifyRecord);
    connect(Delete_Record, &QPushButton::clicked, this, &MainWindow::deleteRecord);
    connect(Clear_Screen_Button1, &QPushButton::clicked, this, &MainWindow::clearScreen);
    connect(attach_file, &QPushButton::clicked, this, &MainWindow::attachFile);
    connect(CheckBox1, &QCheckBox::clicked, this, &MainWindow::toggleWarningBeep);
    connect(View_Clients_deatils_button1, &QPushButton::clicked, this,
            &MainWindow::showClientDetailsWindow);
    connect(EditWord1, &QPushButton::clicked, this, &MainWindow::editNotes);
    connect(Print_Button, &QPushButton::clicked, this, &MainWindow::printRecord);
    connect(Read_Aloud_BitBtn3, &QPushButton::clicked, this, &MainWindow::readAloud);
    connect(BitBtn2, &QPushButton::clicked, this, &MainWindow::showBackground);
    connect(Keyword_Search_BitBtn1, &QPushButton::clicked, this, &MainWindow::keywordSearch);
    connect(Amendment_Log_Button1, &QPushButton::clicked, this, &MainWindow::showAmendmentLog);
    connect(Font_Button, &QPushButton::clicked, this, &MainWindow::chooseNotesFont);
    const auto onNotes = [this](auto command) {
        return [this, command] {
            filecasenotes_with_spelling->setFocus();
            (filecasenotes_with_spelling->*command)();
        };
    };
    connect(Cut_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::cut));
    connect(Copy_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::copy));
    connect(Paste_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::paste));
    connect(Undo_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::undo));
    connect(Select_All_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::selectAll));

    for (const ViewInfo& view : viewTable()) {
        TitleList* list = listsByView_[static_cast<std::size_t>(view.position)];
        if (list == nullptr) {
            continue;
        }
        if (view.kind == ViewKind::Reminders) {
            connect(list, &TitleList::entrySelected, this,
                    [this, list] { loadReminderRecord(list); });
        } else {
            connect(list, &TitleList::entrySelected, this,
                    [this, list] { loadSelectedRecord(list); });
        }
        connect(list, &TitleList::entryOpened, this, &MainWindow::openSelectedDocument);
    }
}

void MainWindow::buildMenus() {
    Form2_About_exit_PopupMenu1 = new QMenu(this);
    Form2_About_exit_PopupMenu1->setObjectName(QStringLiteral("Form2_About_exit_PopupMenu1"));
    QAction* minimize = makeAction(this, "Minimize1", QStringLiteral("Minimize"));
    QAction* exit = makeAction(this, "Exit1", QStringLiteral("Exit"));
    Form2_About_exit_PopupMenu1->addAction(minimize);
    Form2_About_exit_PopupMenu1->addSeparator();
    Form2_About_exit_PopupMenu1->addAction(exit);
    connect(minimize, &QAction::triggered, this, &MainWindow::minimise);
    connect(exit, &QAction::triggered, this, &MainWindow::exitProgram);

    // The two pop-up menus of the record boxes act on the box they were opened on.
    const auto onBox = [this](auto command) {
        return [this, command] {
            if (boxMenuTarget_ != nullptr) {
                (boxMenuTarget_->*command)();
            }
        };
    };
    Client_lookup_popupmenu1 = new QMenu(this);
    Client_lookup_popupmenu1->setObjectName(QStringLiteral("Client_lookup_popupmenu1"));
    Copy_And_Paste_Only = new QMenu(this);
    Copy_And_Paste_Only->setObjectName(QStringLiteral("Copy_And_Paste_Only"));
    for (QMenu* menu : {Client_lookup_popupmenu1, Copy_And_Paste_Only}) {
        const QByteArray prefix = menu->objectName().toLatin1();
        menu->addAction(QStringLiteral("Cut"), this, onBox(&QLineEdit::cut))
            ->setObjectName(prefix + "_Cut");
        menu->addAction(QStringLiteral("Copy"), this, onBox(&QLineEdit::copy))
            ->setObjectName(prefix + "_Copy");
        menu->addAction(QStringLiteral("Paste"), this, onBox(&QLineEdit::paste))
            ->setObjectName(prefix + "_Paste");
    }
    QAction* viewAllClients =
        makeAction(this, "View_All_Clients1", QStringLiteral("View All Client's"));
    Client_lookup_popupmenu1->addAction(viewAllClients);
    connect(viewAllClients, &QAction::triggered, this, &MainWindow::viewAllClientsFromMenu);
    QAction* boxLocation =
        makeAction(this, "Open_File_Location_Box1", QStringLiteral("Open File Location !!!!"));
    QAction* boxLink =
        makeAction(this, "Copy_In_Document_Link_Box1", QStringLiteral("Copy In Document Link"));
    Copy_And_Paste_Only->addAction(boxLocation);
    Copy_And_Paste_Only->addAction(boxLink);
    connect(boxLocation, &QAction::triggered, this, &MainWindow::OpenFileLocationFromBox);
    connect(boxLink, &QAction::triggered, this, &MainWindow::copyInDocumentLink);
    for (QLineEdit* box : {Clients_Name_Edit1, Clients_Ref_Edit1}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            boxMenuTarget_ = box;
            Client_lookup_popupmenu1->exec(box->mapToGlobal(at));
        });
    }
    for (QLineEdit* box : {filetitleedit1, filenameedit1, Filepathedit1}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& at) {
            boxMenuTarget_ = box;
            Copy_And_Paste_Only->exec(box->mapToGlobal(at));
        });
    }

    // The view menu on the list header; its positions are the view numbers.
    Open_Closed_all_PopupMenu1 = new QMenu(this);
    Open_Closed_all_PopupMenu1->setObjectName(QStringLiteral("Open_Closed_all_PopupMenu1"));
    for (const ViewInfo& view : viewTable()) {
        if (view.kind == ViewKind::Separator) {
            Open_Closed_all_PopupMenu1->addSeparator();
            continue;
        }
        QAction* entry = makeAction(this, view.entryName, viewCaption(view.position, {}));
        entry->setCheckable(true);
        Open_Closed_all_PopupMenu1->addAction(entry);
        viewEntries_[static_cast<std::size_t>(view.position)] = entry;
        const int position = view.position;
        connect(entry, &QAction::triggered, this, [this, position] {
            // A checkable entry toggles itself; the view command sets the checks.
            checkViewEntry(currentView_);
            runView(position);
        });
    }
    connect(Label3, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Open_Closed_all_PopupMenu1->exec(Label3->mapToGlobal(at));
    });

    Add_Reminder_Popup1 = new QMenu(this);
    Add_Reminder_Popup1->setObjectName(QStringLiteral("Add_Reminder_Popup1"));
    const std::array<std::tuple<const char*, const char*, void (MainWindow::*)()>, 7> listEntries{{
        {"AddModifyReminders1", "Add/Modify Reminders ", &MainWindow::addOrModifyReminder},
        {"PrintThePhysicalDocument1", "Print - The physical Document", &MainWindow::printDocument},
        {"CreateAPrintingList1", "Create A Printing List - For The Physical Documents",
         &MainWindow::addToPrintList},
        {"CreateAHTMLFile1", "Create A HTML File - Using The Selected Records",
         &MainWindow::createHtmlFile},
        {"CreateAMainMenu1", "Create A Main Menu For All Of The Created HTML Files !!!!",
         &MainWindow::createMainMenu},
        {"Open_File_Location1", "Open File Location !!!!", &MainWindow::OpenFileLocationFromList},
        {"Copy_In_Document_Link1", "Copy In Document Link", &MainWindow::copyInDocumentLink},
    }};
    for (const auto& [name, caption, handler] : listEntries) {
        QAction* entry = makeAction(this, name, QLatin1String(caption));
        Add_Reminder_Popup1->addAction(entry);
        connect(entry, &QAction::triggered, this, handler);
    }
    Re_Schedule_Popup1 = new QMenu(this);
    Re_Schedule_Popup1->setObjectName(QStringLiteral("Re_Schedule_Popup1"));
    QAction* reschedule = makeAction(this, "Re_Schedule1", QStringLiteral("Re-schedule"));
    Re_Schedule_Popup1->addAction(reschedule);
    connect(reschedule, &QAction::triggered, this, &MainWindow::rescheduleFromList);
    for (const ViewInfo& view : viewTable()) {
        TitleList* list = listsByView_[static_cast<std::size_t>(view.position)];
        if (list == nullptr) {
            continue;
        }
        QMenu* menu = view.kind == ViewKind::Reminders ? Re_Schedule_Popup1 : Add_Reminder_Popup1;
        connect(list, &QWidget::customContextMenuRequested, this,
                [list, menu](const QPoint& at) { menu->exec(list->viewport()->mapToGlobal(at)); });
    }

    Edit_Using_Text_Editor_PopupMenu1 = new QMenu(this);
    Edit_Using_Text_Editor_PopupMenu1->setObjectName(
        QStringLiteral("Edit_Using_Text_Editor_PopupMenu1"));
    editorEntries_ = {makeAction(this, "VantorEdit1", QStringLiteral("VantorEdit")),
                      makeAction(this, "WordPad1", QStringLiteral("WordPad")),
                      makeAction(this, "MSWord1", QStringLiteral("MS Word"))};
    for (QAction* entry : editorEntries_) {
        entry->setCheckable(true);
        Edit_Using_Text_Editor_PopupMenu1->addAction(entry);
    }
    EditWord1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditWord1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Edit_Using_Text_Editor_PopupMenu1->exec(EditWord1->mapToGlobal(at));
    });

    // The function keys: commands of a main menu that is never shown.
    const std::array<std::tuple<const char*, QKeySequence, void (MainWindow::*)()>, 5> keys{{
        {"About1", QKeySequence(Qt::Key_F1), &MainWindow::showAboutBox},
        {"ClientDetails1", QKeySequence(Qt::Key_F3), &MainWindow::showClientDetailsWindow},
        {"Admin1", QKeySequence(Qt::Key_F5), &MainWindow::showAdminWindow},
        {"AttachFile1", QKeySequence(Qt::Key_F9), &MainWindow::attachFileFromKey},
        {"VersionChecker1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1),
         &MainWindow::startVersionChecker},
    }};
    for (const auto& [name, key, handler] : keys) {
        QAction* command = makeAction(this, name, {});
        command->setShortcut(key);
        command->setShortcutContext(Qt::WindowShortcut);
        addAction(command);
        connect(command, &QAction::triggered, this, handler);
    }

    filecasenotes_with_spelling->addMenuExtender(
        [this](QMenu& menu, const QPoint& at) { buildNotesMenu(menu, at); });
}

void MainWindow::initialise() {
    workingFolder_ = fs::current_path();
    browserProgram_ = richtext::fromAnsi(store::browserProgram(workingFolder_));

    // 1. The shared link handler in front of the notes (it also switches on
    // link reporting and gives the largest text limit), and live spelling.
    auto* notes = filecasenotes_with_spelling;
    richtext::RichEditLinkHook::attach(
        this, notes,
        richtext::LinkHostSettings::mainNotes(
            browserProgram_,
            [this] { return filetypecombo1->currentText() == QLatin1String("Dummy"); },
            [this] { return Clients_Name_Edit1->text(); }));
    Remove_Formatting_RichEdit2->setTextLimit(richtext::NotesEdit::kMaxTextLimit);
    auto* spelling = new richtext::SpellingSupport(notes, richtext::sharedSpellChecker());
    spelling->setLiveCorrection(true);

    // 2. The logon name, at most 253 characters.
    windowsUserName_ = fromStd(platform::logonName()).left(253);

    // 4. "All Records (In creation order)" checked.
    checkViewEntry(kAllRecordsView);

    // 5. The notes' default characters.
    QFont defaultFont(QStringLiteral("MS Sans Serif"));
    defaultFont.setPointSizeF(QApplication::font().pointSizeF());
    notes->document()->setDefaultFont(defaultFont);

    // 6. The caption.
    setWindowTitle(mainCaption(gate_.caseTitleText()));

    // 7.
    enterWorkingFolder();

    // 9. The editor choice.
    const std::optional<std::string> editCfg = store::readSetting(workingFolder_, store::kEditCfg);
    editCfgExists_ = editCfg.has_value();
    for (QAction* entry : editorEntries_) {
        entry->setChecked(false);
    }
    if (editCfg) {
        editorChoice_ = richtext::fromAnsi(*editCfg);
        Amendment_Log_Button1->setEnabled(
            fs::exists(platform::fileInFolder(workingFolder_, store::kAmendmentLogFileName)));
        if (editorChoice_ == QLatin1String("VantorEdit.exe")) {
            editorEntries_[0]->setChecked(true);
            EditWord1->setText(QStringLiteral("VantorEdit"));
        } else if (editorChoice_ == QLatin1String("WordPad.exe")) {
            editorEntries_[1]->setChecked(true);
            EditWord1->setText(QStringLiteral("MS WordPad"));
        } else if (editorChoice_ == QLatin1String("WinWord.exe")) {
            editorEntries_[2]->setChecked(true);
            EditWord1->setText(QStringLiteral("MS Word"));
        }
    } else {
        EditWord1->setText(QStringLiteral("Edit Using Text Editor"));
    }

    // 10. and 13. The editing controls by access level.
    applyControls(startControls(level_, editCfgExists_));
    EditWord1->setVisible(true);
    Label8->clear();

    // 11. The master list shown, its headers set.
    showList(listoffiles1);
    showMasterListHeaders();

    // 12. Without the outside search program the built-in search stands in.
    Keyword_Search_BitBtn1->setEnabled(true);

    // 14.
    emptyRecordBoxes();
    listoffiles1->clearTitles();

    // 15. and 16.
    const store::CaseRegister reg(workingFolder_);
    if (!reg.exists()) {
        prompts().inform(QStringLiteral("Database Not Installed !!!!"));
        return;
    }
    rebuildMasterList();
}

void MainWindow::onActivated() {
    // 1.
    workingFolder_ = fs::current_path();
    enterWorkingFolder();

    // 2. The warning-beep setting, created as "False" when missing.
    const fs::path product = platform::productFolder();
    std::optional<std::string> bleep = store::readSetting(product, store::kBleep);
    if (!bleep) {
        store::writeSetting(product, store::kBleep, "False");
        bleep = "False";
    }
    beepSetting_ = richtext::fromAnsi(*bleep);
    const bool beepOn = beepSetting_ == QLatin1String("True");
    CheckBox1->setChecked(beepOn);
    CheckBox1->setText(beepOn ? QStringLiteral("Warning Beep ON")
                              : QStringLiteral("Warning Beep OFF"));

    // 3.
    Amendment_Log_Button1->setEnabled(!record_modified_by_name->text().isEmpty());

    // 4. The shown list stays what CurrentView says (see refreshShownView).
    viewRemindersMarker_ = store::markerExists(workingFolder_, store::kViewReminders);

    // 5. and 6.
    stampName_ = gate_.authorisationCode().left(10);
    for (int position : {6, 7, 8, 9, 14, 15}) {
        viewEntries_[static_cast<std::size_t>(position)]->setText(
            viewCaption(position, stampName_));
    }

    // 7. and 8.
    filecasenotes_with_spelling->setTypingAttributes(richtext::NotesEdit::notesTypingAttributes());
    Clients_Name_Edit1->setFocus();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        onActivated();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window by any other means than Exit ends the program, unasked.
    closeFindDialog();
    event->accept();
    endProgram();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    Form2_About_exit_PopupMenu1->exec(event->globalPos());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Hover feedback over the notes buttons: the hovered caption red, the
    // others black, Read Aloud blue while not hovered.
    if (event->type() == QEvent::Enter) {
        for (QPushButton* button :
             {Cut_Button, Copy_Button, Paste_Button, Undo_Button, Select_All_Button, Font_Button,
              Print_Button, Read_Aloud_BitBtn3}) {
            const bool hovered = button == watched;
            const char* colour = hovered ? "red" : button == Read_Aloud_BitBtn3 ? "blue" : "black";
            button->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showClock() {
    const platform::LocalDateTime now = platform::clock().now();
    Date_Display_Label1->setText(QStringLiteral("Date/Time: ") + fromStd(platform::shortDate(now)) +
                                 QStringLiteral(", ") + fromStd(platform::longTime(now)));
}

void MainWindow::showClientDetailsWindow() {
    if (Clients_Name_Edit1->text().isEmpty()) {
        prompts().inform(QStringLiteral(
            "The Client's Named field, must be populated with a Client's name !!!!"));
        return;
    }
    if (showClientDetails)
        showClientDetails(Clients_Name_Edit1->text());
}

void MainWindow::viewAllClientsFromMenu() {
    if (showAllClients)
        showAllClients();
}

void MainWindow::setClientName(const QString& name) {
    Clients_Name_Edit1->setText(name);
}

void MainWindow::setClientRef(const QString& reference) {
    Clients_Ref_Edit1->setText(reference);
}

void MainWindow::exitProgram() {
    closeFindDialog();
    if (filecasenotes_with_spelling->document()->isModified()) {
        const Answer answer = prompts().ask(
            Message{QStringLiteral(
                        "The Records Summary, Has been Modified, Do You Really Want To Exit !!!!"),
                    {},
                    Buttons::YesNo,
                    Icon::None,
                    {}});
        if (answer != Answer::Yes) {
            return;
        }
    }
    endProgram();
}

void MainWindow::minimise() {
    closeFindDialog();
    const QString text =
        minimisedCaption(level_, Clients_Name_Edit1->text(), gate_.caseTitleText());
    setWindowTitle(text);
    QGuiApplication::setApplicationDisplayName(text);
    showMinimized();
}

void MainWindow::endProgram() {
    if (endProgram_) {
        endProgram_();
    }
}

void MainWindow::closeFindDialog() {
    if (find_) {
        find_->close();
        find_.reset();
    }
}

void MainWindow::enterWorkingFolder() const {
    std::error_code ignored;
    fs::current_path(workingFolder_, ignored);
}

void MainWindow::applyControls(const EditingControls& c) {
    New_Record->setEnabled(c.newRecord);
    Modify_Record->setEnabled(c.modifyRecord);
    Delete_Record->setEnabled(c.deleteRecord);
    EditWord1->setEnabled(c.editWord);
    attach_file->setEnabled(c.attachFile);
    Open_Closed_comboBox1->setEnabled(c.openClosedBox);
    Clear_Screen_Button1->setEnabled(c.clearScreen);
}

EditingControls MainWindow::shownControls() const {
    EditingControls c;
    c.newRecord = New_Record->isEnabled();
    c.modifyRecord = Modify_Record->isEnabled();
    c.deleteRecord = Delete_Record->isEnabled();
    c.editWord = EditWord1->isEnabled();
    c.attachFile = attach_file->isEnabled();
    c.openClosedBox = Open_Closed_comboBox1->isEnabled();
    c.clearScreen = Clear_Screen_Button1->isEnabled();
    return c;
}

void MainWindow::closedStampChanged() {
    applyControls(
        afterClosedStampChange(shownControls(), level_, Record_Closed_by_Name_Edit1->text()));
}

void MainWindow::deletedStampChanged() {
    Label8->setText(record_deleted_by_name->text().isEmpty()
                        ? QString()
                        : QStringLiteral(">>>>  RECORD DELETED  <<<<"));
}

void MainWindow::modifiedStampChanged() {
    Amendment_Log_Button1->setEnabled(!record_modified_by_name->text().isEmpty());
}

RecordBoxes MainWindow::recordBoxes() const {
    RecordBoxes b;
    b.clientName = Clients_Name_Edit1->text();
    b.clientRef = Clients_Ref_Edit1->text();
    b.status = Open_Closed_comboBox1->currentText();
    b.title = filetitleedit1->text();
    b.fileName = filenameedit1->text();
    b.filePath = Filepathedit1->text();
    b.fileType = filetypecombo1->currentText();
    b.caseNotes = casenotescombo1->currentText();
    b.createdBy = record_created_by_name->text();
    b.createdDate = record_created_date_field->text();
    b.createdAt = record_created_at_field->text();
    b.modifiedBy = record_modified_by_name->text();
    b.modifiedDate = record_modified_date_field->text();
    b.modifiedAt = record_modified_at_field->text();
    b.deletedBy = record_deleted_by_name->text();
    b.deletedDate = record_deleted_date_field->text();
    b.deletedAt = record_deleted_at_field->text();
    b.closedBy = Record_Closed_by_Name_Edit1->text();
    b.closedDate = Record_Closed_Date_Edit1->text();
    b.closedAt = record_closed_at_edit1->text();
    return b;
}

void MainWindow::setBoxes(const RecordBoxes& b) {
    // In the order a loaded record fills them; each change runs its rules.
    // The open/closed box is set by the window, so it closes nothing.
    fillingBoxes_ = true;
    filetitleedit1->setText(b.title);
    filenameedit1->setText(b.fileName);
    Filepathedit1->setText(b.filePath);
    setComboText(filetypecombo1, b.fileType);
    setComboText(casenotescombo1, b.caseNotes);
    Clients_Name_Edit1->setText(b.clientName);
    Clients_Ref_Edit1->setText(b.clientRef);
    setComboText(Open_Closed_comboBox1, b.status);
    record_created_by_name->setText(b.createdBy);
    record_created_date_field->setText(b.createdDate);
    record_created_at_field->setText(b.createdAt);
    record_modified_by_name->setText(b.modifiedBy);
    record_modified_date_field->setText(b.modifiedDate);
    record_modified_at_field->setText(b.modifiedAt);
    record_deleted_by_name->setText(b.deletedBy);
    record_deleted_date_field->setText(b.deletedDate);
    record_deleted_at_field->setText(b.deletedAt);
    Record_Closed_by_Name_Edit1->setText(b.closedBy);
    Record_Closed_Date_Edit1->setText(b.closedDate);
    record_closed_at_edit1->setText(b.closedAt);
    fillingBoxes_ = false;
}

void MainWindow::emptyRecordBoxes() {
    setBoxes(RecordBoxes{});
    filecasenotes_with_spelling->clear();
    filecasenotes_with_spelling->document()->setModified(false);
}

void MainWindow::emptyBoxesButClient() {
    RecordBoxes kept;
    kept.clientName = Clients_Name_Edit1->text();
    kept.clientRef = Clients_Ref_Edit1->text();
    setBoxes(kept);
    filecasenotes_with_spelling->clear();
    filecasenotes_with_spelling->document()->setModified(false);
}

QStringList MainWindow::masterTitles() const {
    return listoffiles1->titles();
}

}  // namespace vantor::app
