/*
 * Builds the main record window by hand with fixed pixel geometry, wires its widgets, and keeps
 * its record boxes, stamp grid, notes editor and file lists in step with the working folder. The
 * constructor starts a worker read of the case register, builds the widgets, runs initialise under
 * error reporting, then discards the read-ahead and creates the reminder commands. Each time the
 * window becomes active, onActivated re-enters the working folder, reloads the beep setting and
 * takes the stamp name from the gate's code. RecordBoxes is the snapshot used to read and fill
 * every box at once. Closing, exit and minimise all close the find dialog, and closing or exit go
 * through bringReasonForward and endProgram.
 */
#include "app/shell/MainWindow.h"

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
#include <functional>

#include "app/amendments/AmendmentLogViewer.h"
#include "app/amendments/ReasonForAmendmentDialog.h"
#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderDialogs.h"
#include "app/reminders/ReminderViews.h"
#include "app/shell/AccessGate.h"
#include "app/shell/TitleList.h"
#include "app/side/KeywordSearchWindow.h"
#include "app/side/SideWindows.h"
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
#include "store/TitleReadAhead.h"
#include "store/WorkingFiles.h"

namespace vantor::app {

namespace fs = std::filesystem;
using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;
using richtext::reportingErrors;

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// Every label is 22 pixels high. Parenting to the window makes Qt delete it with the window.
QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int width = 110) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 22);
    return label;
}

// The object name lets the box be found with findChild by name.
QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength, QRect geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setGeometry(geometry);
    return edit;
}

// NoInsert keeps typed text out of the item list, and index -1 starts the box blank whatever its
// first item is.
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

// Case-sensitive exact lookup. For example, "Video" selects item 0 of the file-type box, while
// "video" clears the selection and shows "video" as free edit text, so values outside the list
// still display.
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

// gate_ is held by reference and must outlive the window; AppWindows creates the gate first.
MainWindow::MainWindow(const GateState& gate, AccessLevel level, QWidget* parent)
    : QWidget(parent), gate_(gate), state_(level), endProgram_(quitEventLoop) {
    // The register is read on a worker thread while the widgets are made.
    std::error_code noFolder;
    // If the current folder cannot be read, titlesAhead_ stays null and no worker read starts.
    if (const fs::path folder = fs::current_path(noFolder); !noFolder) {
        // The queued invokeMethod runs the fill on this window's thread, whatever thread calls the
        // callback, and runReportingErrors reports any failure there.
        titlesAhead_ = std::make_unique<store::TitleReadAhead>(folder, [this] {
            QMetaObject::invokeMethod(
                this,
                [this] { richtext::runReportingErrors([this] { fillMasterListFromReadAhead(); }); },
                Qt::QueuedConnection);
        });
    }
    setObjectName(QStringLiteral("Form2"));
    // A public hook, replaceable from outside. The default is one OK-only message box.
    showNoFurtherSearchResults = [] {
        prompts().ask(Message{QStringLiteral("Vantorwick Has Finished Searching This Record !!!!"),
                              QStringLiteral("No Further Search Results !!!!"),
                              Buttons::Ok,
                              Icon::None,
                              {}});
    };
    buildLayout();
    buildMenus();
    // Only the master list is wired here. The list for each other view is made when that view is
    // first shown.
    wireList(listoffiles1, *viewAt(kAllRecordsView));
    // A file that cannot be read stops the set-up where it failed; the
    // window is still there, as the program starts before the gate is shown.
    richtext::runReportingErrors([this] { initialise(); });
    // Titles not taken (no register, or a set-up that stopped) are stale for
    // any later read.
    titlesAhead_.reset();
    // Created after initialise, so it runs even when initialise stopped early.
    createReminderCommands();
}

// Centres the fixed-size window on the primary screen's available area. wireControls runs last
// because it connects widgets the other builders create.
void MainWindow::buildLayout() {
    setFixedSize(kClientWidth, kClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // A fixed border and no border icons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildRecordBoxes();
    buildStampGrid();
    buildCommandButtons();
    buildListArea();
    buildHiddenHelpers();
    wireControls();
}

// Edits and combos share one row grid: edits on rows 0, 1, 3, 4 and 5, combos on rows 2, 6 and 7.
void MainWindow::buildRecordBoxes() {
    // One row per box, 30 pixels apart, each with its label on the left.
    struct EditRow {
        QLineEdit* MainWindow::*box;
        const char* name;
        const char* label;
        int maxLength;
        int width;
        const char* style;
    };
    const std::array<std::pair<int, EditRow>, 5> edits{{
        {0,
         {&MainWindow::Clients_Name_Edit1, "Clients_Name_Edit1", "Client's Name: ", 50, 330, ""}},
        {1, {&MainWindow::Clients_Ref_Edit1, "Clients_Ref_Edit1", "Clients Ref: ", 50, 330, ""}},
        {3,
         {&MainWindow::filetitleedit1, "filetitleedit1", "Title :- ", 255, 480,
          "color: red; font-weight: bold;"}},
        {4, {&MainWindow::filenameedit1, "filenameedit1", "Filename :- ", 255, 480, ""}},
        {5,
         {&MainWindow::Filepathedit1, "Filepathedit1", "File Path :- ", 255, 480, "color: red;"}},
    }};
    // For example, row 3 gives y = 10 + 3 * 30 = 100, and its label sits 2 pixels lower at 102.
    const auto rowY = [](int row) { return 10 + row * 30; };
    for (const auto& [row, e] : edits) {
        makeLabel(this, QLatin1String(e.label), 10, rowY(row) + 2);
        // Stores the new edit in the member the row names through the pointer-to-member.
        this->*e.box = makeEdit(this, e.name, e.maxLength, {120, rowY(row), e.width, 24});
        (this->*e.box)->setStyleSheet(QLatin1String(e.style));
    }

    struct ComboRow {
        QComboBox* MainWindow::*box;
        const char* name;
        const char* label;
        QStringList items;
        int row;
        int width;
        int maxLength;  // 0: no limit of its own
        const char* style;
    };
    const std::array<ComboRow, 3> combos{{
        {&MainWindow::Open_Closed_comboBox1,
         "Open_Closed_comboBox1",
         "Open/Close File: ",
         {QString(), QStringLiteral("OPEN"), QStringLiteral("CLOSED")},
         2,
         130,
         0,
         ""},
        {&MainWindow::filetypecombo1,
         "filetypecombo1",
         "File Type :- ",
         {QStringLiteral("Video"), QStringLiteral("Document"), QStringLiteral("Dummy")},
         6,
         130,
         10,
         "color: blue;"},
        {&MainWindow::casenotescombo1,
         "casenotescombo1",
         "File Notes :- ",
         {QStringLiteral("No"), QStringLiteral("Yes")},
         7,
         80,
         5,
         ""},
    }};
    for (const ComboRow& c : combos) {
        makeLabel(this, QLatin1String(c.label), 10, rowY(c.row) + 2);
        QComboBox* combo = makeCombo(this, c.name, c.items, {120, rowY(c.row), c.width, 24});
        // The limit is set on the combo's own line edit, because QComboBox has no length limit of
        // its own.
        if (c.maxLength > 0) {
            combo->lineEdit()->setMaxLength(c.maxLength);
        }
        combo->setStyleSheet(QLatin1String(c.style));
        this->*c.box = combo;
    }

    View_Clients_deatils_button1 = makeButton(this, "View_Clients_deatils_button1",
                                              QStringLiteral("View (F3)"), {460, 10, 90, 24});
    attach_file =
        makeButton(this, "attach_file", QStringLiteral("Attach File (F9)"), {260, 190, 130, 24});
    CheckBox1 = new QCheckBox(QStringLiteral("Warning Beep OFF"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(400, 190, 200, 24);
    CheckBox1->setToolTip(
        QStringLiteral("Turns The Title & FileName Length (70+) Warning  ON/OFF"));
}

// Four stamp rows, each 28 pixels below the last from y = 255, so the closed row sits at 339.
void MainWindow::buildStampGrid() {
    // Label / by / date / at, colour-coded per row. The closed row keeps its
    // white text on a dark background so that it can be read.
    struct StampRow {
        std::array<QLineEdit * MainWindow::*, 3> boxes;
        std::array<const char*, 3> names;
        const char* byLabel;
        const char* dateLabel;
        const char* style;
    };
    const std::array<StampRow, 4> rows{{
        {{&MainWindow::record_created_by_name, &MainWindow::record_created_date_field,
          &MainWindow::record_created_at_field},
         {"record_created_by_name", "record_created_date_field", "record_created_at_field"},
         "Created by: ",
         "Date created: ",
         "background-color: yellow; color: red;"},
        {{&MainWindow::record_modified_by_name, &MainWindow::record_modified_date_field,
          &MainWindow::record_modified_at_field},
         {"record_modified_by_name", "record_modified_date_field", "record_modified_at_field"},
         "Modified by: ",
         "Date modified: ",
         "background-color: lime; color: black;"},
        {{&MainWindow::record_deleted_by_name, &MainWindow::record_deleted_date_field,
          &MainWindow::record_deleted_at_field},
         {"record_deleted_by_name", "record_deleted_date_field", "record_deleted_at_field"},
         "Deleted by: ",
         "Date deleted: ",
         "background-color: blue; color: white;"},
        {{&MainWindow::Record_Closed_by_Name_Edit1, &MainWindow::Record_Closed_Date_Edit1,
          &MainWindow::record_closed_at_edit1},
         {"Record_Closed_by_Name_Edit1", "Record_Closed_Date_Edit1", "record_closed_at_edit1"},
         "Closed by: ",
         "Date Closed: ",
         "background-color: dimgray; color: white;"},
    }};
    // Column x and width pairs for the by, date and at boxes, with limits of 10, 10 and 5
    // characters.
    const std::array<std::pair<int, int>, 3> columns{{{100, 100}, {305, 100}, {445, 60}}};
    const std::array<int, 3> limits{10, 10, 5};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StampRow& row = rows[i];
        const int y = 255 + static_cast<int>(i) * 28;
        makeLabel(this, QLatin1String(row.byLabel), 10, y + 2, 90);
        makeLabel(this, QLatin1String(row.dateLabel), 205, y + 2, 100);
        makeLabel(this, QStringLiteral("at: "), 415, y + 2, 30);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            QLineEdit* box = makeEdit(this, row.names[c], limits[c],
                                      {columns[c].first, y, columns[c].second, 24});
            // Read-only with no focus, so the stamps change only through code and tabbing skips
            // them.
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setStyleSheet(QLatin1String(row.style));
            this->*row.boxes[c] = box;
        }
    }

    // Spans the full left panel. deletedStampChanged sets its text.
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setGeometry(10, 370, 596, 22);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
}

void MainWindow::buildCommandButtons() {
    struct ButtonRow {
        QPushButton* MainWindow::*button;
        const char* name;
        const char* caption;
        int width;
    };
    // The record commands in one row, the notes buttons in the row below.
    const std::array<ButtonRow, 5> commands{{
        {&MainWindow::New_Record, "New_Record", "New Record", 110},
        {&MainWindow::Modify_Record, "Modify_Record", "Modify Record", 110},
        {&MainWindow::Delete_Record, "Delete_Record", "Delete Record", 110},
        {&MainWindow::Clear_Screen_Button1, "Clear_Screen_Button1", "Clear Screen", 110},
        {&MainWindow::EditWord1, "EditWord1", "Edit Using Text Editor", 136},
    }};
    // x advances by width + 5: 10, 125, 240, 355 and 470. The last button is 136 wide and ends at
    // 606, level with the notes editor's right edge.
    int x = 10;
    for (const ButtonRow& b : commands) {
        this->*b.button = makeButton(this, b.name, QLatin1String(b.caption), {x, 398, b.width, 28});
        x += b.width + 5;
    }
    const std::array<ButtonRow, 8> notesButtons{{
        {&MainWindow::Cut_Button, "Cut_Button", "Cut", 72},
        {&MainWindow::Copy_Button, "Copy_Button", "Copy", 72},
        {&MainWindow::Paste_Button, "Paste_Button", "Paste", 72},
        {&MainWindow::Undo_Button, "Undo_Button", "Undo", 72},
        {&MainWindow::Select_All_Button, "Select_All_Button", "Select All", 72},
        {&MainWindow::Font_Button, "Font_Button", "Font", 72},
        {&MainWindow::Print_Button, "Print_Button", "Print", 72},
        {&MainWindow::Read_Aloud_BitBtn3, "Read_Aloud_BitBtn3", "Read Aloud", 72},
    }};
    x = 10;
    for (const ButtonRow& b : notesButtons) {
        QPushButton* button =
            makeButton(this, b.name, QLatin1String(b.caption), {x, 434, b.width, 26});
        // The window filters these buttons' events to change caption colours on hover (see
        // eventFilter).
        button->installEventFilter(this);
        this->*b.button = button;
        x += 75;
    }
    Print_Button->setToolTip(QStringLiteral("Print - Record Summary"));
    Read_Aloud_BitBtn3->setStyleSheet(QStringLiteral("color: blue;"));

    // The notes editor runs from x 10 to 606, under both button rows.
    filecasenotes_with_spelling = new richtext::NotesEdit(this);
    filecasenotes_with_spelling->setObjectName(QStringLiteral("filecasenotes_with_spelling"));
    filecasenotes_with_spelling->setAccessibleName(QStringLiteral("Case Notes"));
    // The scroll bar is always there, as on the notes panel it stands for, and
    // a long note is then laid out once instead of again when a bar appears.
    filecasenotes_with_spelling->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    filecasenotes_with_spelling->setGeometry(10, 466, 596, 371);
}

void MainWindow::buildListArea() {
    Date_Display_Label1 = new QLabel(this);
    Date_Display_Label1->setObjectName(QStringLiteral("Date_Display_Label1"));
    Date_Display_Label1->setGeometry(kListLeft, 12, kListWidth, 22);
    Date_Display_Label1->setStyleSheet(QStringLiteral("color: blue;"));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("text-decoration: underline;"));
    Label3->setToolTip(QStringLiteral("Right click to toggle between open/closed records !!!!"));
    // With CustomContextMenu, a right click emits customContextMenuRequested instead of showing a
    // default menu.
    Label3->setContextMenuPolicy(Qt::CustomContextMenu);
    Label3->move(744, 60);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: red;"));
    Label7->move(kListLeft, 86);

    // The master list now; the others when their view is first shown.
    listoffiles1 = makeList(*viewAt(kAllRecordsView));

    Amendment_Log_Button1 = makeButton(this, "Amendment_Log_Button1",
                                       QStringLiteral("Amendment Logs"), {kListLeft, 600, 140, 28});
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("Show Background"), {766, 600, 140, 28});
    BitBtn2->setToolTip(QStringLiteral(
        "Shows The Contents Of document, background.doc or background.docx or background.pdf"));
    Keyword_Search_BitBtn1 = makeButton(this, "Keyword_Search_BitBtn1",
                                        QStringLiteral("Keyword Search"), {916, 600, 140, 28});
}

// Widgets that are never shown, plus the one-second clock timer.
void MainWindow::buildHiddenHelpers() {
    Remove_Formatting_Memo1 = new QPlainTextEdit(this);
    Remove_Formatting_Memo1->setObjectName(QStringLiteral("Remove_Formatting_Memo1"));
    Remove_Formatting_Memo1->hide();
    Remove_Formatting_RichEdit2 = new richtext::NotesEdit(this);
    Remove_Formatting_RichEdit2->setObjectName(QStringLiteral("Remove_Formatting_RichEdit2"));
    Remove_Formatting_RichEdit2->hide();
    // The product's picture, drawn when a printed summary first needs it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::showClock);
    Timer1->start();
    showClock();  // the clock shows from the start, not after the first second
}

void MainWindow::wireControls() {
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
            reportingErrors(this, &MainWindow::openClosedChanged));
    connect(New_Record, &QPushButton::clicked, this, reportingErrors(this, &MainWindow::newRecord));
    connect(Modify_Record, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::modifyRecord));
    connect(Delete_Record, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::deleteRecord));
    connect(Clear_Screen_Button1, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::clearScreen));
    connect(attach_file, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::attachFile));
    connect(CheckBox1, &QCheckBox::clicked, this,
            reportingErrors(this, &MainWindow::toggleWarningBeep));
    connect(View_Clients_deatils_button1, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::showClientDetailsWindow));
    connect(EditWord1, &QPushButton::clicked, this, reportingErrors(this, &MainWindow::editNotes));
    connect(Print_Button, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::printRecord));
    connect(Read_Aloud_BitBtn3, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::readAloud));
    connect(BitBtn2, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::showBackground));
    connect(Keyword_Search_BitBtn1, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::keywordSearch));
    connect(Amendment_Log_Button1, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::showAmendmentLog));
    connect(Font_Button, &QPushButton::clicked, this,
            reportingErrors(this, &MainWindow::chooseNotesFont));
    // Focus moves to the notes before the command, so it acts on the notes editor and typing
    // continues there after the click.
    const auto onNotes = [this](std::function<void(QTextEdit*)> command) {
        return [this, command] {
            filecasenotes_with_spelling->setFocus();
            command(filecasenotes_with_spelling);
        };
    };
    connect(Cut_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::cut));
    connect(Copy_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::copy));
    connect(Paste_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::paste));
    connect(Undo_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::undo));
    connect(Select_All_Button, &QPushButton::clicked, this, onNotes(&QTextEdit::selectAll));
}

// Runs once from the constructor. Every step after the working folder is read depends on it. A
// missing case register informs the user and returns before the master list is rebuilt.
void MainWindow::initialise() {
    workingFolder_ = fs::current_path();
    browserProgram_ = richtext::fromAnsi(store::browserProgram(workingFolder_));

    // 1. The shared link handler in front of the notes (it also switches on
    // link reporting and gives the largest text limit), and live spelling.
    auto* notes = filecasenotes_with_spelling;
    // Both lambdas are evaluated when the hook asks, so they see the current file type and client
    // name.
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
    // Keeps the application's point size while changing the family.
    defaultFont.setPointSizeF(QApplication::font().pointSizeF());
    notes->document()->setDefaultFont(defaultFont);

    // 6. The caption.
    setWindowTitle(mainCaption(gate_.caseTitleText()));

    // 7.
    enterWorkingFolder();

    // 9. The editor choice.
    const std::optional<std::string> editCfg =
        store::readSetting(workingFolder_, store::Setting::Editor);
    // The caption is reset first. An edit.cfg value that matches no entry gives -1 again, and the
    // amendment-log button is set here only when edit.cfg exists.
    showEditorChoice(-1, CaptionMoment::FromSetting);
    if (editCfg) {
        editorChoice_ = richtext::fromAnsi(*editCfg);
        Amendment_Log_Button1->setEnabled(
            fs::exists(platform::fileInFolder(workingFolder_, store::kAmendmentLogFileName)));
        showEditorChoice(editorEntryOf(editorChoice_), CaptionMoment::FromSetting);
    } else {
        EditWord1->setText(QStringLiteral("Edit Using Text Editor"));
    }

    // 10. and 13. The editing controls by access level.
    state_.applyStartRules(editCfg.has_value());
    showControls();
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
    // Without the register, the boxes and master list stay empty after the message.
    if (!reg.exists()) {
        prompts().inform(QStringLiteral("Database Not Installed !!!!"));
        return;
    }
    rebuildMasterList();
}

// Runs on every activation, through changeEvent. It refreshes state that may have changed while
// another window was active.
void MainWindow::onActivated() {
    // 1.
    workingFolder_ = fs::current_path();
    enterWorkingFolder();

    // 2. The warning-beep setting, created as "False" when missing.
    const fs::path product = platform::productFolder();
    beepSetting_ = richtext::fromAnsi(*store::readSetting(product, store::Setting::WarningBeep));
    // Only the exact text "True" turns the beep on. For example, "true" reads as off.
    const bool beepOn = beepSetting_ == QLatin1String("True");
    CheckBox1->setChecked(beepOn);
    CheckBox1->setText(beepOn ? QStringLiteral("Warning Beep ON")
                              : QStringLiteral("Warning Beep OFF"));

    // 3.
    Amendment_Log_Button1->setEnabled(!record_modified_by_name->text().isEmpty());

    // 4. The shown list stays what CurrentView says (see refreshShownView).
    viewRemindersMarker_ = store::markerExists(workingFolder_, store::kViewReminders);

    // 5. and 6.
    takeStampName();

    // 7. and 8.
    filecasenotes_with_spelling->setTypingAttributes(richtext::NotesEdit::notesTypingAttributes());
    Clients_Name_Edit1->setFocus();

    refreshAfterCompanionEdit();
}

// For example, a 12-character code gives a 10-character stamp name. Positions 6, 7, 8, 9, 14 and
// 15 of viewEntries_ are the view captions rebuilt from it.
void MainWindow::takeStampName() {
    stampName_ = gate_.authorisationCode().left(10);
    for (int position : {6, 7, 8, 9, 14, 15}) {
        viewEntries_[static_cast<std::size_t>(position)]->setText(
            viewCaption(position, stampName_));
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange arrives both when the window gains and loses activation. isActiveWindow
    // keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        onActivated();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window by any other means than Exit ends the program, unasked;
    // but not while an amendment waits for its reason.
    if (bringReasonForward()) {
        event->ignore();
        return;
    }
    closeFindDialog();
    event->accept();
    endProgram();
}

// showNormal restores the dialog if minimised, and raise and activateWindow bring it to the front.
// Returning true tells the caller to stop.
bool MainWindow::bringReasonForward() {
    // A dialog not yet made waits for nothing.
    if (!reasonDialog_ || !reasonDialog_->isVisible())
        return false;
    reasonDialog_->showNormal();
    reasonDialog_->raise();
    reasonDialog_->activateWindow();
    return true;
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Shown for right clicks on the window itself or on children that pass the event on.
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

// Timer1 calls this each second.
void MainWindow::showClock() {
    const platform::LocalDateTime now = platform::clock().now();
    Date_Display_Label1->setText(QStringLiteral("Date/Time: ") + fromStd(platform::shortDate(now)) +
                                 QStringLiteral(", ") + fromStd(platform::longTime(now)));
}

void MainWindow::showClientDetailsWindow() {
    // clientDetailsRefusal returns a message when the boxes do not allow the details window. The
    // message is shown and nothing opens.
    if (const auto refusal = MainWindowState::clientDetailsRefusal(recordBoxes())) {
        prompts().inform(*refusal);
        return;
    }
    // The hook may be empty. AppWindows sets it to open the client details for the typed name.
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

// Exit is refused while a reason dialog waits. It asks only when the notes were modified, and
// anything but Yes cancels.
void MainWindow::exitProgram() {
    if (bringReasonForward())
        return;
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
        minimisedCaption(state_.level(), Clients_Name_Edit1->text(), gate_.caseTitleText());
    setWindowTitle(text);
    QGuiApplication::setApplicationDisplayName(text);
    showMinimized();
}

void MainWindow::endProgram() {
    // endProgram_ is a std::function, so it is checked before being called.
    if (endProgram_) {
        endProgram_();
    }
}

void MainWindow::closeFindDialog() {
    if (find_) {
        // The dialog is closed and then released, so find_ is empty for the next search.
        find_->close();
        find_.reset();
    }
}

void MainWindow::enterWorkingFolder() const {
    // The error_code overload leaves the current folder unchanged when workingFolder_ cannot be
    // entered.
    std::error_code ignored;
    fs::current_path(workingFolder_, ignored);
}

void MainWindow::showControls() {
    const EditingControls& c = state_.controls();
    New_Record->setEnabled(c.newRecord);
    Modify_Record->setEnabled(c.modifyRecord);
    Delete_Record->setEnabled(c.deleteRecord);
    EditWord1->setEnabled(c.editWord);
    attach_file->setEnabled(c.attachFile);
    Open_Closed_comboBox1->setEnabled(c.openClosedBox);
    Clear_Screen_Button1->setEnabled(c.clearScreen);
}

void MainWindow::closedStampChanged() {
    // The closed-by text feeds the state's rules, then the buttons are updated from the result.
    state_.closedStampChanged(Record_Closed_by_Name_Edit1->text());
    showControls();
}

void MainWindow::deletedStampChanged() {
    Label8->setText(record_deleted_by_name->text().isEmpty()
                        ? QString()
                        : QStringLiteral(">>>>  RECORD DELETED  <<<<"));
}

void MainWindow::modifiedStampChanged() {
    Amendment_Log_Button1->setEnabled(!record_modified_by_name->text().isEmpty());
}

// The snapshot is read from the widgets at the moment of the call. Combos give their current text,
// including free edit text.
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
    // Modified is cleared after clear(), so exitProgram does not ask about an emptied record.
    filecasenotes_with_spelling->document()->setModified(false);
}

void MainWindow::emptyBoxesButClient() {
    // Only the client name and reference survive. Every other box and the notes are emptied.
    RecordBoxes kept;
    kept.clientName = Clients_Name_Edit1->text();
    kept.clientRef = Clients_Ref_Edit1->text();
    setBoxes(kept);
    filecasenotes_with_spelling->clear();
    filecasenotes_with_spelling->document()->setModified(false);
}

QStringList MainWindow::masterTitles() {
    return masterList()->titles();
}

}  // namespace vantor::app
