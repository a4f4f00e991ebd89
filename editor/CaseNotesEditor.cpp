/*
 * Runs the case-notes editor window. It builds the tool bar, menus, ruler and status bar, takes
 * the editor hand-off from the working folder and loads that record's RTF notes into the
 * NotesEdit. Saving writes the notes file under the folder's lock and stamps the register record;
 * when the amendment-log marker exists, the reason dialog then opens and its saving ends the
 * program. Reading aloud walks the display lines held in lines_: Timer1 ticks call readNextLine, a
 * spoken line goes on in lineSpoken, and finishLine advances readingLine_ or resets it at the end.
 * Caret moves only record readingFrom_, which readingLine() turns into a line when needed, while
 * refreshFromSelection mirrors the caret's formatting into the controls with updating_ set, so the
 * setters this triggers do nothing.
 */
#include "editor/CaseNotesEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/amendments/ReasonForAmendmentDialog.h"
#include "editor/AboutWindow.h"
#include "editor/GotoLineWindow.h"
#include "editor/InsertLinkWindow.h"
#include "editor/NoFurtherSearchResults.h"
#include "editor/Ruler.h"
#include "editor/WordCountWindow.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/LineReader.h"
#include "richtext/LinkHook.h"
#include "richtext/ProgramEnd.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "richtext/Speech.h"
#include "richtext/SpellingChecker.h"
#include "richtext/SpellingSupport.h"
#include "store/FileSystem.h"
#include "store/FolderLock.h"
#include "store/TemporaryFile.h"
#include "store/Windows1252.h"
#include "store/WorkingFiles.h"

namespace vantor::editor {

namespace fs = std::filesystem;
using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;

namespace {

// The read button's caption doubles as the reading state: readAloud, save and leave compare
// BitBtn2's text with these two strings to tell whether reading is running.
const QString kReadAloud = QStringLiteral("Read Aloud");
const QString kReadStop = QStringLiteral("Read Stop");

// The hint serves as tooltip, status tip and accessible name; the key loop in buildToolBar later
// appends each formatting button's shortcut to that tooltip.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint,
                        bool checkable = false) {
    auto* made = new QToolButton(bar);
    made->setObjectName(QLatin1String(name));
    made->setText(text);
    made->setToolTip(hint);
    made->setStatusTip(hint);
    made->setAccessibleName(hint);
    made->setCheckable(checkable);
    made->setAutoRaise(true);
    bar->addWidget(made);
    return made;
}

// An empty key, the default, leaves the entry without a shortcut; the action is returned so
// callers can connect or disable it in one expression.
QAction* menuEntry(QMenu* menu, const char* name, const QString& caption,
                   const QKeySequence& key = {}) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        entry->setShortcut(key);
    }
    return entry;
}

}  // namespace

// The working folder is the process's current directory at construction, and enterWorkingFolder
// returns there before file work. buildWindow must run before startUp, which fills FontName, hooks
// AddictRichEdit1 and sets Timer1's interval.
CaseNotesEditor::CaseNotesEditor(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(std::move(arguments)), workingFolder_(fs::current_path()) {
    setObjectName(QStringLiteral("TMainForm"));
    buildWindow();
    startUp();
}

CaseNotesEditor::~CaseNotesEditor() = default;

void CaseNotesEditor::buildWindow() {
    resize(1015, 676);
    AddictRichEdit1 = new richtext::NotesEdit(this);
    AddictRichEdit1->setObjectName(QStringLiteral("AddictRichEdit1"));
    AddictRichEdit1->setAccessibleName(QStringLiteral("Case Notes"));
    AddictRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The six-pixel margin is set on the empty document now and again after every load.
    setMargins();
    // Hidden plain-text holder: readSelected puts the copied selection here and speaks its text.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();

    buildToolBar();
    Ruler_ = new Ruler(this);
    BitBtn2 = new QPushButton(kReadAloud, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Ruler_);
    layout->addWidget(AddictRichEdit1, 1);
    setCentralWidget(central);
    // Beside the menus, where it stays in sight however narrow the window.
    menuBar()->setCornerWidget(BitBtn2);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Minimum widths of the three panels; the first shows line and column, the second "Modified".
    const std::array<int, 3> widths{120, 60, 50};
    for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        statusPanels_[i]->setMinimumWidth(widths[i]);
        bar->addWidget(statusPanels_[i]);
    }

    // Drives reading aloud: every tick reads or skips one display line through readNextLine, once
    // a second until startUp sets the interval from the speech rate.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this,
            richtext::reportingErrors(this, &CaseNotesEditor::readNextLine));
    // The window takes no input while a line is spoken, as it did when
    // speaking held up its thread; it keeps painting.
    speaker_ = new richtext::AsyncSpeaker(this);
    speaker_->setBlocksInput(true);
    connect(speaker_, &richtext::AsyncSpeaker::spoken, this,
            richtext::reportingErrors(this, &CaseNotesEditor::lineSpoken));
    // A failure while a line was being read also stops reading; one during a spoken selection is
    // only reported. lineBeingSpoken_ is cleared first so lineSpoken has no line to continue, and
    // the throw inside runReportingErrors makes the reason an ordinary error report.
    connect(speaker_, &richtext::AsyncSpeaker::failed, this, [this](const QString& reason) {
        const bool reading = lineBeingSpoken_.has_value();
        lineBeingSpoken_.reset();
        richtext::runReportingErrors([&] {
            if (reading)
                stopReading();
            throw richtext::SpeechUnavailable(reason.toStdString());
        });
    });
    // Polls every 100 ms once showFind starts it: minimizing the editor stops the polling and
    // closes the Find dialog.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, richtext::reportingErrors([this] {
        if (isMinimized()) {
            Timer2->stop();
            closeFind();
        }
    }));
    // The line and column follow the caret once the event that moved it is
    // done, so that typing in a long note does not count lines per key.
    statusTimer_ = new QTimer(this);
    // gotoLine stops this timer so that the panel text it sets itself is not overwritten by the
    // pending count.
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(0);
    connect(statusTimer_, &QTimer::timeout, this,
            richtext::reportingErrors(this, &CaseNotesEditor::showLineAndColumn));

    connect(BitBtn2, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &CaseNotesEditor::readAloud));
    // Every caret move syncs the tool bar and ruler and records the new position; the display line
    // is worked out only when readingLine() next needs it.
    connect(AddictRichEdit1, &QTextEdit::cursorPositionChanged, this,
            richtext::reportingErrors([this] {
        refreshFromSelection();
        readingFrom_ = AddictRichEdit1->textCursor().selectionStart();
    }));
    // A selection change records its start too, so reading begins at the selection's first line.
    connect(AddictRichEdit1, &QTextEdit::selectionChanged, this,
            richtext::reportingErrors([this] {
                readingFrom_ = AddictRichEdit1->textCursor().selectionStart();
            }));
    // Panel 1 follows the document's modified flag, which loadNotes, reloadNotes and save clear.
    connect(AddictRichEdit1->document(), &QTextDocument::modificationChanged, this,
            [this](bool modified) {
                statusPanels_[1]->setText(modified ? QStringLiteral("Modified") : QString());
            });
    lines_ = std::make_unique<DisplayLineIndex>(*AddictRichEdit1->document());
    // Only the index from the block holding the change onward is invalidated.
    connect(
        AddictRichEdit1->document(), &QTextDocument::contentsChange, this,
        [this](int position, int, int) {
            lines_->invalidateFrom(AddictRichEdit1->document()->findBlock(position).blockNumber());
        });
    // The viewport, not the edit, receives resizes and drops, so eventFilter watches it.
    AddictRichEdit1->viewport()->installEventFilter(this);
    AddictRichEdit1->viewport()->setAcceptDrops(true);
    setAcceptDrops(true);

    // The Goto Line window asks for the line count only when it needs it, so it always sees the
    // current index.
    gotoLine_ = std::make_unique<GotoLineWindow>(this);
    gotoLine_->lineCount = [this] { return lines_->count(); };
    gotoLine_->onGoto = [this](const QString& typed) { gotoLine(typed); };
    // After a failed search, closing returns focus to the notes and New Search reopens Find from
    // the start.
    noMoreResults_ = std::make_unique<NoFurtherSearchResults>(this);
    noMoreResults_->onClose = [this] { AddictRichEdit1->setFocus(); };
    noMoreResults_->onNewSearch = [this] { newSearch(); };
    insertLink_ = std::make_unique<InsertLinkWindow>(workingFolder_, this);
    insertLink_->onAdd = [this](const QString& link) {
        AddictRichEdit1->insertLinkText(link);
        AddictRichEdit1->setFocus();
    };
    wordCount_ = std::make_unique<WordCountWindow>(this);
    about_ = std::make_unique<AboutWindow>(this);
    // The getters read stamped_ and workingFolder_ when the dialog asks, so it shows the record as
    // stampRecordNow last left it; its last callback ends the program, which is how a leave goes
    // on once a reason is saved.
    reason_ = std::make_unique<app::ReasonForAmendmentDialog>(app::ReasonDialogSettings::editor(
        [this] { return richtext::fromAnsi(stamped_.client_name); },
        [this] { return richtext::fromAnsi(stamped_.client_ref); },
        [this] { return richtext::fromAnsi(stamped_.title); }, [this] { return workingFolder_; },
        [this] { endProgram(); }));
    reason_->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Dragging an indent on the ruler writes the paragraph format through setIndents.
    Ruler_->onIndentsChanged = [this](const Indents& indents) { setIndents(indents); };

    // The menus come last because the About entry connects to about_, which must exist by then.
    buildMenus();
}

void CaseNotesEditor::buildToolBar() {
    StandardToolBar = addToolBar(QStringLiteral("Standard"));
    StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    StandardToolBar->setMovable(false);
    QToolButton* newButton =
        toolButton(StandardToolBar, "ToolButton1", QStringLiteral("New"), QStringLiteral("New"));
    QToolButton* openButton =
        toolButton(StandardToolBar, "OpenButton", QStringLiteral("Open"), QStringLiteral("Open"));
    // New and Open stay visible but disabled, as do their File menu entries.
    newButton->setEnabled(false);
    openButton->setEnabled(false);
    QToolButton* saveButton =
        toolButton(StandardToolBar, "SaveButton", QStringLiteral("Save"), QStringLiteral("Save"));
    QToolButton* printButton = toolButton(StandardToolBar, "PrintButton", QStringLiteral("Print"),
                                          QStringLiteral("Print"));
    connect(saveButton, &QToolButton::clicked, this,
            richtext::reportingErrors(this, &CaseNotesEditor::save));
    connect(printButton, &QToolButton::clicked, this,
            richtext::reportingErrors(this, &CaseNotesEditor::printNotes));
    StandardToolBar->addSeparator();
    auto* notes = AddictRichEdit1;
    // Cut, Copy, Paste and Undo go straight to the edit's slots, without reportingErrors.
    const std::array<std::tuple<const char*, QString, void (QTextEdit::*)()>, 4> edits{{
        {"CutButton", QStringLiteral("Cut"), &QTextEdit::cut},
        {"CopyButton", QStringLiteral("Copy"), &QTextEdit::copy},
        {"PasteButton", QStringLiteral("Paste"), &QTextEdit::paste},
        {"UndoButton", QStringLiteral("Undo"), &QTextEdit::undo},
    }};
    for (const auto& [name, caption, slot] : edits) {
        QToolButton* made = toolButton(StandardToolBar, name, caption, caption);
        connect(made, &QToolButton::clicked, notes, slot);
    }
    StandardToolBar->addSeparator();

    FontName = new QComboBox(StandardToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setToolTip(QStringLiteral("Font Name"));
    FontName->setStatusTip(QStringLiteral("Select font name"));
    FontName->setMaxVisibleItems(10);
    FontName->setEditable(false);
    // Narrow enough that the whole tool bar fits the window's starting width.
    FontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FontName->setMinimumContentsLength(14);
    StandardToolBar->addWidget(FontName);
    FontSize = new QSpinBox(StandardToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setToolTip(QStringLiteral("Font Size"));
    FontSize->setStatusTip(QStringLiteral("Select font size"));
    // Any whole point size from 1 to 1638 can be set; refreshFromSelection shows 12 when the font
    // has no point size.
    FontSize->setRange(1, 1638);
    StandardToolBar->addWidget(FontSize);
    // Both handlers return at once while updating_ is set, so refreshFromSelection filling these
    // controls does not write the caret's font back over the selection.
    connect(FontName, &QComboBox::textActivated, this,
            richtext::reportingErrors(this, &CaseNotesEditor::setFontName));
    connect(FontSize, &QSpinBox::valueChanged, this,
            richtext::reportingErrors(this, &CaseNotesEditor::setFontSize));
    StandardToolBar->addSeparator();

    BoldButton = toolButton(StandardToolBar, "BoldButton", QStringLiteral("B"),
                            QStringLiteral("Bold"), true);
    ItalicButton = toolButton(StandardToolBar, "ItalicButton", QStringLiteral("I"),
                              QStringLiteral("Italic"), true);
    UnderlineButton = toolButton(StandardToolBar, "UnderlineButton", QStringLiteral("U"),
                                 QStringLiteral("Underline"), true);
    // All three buttons call setStyle, which applies bold, italic and underline together from the
    // buttons' current states.
    for (QToolButton* style : {BoldButton, ItalicButton, UnderlineButton}) {
        connect(style, &QToolButton::clicked, this,
                richtext::reportingErrors(this, &CaseNotesEditor::setStyle));
    }
    StandardToolBar->addSeparator();
    // The alignment buttons carry the codes 0 (left), 2 (centre) and 1 (right).
    alignButtons_[0] = toolButton(StandardToolBar, "LeftAlign", QStringLiteral("Left"),
                                  QStringLiteral("Align Left"), true);
    alignButtons_[2] = toolButton(StandardToolBar, "CenterAlign", QStringLiteral("Centre"),
                                  QStringLiteral("Center"), true);
    alignButtons_[1] = toolButton(StandardToolBar, "RightAlign", QStringLiteral("Right"),
                                  QStringLiteral("Align Right"), true);
    // Auto-exclusive, so checking one clears the others; the captured code reaches setAlignment,
    // where 1 means right, 2 centre and any other value left.
    for (int code = 0; code < 3; ++code) {
        alignButtons_[static_cast<std::size_t>(code)]->setAutoExclusive(true);
        connect(alignButtons_[static_cast<std::size_t>(code)], &QToolButton::clicked, this,
                richtext::reportingErrors([this, code] { setAlignment(code); }));
    }
    // The word processors' keys for the formatting buttons, named in their hints.
    const std::array<std::pair<QToolButton*, QKeySequence>, 8> keys{{
        {saveButton, QKeySequence(QKeySequence::Save)},
        {printButton, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {BoldButton, QKeySequence(QKeySequence::Bold)},
        {ItalicButton, QKeySequence(QKeySequence::Italic)},
        {UnderlineButton, QKeySequence(QKeySequence::Underline)},
        {alignButtons_[0], QKeySequence(Qt::CTRL | Qt::Key_L)},
        {alignButtons_[2], QKeySequence(Qt::CTRL | Qt::Key_E)},
        {alignButtons_[1], QKeySequence(Qt::CTRL | Qt::Key_R)},
    }};
    for (const auto& [button, key] : keys) {
        // Save and Print run from their menu entries' keys.
        if (button != saveButton && button != printButton) {
            button->setShortcut(key);
        }
        // The key is added to the tooltip in the platform's notation, e.g. "Bold (Ctrl+B)"; Save
        // and Print get it here though their buttons carry no shortcut.
        button->setToolTip(QStringLiteral("%1 (%2)").arg(button->toolTip(),
                                                         key.toString(QKeySequence::NativeText)));
    }
    StandardToolBar->addSeparator();
    BulletsButton = toolButton(StandardToolBar, "BulletsButton", QStringLiteral("Bullets"),
                               QStringLiteral("Bullets"), true);
    BulletsButton->setStatusTip(QStringLiteral("Enter bullet mode"));
    // clicked passes the new checked state, so setBullets(true) makes a list and setBullets(false)
    // takes the paragraph out of one.
    connect(BulletsButton, &QToolButton::clicked, this,
            richtext::reportingErrors(this, &CaseNotesEditor::setBullets));
    BitBtn1 = new QPushButton(QStringLiteral("&Font"), StandardToolBar);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    StandardToolBar->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &CaseNotesEditor::chooseFont));
}

void CaseNotesEditor::buildMenus() {
    auto* notes = AddictRichEdit1;
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    menuEntry(file, "FileNewItem", QStringLiteral("&New"), QKeySequence::New)->setEnabled(false);
    menuEntry(file, "FileOpenItem", QStringLiteral("&Open..."), QKeySequence::Open)->setEnabled(false);
    connect(menuEntry(file, "OpenPhysicalFile1", QStringLiteral("Open Physical File"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
            &QAction::triggered, this, richtext::reportingErrors(this, &CaseNotesEditor::openPhysicalFile));
    connect(menuEntry(file, "FileSaveItem", QStringLiteral("&Save"), QKeySequence::Save),
            &QAction::triggered, this, richtext::reportingErrors(this, &CaseNotesEditor::save));
    menuEntry(file, "FileSaveAsItem", QStringLiteral("Save &As..."),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))->setEnabled(false);
    connect(menuEntry(file, "FilePrintItem", QStringLiteral("&Print"),
                      QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this,
            richtext::reportingErrors(this, &CaseNotesEditor::printNotes));
    // Unlike closing the window, Exit passes false, so leave does not stop a running reading
    // first.
    connect(
        menuEntry(file, "FileExitItem", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X)),
        &QAction::triggered, this, richtext::reportingErrors([this] { leave(false); }));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    connect(menuEntry(edit, "FindNewSearch1", QStringLiteral("Find (New Search)"), QKeySequence::Find),
            &QAction::triggered, this, richtext::reportingErrors(this, &CaseNotesEditor::findFromMenu));
    connect(menuEntry(edit, "GotoLine1", QStringLiteral("Goto Line"), QKeySequence(Qt::CTRL | Qt::Key_G)), &QAction::triggered, this,
            richtext::reportingErrors(this, &CaseNotesEditor::showGotoLine));
    undoAction_ = menuEntry(edit, "EditUndoItem", QStringLiteral("&Undo"), QKeySequence::Undo);
    cutAction_ = menuEntry(edit, "EditCutItem", QStringLiteral("Cu&t"), QKeySequence::Cut);
    copyAction_ = menuEntry(edit, "EditCopyItem", QStringLiteral("&Copy"), QKeySequence::Copy);
    pasteAction_ = menuEntry(edit, "EditPasteItem", QStringLiteral("&Paste"), QKeySequence::Paste);
    connect(undoAction_, &QAction::triggered, notes, &QTextEdit::undo);
    connect(cutAction_, &QAction::triggered, notes, &QTextEdit::cut);
    connect(copyAction_, &QAction::triggered, notes, &QTextEdit::copy);
    connect(pasteAction_, &QAction::triggered, notes, &QTextEdit::paste);
    connect(menuEntry(edit, "EditSelectAllItem", QStringLiteral("Select &All"), QKeySequence::SelectAll),
            &QAction::triggered, notes, &QTextEdit::selectAll);
    connect(menuEntry(edit, "EditClearAllItem", QStringLiteral("Clear (All)")), &QAction::triggered,
            notes, &QTextEdit::clear);
    connect(menuEntry(edit, "EditFontItem", QStringLiteral("&Font..."), QKeySequence(Qt::CTRL | Qt::Key_D)), &QAction::triggered, this,
            richtext::reportingErrors(this, &CaseNotesEditor::chooseFont));
    connect(menuEntry(edit, "InsertLink1", QStringLiteral("Insert Link"), QKeySequence(Qt::CTRL | Qt::Key_K)), &QAction::triggered,
            this, richtext::reportingErrors(this, &CaseNotesEditor::showInsertLink));
    // Undo, Cut and Copy start disabled and then follow undoAvailable and copyAvailable; Cut and
    // Copy both follow whether text is selected.
    undoAction_->setEnabled(false);
    cutAction_->setEnabled(false);
    copyAction_->setEnabled(false);
    connect(notes, &QTextEdit::undoAvailable, undoAction_, &QAction::setEnabled);
    connect(notes, &QTextEdit::copyAvailable, cutAction_, &QAction::setEnabled);
    connect(notes, &QTextEdit::copyAvailable, copyAction_, &QAction::setEnabled);
    // Paste follows the clipboard, and is set once now for the clipboard's state at start-up.
    const auto updatePaste = [this] { pasteAction_->setEnabled(AddictRichEdit1->canPaste()); };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, updatePaste);
    updatePaste();

    QMenu* language = menuBar()->addMenu(QStringLiteral("&Language"));
    language->setObjectName(QStringLiteral("LanguageMenu"));
    // The Language and About menus exist, but their titles are hidden on the bar.
    language->menuAction()->setVisible(false);
    QMenu* aboutMenu = menuBar()->addMenu(QStringLiteral("About"));
    aboutMenu->setObjectName(QStringLiteral("About1"));
    aboutMenu->menuAction()->setVisible(false);
    connect(menuEntry(aboutMenu, "HelpAboutItem", QStringLiteral("About")), &QAction::triggered,
            about_.get(), &QWidget::show);

    // The notes' own pop-up menu, with the spelling entries on a marked word.
    notes->addMenuExtender([this](QMenu& menu, const QPoint& at) {
        auto* edit = AddictRichEdit1;
        // The menu handed in is cleared and rebuilt each time it opens, so the enabled states
        // below match the edit at that moment.
        menu.clear();
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        const auto add = [&menu, this](const QString& caption, auto handler) {
            QAction* entry = menu.addAction(caption);
            connect(entry, &QAction::triggered, this, richtext::reportingErrors(handler));
            return entry;
        };
        add(QStringLiteral("Find"), [this] { findFromPopup(); });
        QMenu* removeFormat = menu.addMenu(QStringLiteral("Remove Format"));
        // One entry per colour in kRemoveFormatColours; each calls recolour with that colour's RGB
        // value.
        for (const richtext::FormatColour& colour : richtext::kRemoveFormatColours) {
            const QColor rgb = QColor::fromRgb(colour.rgb);
            connect(removeFormat->addAction(QLatin1String(colour.caption)), &QAction::triggered,
                    this, richtext::reportingErrors([this, rgb] { recolour(rgb); }));
        }
        add(QStringLiteral("Goto Line"), [this] { showGotoLine(); });
        add(QStringLiteral("Word Count"), [this] { countWords(); });
        menu.addSeparator();
        add(QStringLiteral("&Undo"), [edit] {
            edit->undo();
        })->setEnabled(edit->document()->isUndoAvailable());
        const bool selected = edit->textCursor().hasSelection();
        add(QStringLiteral("Cu&t"), [edit] { edit->cut(); })->setEnabled(selected);
        add(QStringLiteral("&Copy"), [edit] { edit->copy(); })->setEnabled(selected);
        add(QStringLiteral("&Paste"), [edit] { edit->paste(); })->setEnabled(edit->canPaste());
        add(QStringLiteral("Select &All"), [edit] { edit->selectAll(); });
        add(QStringLiteral("Clear (All)"), [edit] { edit->clear(); });
        menu.addSeparator();
        add(QStringLiteral("&Font..."), [this] { chooseFont(); });
        add(QStringLiteral("&Print"), [this] { printNotes(); });
        add(QStringLiteral("Insert Link"), [this] { showInsertLink(); });
        add(QStringLiteral("Read Selected"), [this] { readSelected(); });
        // Spelling entries appear only when the edit has a SpellingSupport, which startUp
        // attaches; they work at the clicked point, not at the caret.
        if (auto* spelling = richtext::SpellingSupport::of(edit)) {
            spelling->addSpellingActions(menu, edit->cursorForPosition(at).position());
        }
    });
}

void CaseNotesEditor::startUp() {
    // 1. The working folder is the current one, taken when the window was made.
    Timer2->stop();
    // The third argument, when given, is the name stamped on the record; stampRecordNow keeps its
    // first ten characters.
    stampName_ = arguments_.size() > 2 ? arguments_.at(2) : QString();

    // 2. Links, and the largest text limit.
    browserProgram_ = richtext::fromAnsi(store::browserProgram(workingFolder_));
    richtext::LinkHostSettings links = richtext::LinkHostSettings::editor(browserProgram_);
    links.workingFolder = workingFolder_;
    richtext::RichEditLinkHook::attach(this, AddictRichEdit1, std::move(links));
    // Words are checked against the shared checker but not corrected while typing.
    auto* spelling = new richtext::SpellingSupport(AddictRichEdit1, richtext::sharedSpellChecker());
    spelling->setLiveCorrection(false);

    // 3. The fonts, the ruler and the default attributes.
    const QStringList families = QFontDatabase::families();
    QStringList sorted = families;
    sorted.sort(Qt::CaseInsensitive);
    FontName->addItems(sorted);
    // New text uses MS Sans Serif at the application's point size, both as the document default
    // and as the typing attributes; refreshFromSelection then shows it in the controls.
    QFont defaultFont(QStringLiteral("MS Sans Serif"));
    defaultFont.setPointSizeF(QApplication::font().pointSizeF());
    AddictRichEdit1->document()->setDefaultFont(defaultFont);
    QTextCharFormat typing;
    typing.setFont(defaultFont);
    AddictRichEdit1->setTypingAttributes(typing);
    refreshFromSelection();

    // 4. The hand-off.
    handOff_ = takeEditorHandOff(workingFolder_);
    if (!handOff_) {
        return;
    }
    setWindowTitle(QLatin1String(kCaptionPrefix) + richtext::fromAnsi(handOff_->title));
    if (!richtext::runReportingErrors([this] { loadNotes(); })) {
        return;
    }

    // 5. and 6.
    speechRate_ = store::readSpeechRate(workingFolder_);
    Timer1->setInterval(readingInterval());
}

int CaseNotesEditor::readingInterval() const {
    return store::speechPause(speechRate_).editorMs;
}

// With no hand-off, an empty name is resolved against the working folder.
fs::path CaseNotesEditor::notesPath() const {
    return platform::resolveSystemPath(handOff_ ? handOff_->notesFile : std::string(),
                                       workingFolder_);
}

// Errors are ignored: if the folder cannot be entered, the current directory stays as it was.
void CaseNotesEditor::enterWorkingFolder() const {
    std::error_code ignored;
    fs::current_path(workingFolder_, ignored);
}

// setMargins runs after the load so the note keeps its six-pixel margin, and the modified flag is
// cleared so the loaded text counts as unchanged.
void CaseNotesEditor::loadNotes() {
    richtext::loadRtfFile(QString::fromStdString(notesPath().string()),
                          *AddictRichEdit1->document());
    setMargins();
    AddictRichEdit1->moveCursor(QTextCursor::Start);
    AddictRichEdit1->document()->setModified(false);
}

// A show sent by the window system is left alone; one made by the program centres the frame on the
// screen's free area, fills both status panels, focuses the notes and may reload them.
void CaseNotesEditor::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    showLineAndColumn();
    statusPanels_[1]->setText(AddictRichEdit1->document()->isModified() ? QStringLiteral("Modified")
                                                                        : QString());
    AddictRichEdit1->setFocus();
    // When the second argument names a file that exists in the working folder, the notes are
    // loaded again without asking to save.
    if (arguments_.size() > 1 &&
        fs::exists(platform::fileInFolder(workingFolder_, arguments_.at(1).toStdString()))) {
        richtext::runReportingErrors([this] { reloadNotes(false); });
    }
}

void CaseNotesEditor::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        onActivated();
    }
}

void CaseNotesEditor::onActivated() {
    speechFailure_.clear();
    try {
        speaker_->renewVoice();
    } catch (const richtext::SpeechUnavailable& failure) {
        speechFailure_ = QString::fromStdString(failure.what());
    }
    BitBtn2->setText(kReadAloud);
    BitBtn2->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    Timer1->stop();
    readingLine_ = 0;
    readingFrom_.reset();
}

// A resize re-syncs the controls and requeues the line and column count.
void CaseNotesEditor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    refreshFromSelection();
}

void CaseNotesEditor::setMargins() {
    // Six pixels free beside the text; set once per loaded document, as a
    // change lays the whole note out again.
    QTextDocument* document = AddictRichEdit1->document();
    if (document->documentMargin() != 6) {
        document->setDocumentMargin(6);
    }
}

bool CaseNotesEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AddictRichEdit1->viewport()) {
        if (event->type() == QEvent::Resize) {
            lines_->invalidateFrom(0);  // the text wraps anew
        } else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drags carrying URLs are accepted and consumed here, so the edit's own drag handling
            // never sees them.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasUrls()) {
                // A dropped file is never opened: it only reloads the record's notes.
                drop->acceptProposedAction();
                richtext::runReportingErrors([this] { reloadNotes(true); });
                return true;
            }
        }
    }
    // Everything else, drags without URLs included, gets the normal handling.
    return QMainWindow::eventFilter(watched, event);
}

// With askFirst, Cancel in the save question leaves the notes as they are; documentName_ becomes
// the notes file's name, later given to the printer.
void CaseNotesEditor::reloadNotes(bool askFirst) {
    if (askFirst && !askToSave()) {
        return;
    }
    loadNotes();
    documentName_ = richtext::fromAnsi(handOff_->notesFile);
    AddictRichEdit1->document()->setModified(false);
    AddictRichEdit1->setFocus();
}

// Unchanged notes pass without a question. Yes writes the notes file only, with no record stamp;
// No discards; any other answer returns false and the caller stays put.
bool CaseNotesEditor::askToSave() {
    if (!AddictRichEdit1->document()->isModified()) {
        return true;
    }
    switch (prompts().ask(Message{QStringLiteral("Save Changes to Vantorwick !!!!"),
                                  {},
                                  Buttons::YesNoCancel,
                                  Icon::Question,
                                  {}})) {
        case Answer::Yes:
            saveNotesFile();
            return true;
        case Answer::No:
            return true;
        default:
            return false;
    }
}

// The hidden attribute is cleared before writing. On success the file is always left hidden, even
// if it was not before; a failed write restores the attribute only if it was set, then rethrows.
void CaseNotesEditor::saveNotesFile() {
    enterWorkingFolder();
    // The lock first: when another program holds the folder, nothing is written.
    const store::FolderLock lock(workingFolder_);
    const fs::path path = notesPath();
    const bool wasHidden = platform::fileAttributes().isHidden(path);
    platform::fileAttributes().clear(path);
    try {
        richtext::saveRtfFile(QString::fromStdString(path.string()), *AddictRichEdit1->document());
    } catch (...) {
        // The old notes stay; so does their being hidden.
        if (wasHidden) {
            platform::fileAttributes().setHidden(path);
        }
        throw;
    }
    platform::fileAttributes().setHidden(path);
}

void CaseNotesEditor::save() {
    // The notes and the record's stamp change in one hold of the folder's
    // lock, taken before either: a held lock leaves both as they were.
    enterWorkingFolder();
    auto lock = std::make_unique<store::FolderLock>(workingFolder_);
    saveNotesFile();
    AddictRichEdit1->document()->setModified(false);
    statusPanels_[1]->clear();
    // A running reading is stopped before the record is stamped.
    if (BitBtn2->text() == kReadStop) {
        stopReading();
    }
    // The lock moves into stampRecordNow, which releases it before any box is shown.
    stampRecordNow(std::move(lock));
}

// Returns true only when the reason dialog has been opened, after which leave returns and the
// dialog's own saving ends the program; a changed register or a missing amendment-log marker gives
// false.
bool CaseNotesEditor::stampRecordNow(std::unique_ptr<store::FolderLock> heldLock) {
    const platform::LocalDateTime now = platform::clock().now();
    enterWorkingFolder();
    // Only the first ten characters are stamped, so a fourteen-character name loses its last four;
    // a name toAnsi cannot convert is stamped as empty.
    const std::string name = richtext::toAnsi(stampName_.left(10)).value_or(std::string());
    // stamped_ is filled here for the reason dialog's getters.
    const StampResult stamp = stampRecord(workingFolder_, *handOff_, name, now, &stamped_);
    heldLock.reset();  // never held while a box waits for the user
    // The notes are already saved at this point; only the stamp is skipped, and no reason is
    // asked.
    if (stamp == StampResult::RecordChanged) {
        prompts().inform(
            QStringLiteral("The register has changed since VantorEdit was started: record %1 is "
                           "no longer \"%2\". The notes are saved, but the record has not been "
                           "stamped as modified. Please show the record again in Vantorwick !!!!")
                .arg(richtext::fromAnsi(handOff_->recordNumberText),
                     richtext::fromAnsi(handOff_->title)));
        return false;
    }
    if (!store::markerExists(workingFolder_, store::kLogAmendments)) {
        return false;
    }
    // The dialog opens with an empty reason, raised and active.
    reason_->clearReason();
    reason_->show();
    reason_->raise();
    reason_->activateWindow();
    return true;
}

void CaseNotesEditor::closeEvent(QCloseEvent* event) {
    // The window is never simply closed: leaving may still ask for a reason.
    event->ignore();
    // Leaving is deferred by a zero timer so the close event finishes before any prompt opens;
    // leave then ends the program itself or stays if the user cancels.
    QTimer::singleShot(0, this, [this] { richtext::runReportingErrors([this] { leave(true); }); });
}

void CaseNotesEditor::leave(bool fromWindowClose) {
    if (fromWindowClose && BitBtn2->text() == kReadStop) {
        stopReading();
    }
    if (!askToSave()) {
        return;
    }
    // With the amendment-log marker the record is stamped on every exit, whether or not the notes
    // changed; true means the reason dialog is now open. Without the marker, or when the register
    // has changed, the program ends at once.
    if (store::markerExists(workingFolder_, store::kLogAmendments) && stampRecordNow()) {
        return;  // the reason's saving ends the program
    }
    endProgram();
}

// Reading ticks and any Find dialog are stopped before the end; endProgram_, when set, replaces
// the default ending.
void CaseNotesEditor::endProgram() {
    Timer1->stop();
    closeFind();
    if (endProgram_) {
        endProgram_();
    } else {
        richtext::endProgram();
    }
}

// Caret moves only store readingFrom_. The position becomes a display line on first need and is
// then forgotten, so later calls keep readingLine_; e.g. a caret in the fifth display line gives
// 4.
int CaseNotesEditor::readingLine() {
    if (readingFrom_) {
        readingLine_ = lines_->lineOf(*readingFrom_);
        readingFrom_.reset();
    }
    return readingLine_;
}

void CaseNotesEditor::readAloud() {
    QLineEdit* typed = gotoLine_->lineEdit();
    if (!typed->text().isEmpty()) {
        const std::optional<int> number = store::parseWholeNumber(typed->text().toStdString());
        if (!number) {
            throw ConversionError(typed->text().toStdString(), {});
        }
        readingFrom_.reset();
        readingLine_ = *number - 1;
        typed->clear();
    }
    if (BitBtn2->text() == kReadAloud) {
        // The pending caret position becomes readingLine_ before the first tick.
        readingLine();
        Timer1->start();
        BitBtn2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        BitBtn2->setText(kReadStop);
    } else if (BitBtn2->text() == kReadStop) {
        stopReading();
    }
}

void CaseNotesEditor::stopReading() {
    Timer1->stop();
    BitBtn2->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    BitBtn2->setText(kReadAloud);
    // Any caret move since the last line counts. Selecting the line records the caret again, so
    // readingLine_ is set back and readingFrom_ dropped, and reading resumes on that same line.
    const int line = readingLine();
    selectDisplayLine(line);
    readingLine_ = line;
    readingFrom_.reset();
    AddictRichEdit1->setFocus();
}

// A line past the index's end puts the caret at the end of the document instead.
void CaseNotesEditor::selectDisplayLine(int line) {
    QTextCursor cursor(AddictRichEdit1->document());
    if (const std::optional<DisplayLine> shown = lines_->line(line)) {
        cursor.setPosition(shown->start);
        cursor.setPosition(shown->start + shown->length, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    AddictRichEdit1->setTextCursor(cursor);
}

void CaseNotesEditor::scrollLines(int lines) {
    for (int i = 0; i < lines; ++i) {
        AddictRichEdit1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

void CaseNotesEditor::readNextLine() {
    // A tick while the speaker is still busy does nothing.
    if (speaker_->busy())
        return;
    const QTextDocument& document = *AddictRichEdit1->document();
    int line = readingLine();
    const std::optional<DisplayLine> shown = lines_->line(line);
    const QString text = shown ? displayLineText(document, *shown) : QString();
    // readingStep decides from the text whether the line is spoken and how many single steps to
    // scroll after it.
    const ReadingStep step = readingStep(text);
    // An empty line, or one not spoken, is finished at once, so the next tick moves on.
    if (!text.isEmpty()) {
        selectDisplayLine(line);
        AddictRichEdit1->setFocus();
        if (step.speak) {
            // Timer1 stops while the line is spoken and lineSpoken restarts it, so ticks cannot
            // overtake the voice; without a voice, reading stops and the reason onActivated kept
            // is thrown.
            Timer1->stop();
            if (!speaker_->hasVoice()) {
                stopReading();
                throw richtext::SpeechUnavailable(speechFailure_.toStdString());
            }
            lineBeingSpoken_ = LineBeingSpoken{line, step.scrollsAfter};
            speaker_->speak(text, speechRate_);
            return;  // lineSpoken() goes on
        }
    }
    finishLine(line, step.scrollsAfter);
}

// Continues the line readNextLine started; a spoken selection leaves lineBeingSpoken_ empty, so
// nothing follows it.
void CaseNotesEditor::lineSpoken() {
    if (!lineBeingSpoken_)
        return;  // a selection was read
    const LineBeingSpoken done = *lineBeingSpoken_;
    lineBeingSpoken_.reset();
    Timer1->start();
    finishLine(done.line, done.scrollsAfter);
}

void CaseNotesEditor::finishLine(int line, int scrollsAfter) {
    scrollLines(scrollsAfter);
    // Selecting the line made the caret record a new readingFrom_; dropping it makes the next tick
    // read line + 1, not the selected line again.
    readingFrom_.reset();
    readingLine_ = line + 1;
    if (readingLine_ == lines_->count()) {
        QTextCursor end(AddictRichEdit1->document());
        if (const std::optional<DisplayLine> last = lines_->line(readingLine_)) {
            end.setPosition(last->start);
        } else {
            end.movePosition(QTextCursor::End);
        }
        AddictRichEdit1->setTextCursor(end);
        AddictRichEdit1->setFocus();
        Timer1->stop();
        BitBtn2->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        BitBtn2->setText(kReadAloud);
        readingFrom_.reset();
        readingLine_ = 0;
    }
}

// The selection reaches Memo1 through the clipboard, replacing its contents, and is spoken with no
// line tracking.
void CaseNotesEditor::readSelected() {
    if (AddictRichEdit1->document()->isEmpty()) {
        return;
    }
    Memo1->clear();
    AddictRichEdit1->copy();
    Memo1->setPlainText(QApplication::clipboard()->text());
    if (!speaker_->hasVoice()) {
        throw richtext::SpeechUnavailable(speechFailure_.toStdString());
    }
    speaker_->speak(Memo1->toPlainText(), speechRate_);
}

void CaseNotesEditor::openPhysicalFile() {
    // A record of type Dummy has no physical file to open.
    if (handOff_->fileType == "Dummy") {
        prompts().inform(QStringLiteral("This Is For Records Only !!!!"));
        return;
    }
    std::string document = handOff_->notesFile;
    // The last four characters are cut to name the document, e.g. "letter.pdf.txt" becomes
    // "letter.pdf"; a name shorter than four characters becomes empty.
    document.resize(document.size() >= 4 ? document.size() - 4 : 0);
    platform::launcher().openWith(browserProgram_.toStdString(), document);
}

void CaseNotesEditor::countWords() {
    const QTextCursor cursor = AddictRichEdit1->textCursor();
    const bool ofSelection = cursor.hasSelection();
    const auto tally = platform::resolveProgram("Word_Tally.exe", platform::productFolder());
    if (!tally) {
        int lines = lines_->count();
        QString text = AddictRichEdit1->toPlainText();
        if (ofSelection) {
            text = cursor.selectedText();
            lines =
                lines_->lineOf(cursor.selectionEnd()) - lines_->lineOf(cursor.selectionStart()) + 1;
        }
        wordCount_->showCounts(editor::countWords(text, lines), ofSelection);
        return;
    }
    // The outside counter reads the notes as plain Windows text; a character
    // Windows-1252 has no form for still counts, as a '?'.
    std::string bytes;
    // Each line feed becomes CR LF, and each character becomes one Windows-1252 byte.
    for (const char32_t character : AddictRichEdit1->toPlainText().toStdU32String()) {
        if (character == U'\n') {
            bytes += '\r';
        }
        bytes += static_cast<char>(store::unicodeToWindows1252(character).value_or('?'));
    }
    // The text replaces R:\Temp.Txt, resolved against the working folder, and Word_Tally.exe is
    // started on that name.
    const fs::path scratch = platform::resolveSystemPath("R:\\Temp.Txt", workingFolder_);
    store::replaceWholeFile(scratch, bytes);
    platform::launcher().openWith("Word_Tally.exe", "R:\\Temp.Txt");
}

void CaseNotesEditor::printNotes() {
    QPrinter printer;
    printer.setDocName(documentName_);
    // Cancelling the printer setup prints nothing.
    if (!prompts().setUpPrinter(printer, this)) {
        return;
    }
    AddictRichEdit1->document()->print(&printer);
}

void CaseNotesEditor::closeFind() {
    if (find_) {
        find_->close();
        find_.reset();
    }
}

// From the pop-up, Find opens up and to the left of the mouse and searches on from the caret.
void CaseNotesEditor::findFromPopup() {
    showFind(QCursor::pos() - QPoint(160, 70), false);
}

// From the menu, Find opens 300 pixels right of the window's left edge and searches from the
// start.
void CaseNotesEditor::findFromMenu() {
    showFind(QPoint(frameGeometry().left() + 300, frameGeometry().top()), true);
}

void CaseNotesEditor::showFind(QPoint topLeft, bool fromTheStart) {
    // Only one Find dialog exists at a time; Timer2 then watches for minimizing.
    closeFind();
    if (fromTheStart) {
        AddictRichEdit1->moveCursor(QTextCursor::Start);
        AddictRichEdit1->ensureCursorVisible();
        AddictRichEdit1->setFocus();
    }
    richtext::FindDialogRequest request;
    request.owner = this;
    request.topLeft = topLeft;
    request.onFindNext = [this](const richtext::FindRequest& find) {
        findNext(find.text, find.matchCase, find.wholeWord);
    };
    find_ = prompts().showFind(std::move(request));
    Timer2->start();
}

void CaseNotesEditor::findNext(const QString& text, bool matchCase, bool wholeWord) {
    if (AddictRichEdit1->findForward(text, matchCase, wholeWord)) {
        return;
    }
    // A failed search beeps, closes Find and shows the No Further Search Results window.
    richtext::sound().play(richtext::SystemSound::Beep);
    closeFind();
    noMoreResults_->show();
    noMoreResults_->raise();
    noMoreResults_->activateWindow();
}

void CaseNotesEditor::newSearch() {
    showFind(QCursor::pos() - QPoint(220, 50), true);
}

void CaseNotesEditor::showGotoLine() {
    gotoLine_->show();
    gotoLine_->raise();
    gotoLine_->activateWindow();
    gotoLine_->onActivated();
}

// gotoLineChoice judges the typed text against the current line count.
void CaseNotesEditor::gotoLine(const QString& typed) {
    const GotoLineChoice choice = gotoLineChoice(typed, lines_->count());
    switch (choice.kind) {
        case GotoLineChoice::Kind::NoNumber:
            prompts().inform(QStringLiteral("You Haven't Entered A Valid Line Number !!!!"));
            selectDisplayLine(0);
            AddictRichEdit1->ensureCursorVisible();
            // Stopping statusTimer_ keeps the count queued by the caret move from overwriting the
            // panel text set here.
            statusTimer_->stop();
            statusPanels_[0]->setText(QStringLiteral("Line: 1"));
            break;
        case GotoLineChoice::Kind::SelectLine:
            selectDisplayLine(choice.line);
            AddictRichEdit1->ensureCursorVisible();
            AddictRichEdit1->setFocus();
            // Reading aloud next starts from the chosen line, as readingLine_ is set directly.
            readingFrom_.reset();
            readingLine_ = choice.line;
            statusTimer_->stop();
            statusPanels_[0]->setText(QStringLiteral("Line: ") + QString::number(choice.line));
            break;
        case GotoLineChoice::Kind::Stay:
            break;
    }
    // The Goto Line window is hidden after every choice, Stay included.
    gotoLine_->hide();
}

void CaseNotesEditor::showInsertLink() {
    enterWorkingFolder();
    insertLink_->open();
}

void CaseNotesEditor::showLineAndColumn() {
    const int position = AddictRichEdit1->textCursor().selectionStart();
    const int line = lines_->lineOf(position);
    // Line and column are both shown counted from 1: a caret at position 57 on a line starting at
    // 50 is column 8.
    const int column = position - lines_->lineStartOf(position) + 1;
    statusPanels_[0]->setText(lineColumnText(line + 1, column));
}

void CaseNotesEditor::refreshFromSelection() {
    // updating_ stays set while the controls are filled, so their change signals reach setters
    // that return at once.
    updating_ = true;
    const QTextCharFormat format = AddictRichEdit1->currentAttributes();
    const QTextBlockFormat paragraph = AddictRichEdit1->textCursor().blockFormat();
    Indents indents;
    // The first-line indent is left margin plus text indent, and left is the hanging part: left
    // margin 40 with text indent -20 shows first 20 and left 20, and setIndents turns these back
    // into 40 and -20.
    indents.first = static_cast<int>(paragraph.leftMargin() + paragraph.textIndent());
    indents.left = static_cast<int>(-paragraph.textIndent());
    indents.right = static_cast<int>(paragraph.rightMargin());
    Ruler_->showIndents(indents);
    BoldButton->setChecked(format.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(format.fontItalic());
    UnderlineButton->setChecked(format.fontUnderline());
    BulletsButton->setChecked(AddictRichEdit1->textCursor().currentList() != nullptr);
    const QFont font = format.font();
    // A font sized in pixels has no point size and shows as 12.
    FontSize->setValue(font.pointSize() > 0 ? font.pointSize() : 12);
    int family = FontName->findText(font.family());
    if (family < 0) {
        // A font the system lacks is shown as the one drawn in its place.
        family = FontName->findText(QFontInfo(font).family());
    }
    // When neither family is listed the index is -1 and the combo shows no name.
    FontName->setCurrentIndex(family);
    const Qt::Alignment align = paragraph.alignment() & Qt::AlignHorizontal_Mask;
    // Right is tested before centre; anything else, justified included, shows as left.
    const int code = align & Qt::AlignRight ? 1 : align & Qt::AlignHCenter ? 2 : 0;
    alignButtons_[static_cast<std::size_t>(code)]->setChecked(true);
    // Line and column are counted once the event that moved the caret is done.
    statusTimer_->start();
    updating_ = false;
}

void CaseNotesEditor::setFontName(const QString& name) {
    if (updating_) {
        return;
    }
    QTextCharFormat format;
    format.setFontFamilies({name});
    AddictRichEdit1->applyToCurrentAttributes(format);
}

void CaseNotesEditor::setFontSize(int size) {
    if (updating_) {
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    AddictRichEdit1->applyToCurrentAttributes(format);
}

void CaseNotesEditor::setStyle() {
    if (updating_) {
        return;
    }
    // The other two buttons' states are written over the selection too, not only the clicked one.
    QTextCharFormat format;
    format.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ItalicButton->isChecked());
    format.setFontUnderline(UnderlineButton->isChecked());
    AddictRichEdit1->applyToCurrentAttributes(format);
}

void CaseNotesEditor::setAlignment(int code) {
    if (updating_) {
        return;
    }
    QTextBlockFormat format;
    // Code 1 is right, 2 centre and any other value left, the same codes the buttons carry.
    format.setAlignment(code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    AddictRichEdit1->textCursor().mergeBlockFormat(format);
}

void CaseNotesEditor::setBullets(bool on) {
    if (updating_) {
        return;
    }
    QTextCursor cursor = AddictRichEdit1->textCursor();
    if (on) {
        cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
        // Leaving a list removes only the caret's paragraph from it and sets that paragraph's
        // indent to 0.
        list->remove(cursor.block());
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setIndent(0);
        cursor.setBlockFormat(plain);
    }
}

void CaseNotesEditor::chooseFont() {
    const std::optional<QFont> chosen =
        prompts().chooseFont(AddictRichEdit1->currentAttributes().font(), this);
    if (chosen) {
        QTextCharFormat format;
        format.setFont(*chosen);
        AddictRichEdit1->applyToCurrentAttributes(format);
    }
    // The controls are refreshed even when no font was chosen.
    refreshFromSelection();
    AddictRichEdit1->setFocus();
}

void CaseNotesEditor::setIndents(const Indents& indents) {
    QTextBlockFormat format;
    // The inverse of the reading in refreshFromSelection, which runs afterwards to show the merged
    // result.
    format.setLeftMargin(indents.first + indents.left);
    format.setTextIndent(-indents.left);
    format.setRightMargin(indents.right);
    AddictRichEdit1->textCursor().mergeBlockFormat(format);
    refreshFromSelection();
}

void CaseNotesEditor::recolour(QColor colour) {
    AddictRichEdit1->removeFormat(colour);
    AddictRichEdit1->setFocus();
}

}  // namespace vantor::editor
