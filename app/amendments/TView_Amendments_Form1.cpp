/*
 * Shows amendment log entries in a rich text display, either only the entries whose record name
 * matches the current record's title or every entry, and lets the user find, print and save what
 * is shown. Every fill goes through startDisplay, which clears the display, stops when the log
 * file is missing and writes the heading lines. allRecords_ and the toggle button's caption record
 * which of the two views is shown. Activation returns the window to the current record's view, and
 * Close only hides it, so the next showAmendmentViewer call reloads the log.
 */
#include "app/amendments/TView_Amendments_Form1.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/amendments/AmendmentLogDisplay.h"
#include "app/amendments/EditMenus.h"
#include "app/amendments/FormActivation.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "richtext/SpellingSupport.h"
#include "richtext/TTemp_Html_File_Form.h"
#include "store/AmendmentLog.h"

namespace vantor::app {

namespace {

const QString kMissingLog = "Amendment Log File Does Not Exist !!!!";

}  // namespace

// With CustomizeWindowHint and only the title hint, the title bar has no close button, so the
// Close button, which hides the window, is the way to dismiss it.
TView_Amendments_Form1::TView_Amendments_Form1(AmendmentViewerSource source, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      source_(std::move(source)) {
    setObjectName("View_Amendments_Form1");
    setWindowTitle("View Amendments");

    auto* column = new QVBoxLayout(this);
    display_ = new richtext::NotesEdit(this);
    display_->setObjectName("List_Amendments_AddictRichEdit1");
    display_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(display_);
    new richtext::SpellingSupport(display_, richtext::sharedSpellChecker());
    useCutCopyPasteMenu(*display_, "Cu&t", "&Copy", "&Paste", {{"Find", [this] { Find1Click(); }}});
    richtext::RichEditLinkHook::attach(
        this, display_,
        richtext::LinkHostSettings::amendmentLog(source_.browserProgram, source_.clientName));

    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    auto add = [&](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        buttons->addWidget(button);
        return button;
    };
    connect(add("Print_BitBtn1", "Print"), &QPushButton::clicked, this,
            [this] { Print_BitBtn1Click(); });
    connect(add("Save_BitBtn1", "Save"), &QPushButton::clicked, this,
            [this] { Save_BitBtn1Click(); });
    toggle_ = add("Display_All_Logs_BitBtn1", "Display All Logs");
    connect(toggle_, &QPushButton::clicked, this, [this] { Display_All_Logs_BitBtn1Click(); });
    close_ = add("Close_BitBtn1", "Close");
    connect(close_, &QPushButton::clicked, this, [this] { Close_BitBtn1Click(); });

    // The size is fixed before centring, so rect() already has its final size when the window is
    // moved to the centre of the primary screen.
    setFixedSize(900, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    new FormActivation(this, [this] { FormActivate(); });
}

TView_Amendments_Form1::~TView_Amendments_Form1() = default;

void TView_Amendments_Form1::FormActivate() {
    showRecordLogs(true);
}

bool TView_Amendments_Form1::startDisplay() {
    display_->clear();
    if (!store::AmendmentLog(source_.workingFolder()).exists()) {
        richtext::prompts().inform(kMissingLog);
        return false;
    }
    appendDisplayLines(*display_, logHeadingLines());
    return true;
}

void TView_Amendments_Form1::showRecordLogs(bool focusClose) {
    if (!startDisplay())
        return;
    const QString title = source_.recordTitle();
    // A title that toAnsi cannot convert leaves key empty, so no entry matches and only the
    // heading lines are shown.
    const std::optional<std::string> key = richtext::toAnsi(title);
    // Any entry sets anyRead, whether or not it matches, so the title changes whenever the log
    // holds at least one entry.
    bool anyRead = false;
    for (const store::AmendmentLogEntry& entry :
         store::AmendmentLog(source_.workingFolder()).readEntries()) {
        anyRead = true;
        if (key && entry.record_name == *key)
            appendDisplayLines(*display_, logEntryLines(entry));
    }
    if (anyRead)
        setWindowTitle("Amendments For:- " + title);
    allRecords_ = false;
    toggle_->setText("Display All Logs");
    // Only activation passes true; switching back from the all-records view leaves focus where it
    // was.
    if (focusClose)
        close_->setFocus();
}

void TView_Amendments_Form1::Display_All_Logs_BitBtn1Click() {
    // The button toggles: when every record's entries are shown, it goes back to the current
    // record's view.
    if (allRecords_) {
        showRecordLogs(false);
        return;
    }
    if (!startDisplay())
        return;
    for (const store::AmendmentLogEntry& entry :
         store::AmendmentLog(source_.workingFolder()).readEntries())
        appendDisplayLines(*display_, logEntryLines(entry));
    allRecords_ = true;
    toggle_->setText("Display Rec's Logs");
    setWindowTitle("Amendment Logs For All Records !!!!");
}

void TView_Amendments_Form1::Print_BitBtn1Click() {
    QPrinter printer;
    printer.setDocName("Amendments Logs !!!!");
    // Prints the whole display, and only when setUpPrinter returns true.
    if (richtext::prompts().setUpPrinter(printer, this))
        display_->document()->print(&printer);
}

void TView_Amendments_Form1::Save_BitBtn1Click() {
    richtext::FileDialogRequest request;
    request.title = "Amendment Log";
    request.startFolder = QString::fromStdString(
        platform::resolveSystemPath("r:\\", source_.workingFolder()).string());
    request.filters = richtext::filtersFromPipeList("rtf|*.rtf");
    request.defaultExtension = ".rtf";
    request.parent = this;
    // When no path comes back, nothing is written; otherwise the whole display is saved as RTF.
    if (const std::optional<QString> path = richtext::prompts().saveFileName(request))
        richtext::saveRtfFile(*path, *display_->document());
}

void TView_Amendments_Form1::Find1Click() {
    richtext::FindDialogRequest request;
    request.owner = this;
    // Places the find dialog 400 pixels right of and 50 pixels below the window frame's top-left
    // corner.
    request.topLeft = frameGeometry().topLeft() + QPoint(400, 50);
    request.onFindNext = [this](const richtext::FindRequest& find) {
        findNext(find.text, find.matchCase, find.wholeWord);
    };
    // find_ keeps what showFind returns; each search goes through findNext.
    find_ = richtext::prompts().showFind(std::move(request));
}

void TView_Amendments_Form1::findNext(const QString& text, bool matchCase, bool wholeWord) {
    // When there is no further match, the display stays as it is and a beep sounds.
    if (!display_->findForward(text, matchCase, wholeWord))
        richtext::sound().play(richtext::SystemSound::Beep);
}

void TView_Amendments_Form1::Close_BitBtn1Click() {
    hide();
}

void showAmendmentViewer(TView_Amendments_Form1& viewer, const QString& mainWindowTitle) {
    // An empty main window title is taken to mean that no record is selected.
    if (mainWindowTitle.isEmpty()) {
        richtext::prompts().inform("You Must Select A Record !!!!");
        return;
    }
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

}  // namespace vantor::app
