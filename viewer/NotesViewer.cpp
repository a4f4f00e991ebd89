/*
 * Loads one RTF notes file named by the arguments and searches it again for the command-line text
 * each time the window is activated, except when focus returns from the find dialog. searchFrom
 * keeps the list of matches and rebuilds it only after the document changes or the text or options
 * of the search change. contentsChanged marks the list stale and drops the cached raw text.
 * markVisibleHits highlights only the matches in view and runs again on every scroll. A 100 ms
 * timer, started whenever the find dialog is shown, closes that dialog once the window is
 * minimised.
 */
#include "viewer/NotesViewer.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/LineReader.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "store/WorkingFiles.h"
#include "viewer/NoFurtherResultsWindow.h"
#include "viewer/SearchHits.h"

namespace vantor::viewer {

namespace {

// Offset of the find dialog from the pointer: its top-left corner is placed 160 left of and 70
// above the cursor.
const QPoint kBesideCursor(160, 70);
// Marks the viewer's own entries among the control's extra selections.
constexpr int kHitMarkProperty = QTextFormat::UserProperty + 72;

// Returns false and leaves the printer untouched when the system has no default printer; print()
// then falls back to the printer setup dialog.
bool systemDefaultPrinter(QPrinter& printer) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    printer.setPrinterName(info.printerName());
    return true;
}

// Maps a QWindow back to its top-level widget. A null window, or one that belongs to no top-level
// widget, gives nullptr, which event() counts as a real activation.
QWidget* widgetOfWindow(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (window && top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

}  // namespace

// startUp runs last because it uses the edit control, the timer and the link hook set up above.
NotesViewer::NotesViewer(const QStringList& arguments, std::filesystem::path workingFolder,
                         QWidget* parent)
    : QMainWindow(parent),
      workingFolder_(std::move(workingFolder)),
      defaultPrinter_(&systemDefaultPrinter) {
    setObjectName("TForm1");
    setWindowTitle("Vantorwick's Casenotes Viewer !!!!");

    notes_ = new richtext::NotesEdit(this);
    notes_->setObjectName("RichEdit1");
    notes_->setAccessibleName("Case Notes");
    notes_->setFrameShape(QFrame::NoFrame);
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(notes_);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->hide();
    hitCount_ = new QLabel(this);
    hitCount_->setObjectName("SearchHits");
    statusBar()->addPermanentWidget(hitCount_, 1);

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(100);
    // The timer polls rather than waiting for an event; it stops itself on the first tick that
    // finds the window minimised.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (isMinimized()) {
            timer_->stop();
            closeFindDialog();
        }
    });
    speaker_ = new richtext::AsyncSpeaker(this);
    reader_ = new richtext::PartReader(*notes_, *speaker_, this);
    connect(reader_, &richtext::PartReader::failed, this, [](const QString& reason) {
        richtext::prompts().ask(
            richtext::Message{reason, {}, richtext::Buttons::Ok, richtext::Icon::Error, {}});
    });
    // Reaching the end of the text closes the find dialog through this callback.
    noFurtherResults_ = new NoFurtherResultsWindow([this] { closeFindDialog(); }, this);

    // Any edit invalidates both the cached matches and the raw text, so the next search rebuilds
    // them from the current document.
    connect(notes_->document(), &QTextDocument::contentsChanged, this, [this] {
        hitsStale_ = true;
        notesText_.reset();
    });
    // Scrolling changes which matches are in view, so their marks are redrawn.
    connect(notes_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { markVisibleHits(); });
    // Remembers the last other window that had focus, so event() can tell a return from the find
    // dialog; QPointer becomes null if that window is destroyed.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window && window != windowHandle())
            lastFocusWindow_ = window;
    });
    buildMenus();

    resize(1009, 731);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    startUp(arguments);
}

NotesViewer::~NotesViewer() = default;

void NotesViewer::buildMenus() {
    const auto add = [this](QMenu* menu, const QString& caption, auto slot,
                            QKeySequence keys = {}) {
        QAction* action = menu->addAction(caption);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu("File");
    add(file, "Open Physical File", [this] { openPhysicalFile(); });
    add(file, "Print", [this] { print(); });
    add(file, "Exit", [this] { close(); });
    QMenu* edit = menuBar()->addMenu("Edit");
    add(edit, "Find (New Search) ", [this] { findNewSearch(); });
    add(
        edit, "Cu&t", [this] { notes_->cut(); }, QKeySequence::Cut);
    add(
        edit, "&Copy", [this] { notes_->copy(); }, QKeySequence::Copy);
    add(
        edit, "&Paste", [this] { notes_->paste(); }, QKeySequence::Paste);
    add(
        edit, "Select &All", [this] { notes_->selectAll(); }, QKeySequence::SelectAll);
    add(
        edit, "&Undo", [this] { notes_->undo(); }, QKeySequence::Undo);

    // The context menu is cleared and rebuilt each time it opens, so "Stop Reading" is offered
    // only while reading is under way.
    notes_->addMenuExtender([this](QMenu& menu, const QPoint&) {
        menu.clear();
        const auto entry = [&](const QString& caption, auto slot) {
            connect(menu.addAction(caption), &QAction::triggered, this, slot);
        };
        entry("Find", [this] { find(); });
        entry("Cu&t", [this] { notes_->cut(); });
        entry("&Copy", [this] { notes_->copy(); });
        entry("&Paste", [this] { notes_->paste(); });
        entry("Select &All", [this] { notes_->selectAll(); });
        entry("&Undo", [this] { notes_->undo(); });
        entry("Read Aloud", [this] { readAloud(); });
        entry("Open Physical File", [this] { openPhysicalFile(); });
        if (isReading())
            entry("Stop Reading", [this] { stopReading(); });
    });
}

void NotesViewer::startUp(const QStringList& arguments) {
    timer_->stop();
    // The setting's default browser is set first; if browserProgram throws, the assignment inside
    // the lambda never happens and this default is kept.
    browser_ = QString::fromStdString(std::string(*store::settingInfo(store::Setting::Browser).defaultValue));
    richtext::runReportingErrors(
        [&] { browser_ = QString::fromStdString(store::browserProgram(workingFolder_)); });
    richtext::RichEditLinkHook::attach(
        this, notes_, richtext::LinkHostSettings::viewer(browser_, [this] { closeFindDialog(); }));

    // On this return, and when viewerRequest finds no request, shouldRun_ stays false and the
    // program is to end.
    if (!holdsProduct(workingFolder_)) {
        // Opened from the desktop on a file elsewhere, the installation is
        // not what is missing: say what the check means.
        QString text = QStringLiteral("Vantorwick Not Installed !!!!");
        if (!arguments.isEmpty() && !arguments[0].isEmpty())
            text += QStringLiteral("\n\nThis file is not inside a Vantorwick case folder:\n") +
                    arguments[0];
        richtext::prompts().inform(text);
        return;
    }
    const std::optional<ViewerRequest> request = viewerRequest(arguments);
    if (!request)
        return;
    request_ = *request;
    printTitle_ = arguments[0];
    shouldRun_ = true;
    setWindowTitle(request_.filePath);
    if (request_.joined)
        notes_->clear();
    richtext::runReportingErrors([&] {
        // The stored system form of the path is resolved against the working folder, and the file
        // is checked before loading; a failure in either step is passed to runReportingErrors
        // before loadRtfFile runs.
        const std::filesystem::path path =
            platform::resolveSystemPath(request_.filePath.toStdString(), workingFolder_);
        requireViewableFile(path);
        richtext::loadRtfFile(QString::fromStdString(path.string()), *notes_->document());
    });
}

bool NotesViewer::isReading() const {
    return reader_->isActive();
}

bool NotesViewer::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Coming back from the find dialog, which stays open beside the text,
        // is no new activation.
        const QWidget* from = widgetOfWindow(lastFocusWindow_);
        // The find dialog is recognised by its object name, so renaming that dialog would turn
        // each return to the text into a fresh search.
        if (!from || from->objectName() != QLatin1String("FindDialog"))
            onActivated();
    }
    return QMainWindow::event(event);
}

void NotesViewer::onActivated() {
    if (request_.searchText.isEmpty())
        return;
    const QTextCursor cursor = notes_->textCursor();
    // Searching from the end of the selection moves to the next match on each activation; a
    // selection over 10 to 15 starts the search at 15, and no selection starts it at 0.
    const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    // The match-case and whole-word options of the last search are reused for the command-line
    // text.
    const int at = searchFrom(request_.searchText, hitsMatchCase_, hitsWholeWord_, from);
    if (at < 0) {
        // No further match gives only a sound; no dialog is shown.
        richtext::sound().play(richtext::SystemSound::OpenApplication);
        return;
    }
    selectHit(at, static_cast<int>(request_.searchText.size()));
    showFindDialog(request_.searchText);
    // Lets a later minimise close the find dialog.
    timer_->start();
}

void NotesViewer::showFindDialog(const QString& text) {
    richtext::FindDialogRequest request;
    request.owner = this;
    request.topLeft = QCursor::pos() - kBesideCursor;
    request.initialText = text;
    request.onFindNext = [this](const richtext::FindRequest& find) { findNext(find); };
    find_ = richtext::prompts().showFind(std::move(request));
}

void NotesViewer::closeFindDialog() {
    // find_ is empty until the first dialog is shown.
    if (find_)
        find_->close();
}

void NotesViewer::find() {
    // Offers request_.lastArgument rather than the search text and leaves the cursor where it is.
    showFindDialog(request_.lastArgument);
    notes_->setFocus();
    timer_->start();
}

void NotesViewer::findNewSearch() {
    QTextCursor cursor = notes_->textCursor();
    // Moving the cursor to the start, with no selection, makes the next findNext search from 0.
    cursor.movePosition(QTextCursor::Start);
    notes_->setTextCursor(cursor);
    notes_->ensureCursorVisible();
    notes_->setFocus();
    showFindDialog(request_.searchText);
    timer_->start();
}

void NotesViewer::findNext(const richtext::FindRequest& request) {
    const QTextCursor cursor = notes_->textCursor();
    const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    const int at = searchFrom(request.text, request.matchCase, request.wholeWord, from);
    if (at < 0) {
        // popUp also closes the find dialog.
        noFurtherResults_->popUp();
        return;
    }
    selectHit(at, static_cast<int>(request.text.size()));
    richtext::scrollOneLineDown(*notes_);
}

int NotesViewer::searchFrom(const QString& text, bool matchCase, bool wholeWord, int from) {
    // Searching "fee" twice with the same options reuses hits_; changing only matchCase rebuilds
    // the list.
    if (hitsStale_ || text != hitsText_ || matchCase != hitsMatchCase_ ||
        wholeWord != hitsWholeWord_) {
        if (!notesText_)
            notesText_.emplace(notes_->document()->toRawText());
        hits_ = findAll(*notesText_, text, matchCase, wholeWord);
        hitsText_ = text;
        hitsMatchCase_ = matchCase;
        hitsWholeWord_ = wholeWord;
        hitsStale_ = false;
        // The count label changes only when the list is rebuilt.
        hitCount_->setText(hitCountText(hits_.size(), text));
        markVisibleHits();
    }
    // A negative result means there is no match at or after `from`, which every caller tests for.
    return firstHitFrom(hits_, from);
}

// The anchor goes at `position` and the selection extends `length` characters, so the match ends
// up selected.
void NotesViewer::selectHit(int position, int length) {
    QTextCursor cursor(notes_->document());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    notes_->setFocus();
    notes_->setTextCursor(cursor);
    notes_->ensureCursorVisible();
    // Selecting may have scrolled the view, which changes the set of visible matches.
    markVisibleHits();
}

// Only the matches in view are marked: a large note may hold thousands, and
// the control repaints every mark it is given.
void NotesViewer::markVisibleHits() {
    QList<QTextEdit::ExtraSelection> selections = notes_->extraSelections();
    // Only entries carrying the viewer's property are removed; extra selections added by other
    // code are kept.
    selections.removeIf(
        [](const QTextEdit::ExtraSelection& s) { return s.format.hasProperty(kHitMarkProperty); });
    // Stale matches are never marked, since their positions may no longer fit the text.
    if (!hits_.empty() && !hitsStale_) {
        const QRect view = notes_->viewport()->rect();
        const int first = notes_->cursorForPosition(view.topLeft()).position();
        const int last = notes_->cursorForPosition(view.bottomRight()).position();
        const int length = static_cast<int>(hitsText_.size());
        // Starting at first - length still marks a match that begins just above the view and runs
        // into it: with first = 1000 and length 6, matches from 994 on are considered. lower_bound
        // needs hits_ in ascending order.
        auto hit = std::lower_bound(hits_.begin(), hits_.end(), first - length);
        for (; hit != hits_.end() && *hit <= last; ++hit) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(notes_->document());
            mark.cursor.setPosition(*hit);
            mark.cursor.setPosition(*hit + length, QTextCursor::KeepAnchor);
            mark.format.setBackground(QColor(255, 190, 110));
            mark.format.setProperty(kHitMarkProperty, true);
            selections.append(mark);
        }
    }
    notes_->setExtraSelections(selections);
}

void NotesViewer::openPhysicalFile() {
    // A notes path that maps to no document is treated as a record without a file.
    const std::optional<QString> document = documentOfRecordNotes(request_.filePath);
    closeFindDialog();
    if (!document) {
        richtext::prompts().inform("This is For Records Only !!!!");
        return;
    }
    std::error_code error;
    // The error_code form of exists makes an unreadable path count as missing instead of throwing.
    if (std::filesystem::exists(
            platform::resolveSystemPath(document->toStdString(), workingFolder_), error)) {
        // The browser is given the stored form of the document path, not the resolved local one.
        platform::launcher().openWith(browser_.toStdString(), document->toStdString());
        return;
    }
    richtext::prompts().inform(
        "There's No Physical File Found For This Record, It's Most Likely A Dummy Record !!!!");
}

void NotesViewer::readAloud() {
    // A second request while reading is in progress, or while the speaker is busy, is ignored.
    if (isReading() || speaker_->busy())
        return;
    // The setting's default rate applies first, and 1 is used if that default does not parse as a
    // whole number; readSpeechRate then replaces it. If renewVoice or readSpeechRate fails,
    // nothing is read.
    int rate = store::parseWholeNumber(*store::settingInfo(store::Setting::SpeechRate).defaultValue)
                   .value_or(1);
    if (!richtext::runReportingErrors([&] {
            speaker_->renewVoice();
            rate = store::readSpeechRate(workingFolder_);
        }))
        return;
    // The selection goes to the clipboard as well, which keeps it.
    memo_->clear();
    notes_->copy();
    memo_->setPlainText(
        notes_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    reader_->start(richtext::selectedParagraphs(*notes_), rate);
}

void NotesViewer::stopReading() {
    reader_->stop();
}

void NotesViewer::print() {
    QPrinter printer;
    printer.setDocName(printTitle_);
    // Straight to the default printer; without one the print dialog offers
    // the others and printing to a file.
    if (!defaultPrinter_(printer) && !richtext::prompts().setUpPrinter(printer, this))
        return;
    // The whole document is printed, not just the selection.
    notes_->document()->print(&printer);
}

}  // namespace vantor::viewer
