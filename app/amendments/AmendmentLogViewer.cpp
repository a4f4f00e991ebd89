/*
 * Shows the amendment log in a notes edit in one of two modes: the entries whose record name
 * equals the main window's record title, or every entry. One toggle button switches between the
 * modes. Every display goes through startDisplay, which clears the edit, checks that the log
 * exists and writes the heading; the entries are then appended line by line. FormActivation calls
 * onActivated when the window is activated, and that returns the viewer to the per-record mode.
 * Each button handler is wrapped by reportingErrors.
 */
#include "app/amendments/AmendmentLogViewer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/amendments/AmendmentLogDisplay.h"
#include "app/common/EditMenus.h"
#include "app/common/FormActivation.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "richtext/SaveRedirectPageDialog.h"
#include "richtext/Sound.h"
#include "richtext/SpellingSupport.h"
#include "store/AmendmentLog.h"

namespace vantor::app {

namespace {

const QString kMissingLog = "Amendment Log File Does Not Exist !!!!";

}  // namespace

AmendmentLogViewer::AmendmentLogViewer(AmendmentViewerSource source, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      source_(std::move(source)) {
    setObjectName("View_Amendments_Form1");
    setWindowTitle("View Amendments");

    auto* column = new QVBoxLayout(this);
    display_ = new richtext::NotesEdit(this);
    display_->setObjectName("List_Amendments_AddictRichEdit1");
    display_->setAccessibleName("Amendments");
    display_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(display_);
    new richtext::SpellingSupport(display_, richtext::sharedSpellChecker());
    useCutCopyPasteMenu(*display_, "Cu&t", "&Copy", "&Paste", {{"Find", [this] { findInLog(); }}});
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
            richtext::reportingErrors([this] { printLog(); }));
    connect(add("Save_BitBtn1", "Save"), &QPushButton::clicked, this,
            richtext::reportingErrors([this] { saveLog(); }));
    toggle_ = add("Display_All_Logs_BitBtn1", "Display All Logs");
    connect(toggle_, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { showAllLogs(); }));
    close_ = add("Close_BitBtn1", "Close");
    connect(close_, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { closeViewer(); }));

    // rect() gives the final size only after setFixedSize, so the window is centred on the primary
    // screen's available area after that call.
    setFixedSize(900, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

AmendmentLogViewer::~AmendmentLogViewer() = default;

void AmendmentLogViewer::onActivated() {
    showRecordLogs(true);
}

bool AmendmentLogViewer::startDisplay() {
    display_->clear();
    // When the log is missing, the edit stays empty and one message is shown. The false result
    // makes callers write no entries and keep their mode, caption and title unchanged.
    if (!store::AmendmentLog(source_.workingFolder()).exists()) {
        richtext::prompts().inform(kMissingLog);
        return false;
    }
    appendDisplayLines(*display_, logHeadingLines());
    return true;
}

void AmendmentLogViewer::showRecordLogs(bool focusClose) {
    if (!startDisplay())
        return;
    const QString title = source_.recordTitle();
    // The title is converted to the log's single-byte form once. A title that cannot be converted
    // matches no entry, but the loop still runs to the end and sets anyRead.
    const std::optional<std::string> key = richtext::toAnsi(title);
    bool anyRead = false;
    for (const store::AmendmentLogEntry& entry :
         store::AmendmentLog(source_.workingFolder()).readEntries()) {
        anyRead = true;
        if (key && entry.record_name == *key)
            appendDisplayLines(*display_, logEntryLines(entry));
    }
    // The title changes whenever the log holds at least one entry, even if none matched this
    // record. An empty log keeps the previous title.
    if (anyRead)
        setWindowTitle("Amendments For:- " + title);
    allRecords_ = false;
    toggle_->setText("Display All Logs");
    if (focusClose)
        close_->setFocus();
}

void AmendmentLogViewer::showAllLogs() {
    // When all records are shown, the same button returns to the record's view, without moving the
    // focus to Close.
    if (allRecords_) {
        showRecordLogs(false);
        return;
    }
    if (!startDisplay())
        return;
    for (const store::AmendmentLogEntry& entry :
         store::AmendmentLog(source_.workingFolder()).readEntries())
        appendDisplayLines(*display_, logEntryLines(entry));
    // The mode and the caption change only after the log was found. A missing log leaves the
    // previous mode in place.
    allRecords_ = true;
    toggle_->setText("Display Rec's Logs");
    setWindowTitle("Amendment Logs For All Records !!!!");
}

void AmendmentLogViewer::printLog() {
    QPrinter printer;
    printer.setDocName("Amendments Logs !!!!");
    // The document is printed only when the printer set-up is accepted.
    if (richtext::prompts().setUpPrinter(printer, this))
        display_->document()->print(&printer);
}

void AmendmentLogViewer::saveLog() {
    richtext::FileDialogRequest request;
    request.title = "Amendment Log";
    // The save dialog opens in the folder resolved from "r:\\" against the working folder, and
    // only RTF is offered.
    request.startFolder = QString::fromStdString(
        platform::resolveSystemPath("r:\\", source_.workingFolder()).string());
    request.filters = richtext::filtersFromPipeList("rtf|*.rtf");
    request.defaultExtension = ".rtf";
    request.parent = this;
    if (const std::optional<QString> path = richtext::prompts().saveFileName(request))
        richtext::saveRtfFile(*path, *display_->document());
}

void AmendmentLogViewer::findInLog() {
    richtext::FindDialogRequest request;
    request.owner = this;
    // The find dialog is placed 400 pixels right of and 50 pixels below the viewer's top-left
    // corner. Each "find next" searches forward and beeps when nothing more is found.
    request.topLeft = frameGeometry().topLeft() + QPoint(400, 50);
    request.onFindNext = [this](const richtext::FindRequest& find) {
        findNext(find.text, find.matchCase, find.wholeWord);
    };
    // Assigning to find_ destroys any handle kept from an earlier search.
    find_ = richtext::prompts().showFind(std::move(request));
}

void AmendmentLogViewer::findNext(const QString& text, bool matchCase, bool wholeWord) {
    if (!display_->findForward(text, matchCase, wholeWord))
        richtext::sound().play(richtext::SystemSound::Beep);
}

void AmendmentLogViewer::closeViewer() {
    // Close only hides the viewer, so the same object is shown again later and activation rebuilds
    // its display.
    hide();
}

void showAmendmentViewer(AmendmentLogViewer& viewer, const QString& mainWindowTitle) {
    // An empty main window title means no record is shown, so the viewer is not opened.
    if (mainWindowTitle.isEmpty()) {
        richtext::prompts().inform("You Must Select A Record !!!!");
        return;
    }
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

}  // namespace vantor::app
