/*
 * Shows a record's notes from an RTF file named by the main program's hand-off and reads them
 * aloud. One way reads display line by line: a timer triggers readNextLine, which hands a line to
 * AsyncSpeaker, and the speaker's spoken signal brings the flow back to lineSpoken and finishLine.
 * The other way reads the paragraphs of a selection through PartReader, which shares the same
 * speaker. The read button's caption doubles as the stopped/running flag. lineByLine_,
 * readingLine_, placeCaretAfterLine_ and extraScrolls_ carry the line reading across those
 * signals. Activating the window stops any reading, and start-up reads the browser, the voice rate
 * and the hand-off before the record is shown.
 */
#include "readaloud/ReadAloudWindow.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Errors.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/LineReader.h"
#include "richtext/LinkHook.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/Rtf.h"
#include "richtext/Sound.h"
#include "richtext/Speech.h"
#include "store/WorkingFiles.h"

namespace vantor::readaloud {

namespace {

// The offset places the find dialog and the search message above and to the left of the mouse
// cursor.
constexpr int kWidth = 604;
constexpr int kHeight = 476;
const QPoint kBesideCursor(160, 70);
// toggleReading and lineSpoken compare the button text with these captions, so changing one
// changes how reading state is detected.
const QString kReadCaption = "&Read Aloud";
const QString kStopCaption = "&Read Stop";

int wholeNumber(const std::string& line, const std::filesystem::path& path) {
    const std::optional<int> value = store::parseWholeNumber(line);
    if (!value)
        throw ConversionError(line, path);
    return *value;
}

}  // namespace

HandedOffRecord handedOffRecord(const std::vector<std::string>& lines,
                                const std::filesystem::path& handOffPath) {
    const auto line = [&](std::size_t n) { return n < lines.size() ? lines[n] : std::string(); };
    HandedOffRecord record;
    record.recordNumber = richtext::fromAnsi(line(0));
    record.title = richtext::fromAnsi(line(1));
    record.notesPath = richtext::fromAnsi(line(2));
    record.fileType = richtext::fromAnsi(line(3));
    record.mainTop = wholeNumber(line(4), handOffPath);
    record.mainLeft = wholeNumber(line(5), handOffPath);
    return record;
}

QString documentOfNotes(const QString& notesPath) {
    // Drops the last four characters. For example, a 10-character path gives its first 6
    // characters, and a path of four characters or fewer gives an empty string.
    return notesPath.left(std::max<qsizetype>(0, notesPath.size() - 4));
}

ReadAloudWindow::ReadAloudWindow(const QStringList& arguments, std::filesystem::path workingFolder,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), workingFolder_(std::move(workingFolder)) {
    setObjectName("TForm1");
    setWindowTitle("Form1");
    setMinimumSize(kWidth, kHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    notes_ = new richtext::NotesEdit(this);
    notes_->setObjectName("RichEdit1");
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(notes_, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(65);
    column->addWidget(panel);
    auto* row = new QHBoxLayout(panel);
    readButton_ = new QPushButton(kReadCaption, panel);
    readButton_->setObjectName("BitBtn1");
    row->addWidget(readButton_);
    auto* label = new QLabel("Voice Rate: ", panel);
    label->setObjectName("Label1");
    row->addWidget(label);
    rates_ = new QComboBox(panel);
    rates_->setObjectName("ComboBox1");
    // The rates run from -6 to 6, 13 entries in all. No entry is selected until startUp picks the
    // stored rate.
    for (int rate = -6; rate <= 6; ++rate)
        rates_->addItem(QString::number(rate));
    rates_->setCurrentIndex(-1);
    row->addWidget(rates_);
    row->addStretch(1);
    openButton_ = new QPushButton("Open Physical File", panel);
    openButton_->setObjectName("BitBtn2");
    // The button stays disabled until showRecord receives a file type other than "Dummy".
    openButton_->setEnabled(false);
    row->addWidget(openButton_);

    // memo_ receives the plain text of a selection in readSelection; both editors stay hidden.
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->hide();
    hiddenRichEdit_ = new richtext::NotesEdit(this);
    hiddenRichEdit_->setObjectName("RichEdit2");
    hiddenRichEdit_->hide();

    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    speaker_ = new richtext::AsyncSpeaker(this);
    selectionReader_ = new richtext::PartReader(*notes_, *speaker_, this);

    setReadingCaption(false);
    connect(readButton_, &QPushButton::clicked, this, [this] { toggleReading(); });
    connect(rates_, &QComboBox::activated, this,
            [this](int index) { chooseRate(rates_->itemText(index).toInt()); });
    connect(openButton_, &QPushButton::clicked, this, [this] { openPhysicalFile(); });
    connect(timer_, &QTimer::timeout, this, [this] { readNextLine(); });
    // The speaker also serves the selection reader, so its signals drive line reading only while
    // lineByLine_ is set.
    connect(speaker_, &richtext::AsyncSpeaker::spoken, this, [this] {
        if (lineByLine_)
            lineSpoken();
    });
    connect(speaker_, &richtext::AsyncSpeaker::failed, this, [this](const QString& reason) {
        if (lineByLine_)
            speechFailed(reason);
    });
    // A finished selection resets the caption only when no line reading has taken over.
    connect(selectionReader_, &richtext::PartReader::finished, this, [this] {
        if (!lineByLine_)
            setReadingCaption(false);
    });
    connect(selectionReader_, &richtext::PartReader::failed, this,
            [this](const QString& reason) { speechFailed(reason); });
    // Moving the caret sets the line that the next line reading starts from.
    connect(notes_, &QTextEdit::cursorPositionChanged, this, [this] {
        readingLine_ = richtext::displayLineAt(*notes_, notes_->textCursor().selectionStart());
    });

    // The editor's own entries are removed, leaving just these four actions.
    notes_->addMenuExtender([this](QMenu& menu, const QPoint&) {
        menu.clear();
        menu.setObjectName("PopupMenu1");
        connect(menu.addAction("Find"), &QAction::triggered, this, [this] { find(); });
        connect(menu.addAction("Copy"), &QAction::triggered, notes_, &QTextEdit::copy);
        connect(menu.addAction("Paste"), &QAction::triggered, notes_, &QTextEdit::paste);
        connect(menu.addAction("Read Selection"), &QAction::triggered, this,
                [this] { readSelection(); });
    });

    startUp(arguments);
}

ReadAloudWindow::~ReadAloudWindow() = default;

void ReadAloudWindow::startUp(const QStringList& arguments) {
    readingLine_ = 0;
    const bool argumentGiven = arguments.size() > 1 && !arguments[1].isEmpty();
    // The default browser is set first, so if reading the configured one fails and is reported,
    // the default stays in use.
    browser_ = QString::fromStdString(std::string(*store::settingInfo(store::Setting::Browser).defaultValue));
    richtext::runReportingErrors(
        [&] { browser_ = QString::fromStdString(store::browserProgram(workingFolder_)); });
    // Link handling uses the browser chosen above, and its callback closes the find dialog when
    // one is open.
    richtext::RichEditLinkHook::attach(this, notes_,
                                       richtext::LinkHostSettings::readAloud(browser_, [this] {
                                           if (find_)
                                               find_->close();
                                       }));
    hiddenRichEdit_->setTextLimit(richtext::NotesEdit::kMaxTextLimit);

    std::optional<HandedOffRecord> record;
    bool handedOff = false;
    // completed is false when a step threw. runReportingErrors has then reported the error, and
    // the steps after it did not run.
    const bool completed = richtext::runReportingErrors([&] {
        rate_ = store::readSpeechRate(workingFolder_);
        // The pause between lines follows the stored rate.
        timer_->setInterval(store::speechPause(rate_).readAloudMs);
        rates_->setCurrentIndex(rates_->findText(QString::number(rate_)));

        const std::optional<std::vector<std::string>> lines =
            store::takeHandOff(workingFolder_, store::kReadAloudHandOff);
        // Without a hand-off the lambda returns early: completed stays true and handedOff false.
        if (!lines)
            return;
        handedOff = true;
        setWindowTitle("Vantorwick's Read Aloud - " +
                       richtext::fromAnsi(lines->size() > 1 ? (*lines)[1] : std::string()));
        record = handedOffRecord(*lines,
                                 platform::fileInFolder(workingFolder_, store::kReadAloudHandOff));
    });
    // A start-up step that failed was reported; the window then comes up as
    // far as start-up got, as the error box promised.
    shouldRun_ = argumentGiven && (handedOff || !completed);
    if (record && shouldRun_)
        showRecord(*record);
}

void ReadAloudWindow::showRecord(const HandedOffRecord& record) {
    // The window is placed relative to the main window, 10 pixels right of its left edge and 275
    // below its top.
    move(record.mainLeft + 10, record.mainTop + 275);
    resize(kWidth, kHeight);
    openButton_->setEnabled(record.fileType != "Dummy");
    notesPath_ = record.notesPath;
    if (notesPath_.isEmpty())
        return;
    richtext::runReportingErrors([&] {
        const std::filesystem::path local =
            platform::resolveSystemPath(notesPath_.toStdString(), workingFolder_);
        richtext::loadRtfFile(QString::fromStdString(local.string()), *notes_->document());
    });
    // readingLine_ is reset after loading because the load may have moved the caret and fired
    // cursorPositionChanged.
    notes_->moveCursor(QTextCursor::Start);
    readingLine_ = 0;
}

bool ReadAloudWindow::isReading() const {
    return lineByLine_ || selectionReader_->isActive();
}

bool ReadAloudWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        onActivated();
    return QWidget::event(event);
}

// If a line is still being spoken, lineByLine_ stays set so that lineSpoken finishes its own
// clean-up when the speaker ends.
void ReadAloudWindow::onActivated() {
    // Coming back to the window stops the reading, as switching away and back
    // did while each line held the window.
    timer_->stop();
    if (lineByLine_ && !speaker_->busy())
        lineByLine_ = false;
    placeCaretAfterLine_ = false;
    selectionReader_->stop();
    setReadingCaption(false);
    // The voice is not renewed while a line is still being spoken.
    if (speaker_->busy())
        return;
    // A missing speech service is reported once, not again each time its own
    // error box hands the activation back.
    if (voiceFailureReported_) {
        // After a reported failure, the renewal is retried silently. Success clears the flag, and
        // a SpeechUnavailable failure leaves it set without a new box.
        try {
            speaker_->renewVoice();
            voiceFailureReported_ = false;
        } catch (const richtext::SpeechUnavailable&) {
        }
        return;
    }
    // The flag is set only when the renewal failed and its error was shown.
    voiceFailureReported_ = !richtext::runReportingErrors([this] { speaker_->renewVoice(); });
}

void ReadAloudWindow::setReadingCaption(bool reading) {
    readButton_->setText(reading ? kStopCaption : kReadCaption);
    QPalette palette = readButton_->palette();
    palette.setColor(QPalette::ButtonText, reading ? Qt::red : Qt::blue);
    readButton_->setPalette(palette);
}

void ReadAloudWindow::toggleReading() {
    if (readButton_->text() == kReadCaption) {
        // A new reading waits until the speaker is free, so two lines are never queued.
        if (speaker_->busy())
            return;  // the last line of a stopped reading is still being spoken
        lineByLine_ = true;
        // Each timer tick calls readNextLine.
        timer_->start();
        setReadingCaption(true);
        return;
    }
    stopReading();
}

void ReadAloudWindow::stopReading() {
    timer_->stop();
    setReadingCaption(false);
    // A selection reading only needs its reader stopped; the line state is untouched.
    if (selectionReader_->isActive()) {
        selectionReader_->stop();
        return;
    }
    // With the caption already back to Read, lineSpoken sees the stop. placeCaretAfterLine_ then
    // makes it run afterStop.
    if (speaker_->busy()) {
        // The line being spoken ends first; nothing after it is read.
        placeCaretAfterLine_ = true;
        return;
    }
    lineByLine_ = false;
    afterStop();
}

// Clears the spoken highlight and selects the line reading reached, so the caret shows where it
// stopped.
void ReadAloudWindow::afterStop() {
    richtext::clearSpokenMark(*notes_);
    richtext::selectDisplayLine(*notes_, readingLine_);
    notes_->setFocus();
}

// treatLine decides whether the line is spoken and how many extra scrolls follow. A line that is
// not spoken is still marked and finished at once, and an empty line only scrolls. A spoken line
// stops the timer until lineSpoken restarts it.
void ReadAloudWindow::readNextLine() {
    if (speaker_->busy())
        return;
    const QString line = richtext::displayLineText(*notes_, readingLine_);
    const richtext::LineTreatment treatment = richtext::treatLine(line);
    extraScrolls_ = treatment.extraScrolls;
    if (!line.isEmpty()) {
        richtext::selectDisplayLine(*notes_, readingLine_);
        notes_->setFocus();
        const richtext::DisplayLine where = richtext::displayLine(*notes_, readingLine_);
        richtext::markSpokenText(*notes_, where.start, where.length);
        if (treatment.speak) {
            timer_->stop();
            speaker_->speak(line, rate_);
            return;  // lineSpoken() goes on
        }
    } else {
        richtext::scrollOneLineDown(*notes_);
    }
    finishLine();
}

void ReadAloudWindow::lineSpoken() {
    richtext::scrollOneLineDown(*notes_);
    // The caption already reads Read when stopReading ran during the spoken line.
    const bool stopped = readButton_->text() == kReadCaption;
    if (!stopped)
        timer_->start();
    finishLine();
    if (stopped && lineByLine_) {
        lineByLine_ = false;
        if (placeCaretAfterLine_)
            afterStop();
        else
            richtext::clearSpokenMark(*notes_);
        placeCaretAfterLine_ = false;
    }
}

void ReadAloudWindow::finishLine() {
    for (int i = 0; i < extraScrolls_; ++i)
        richtext::scrollOneLineDown(*notes_);
    extraScrolls_ = 0;
    ++readingLine_;
    if (readingLine_ >= richtext::displayLineCount(*notes_)) {
        richtext::selectDisplayLine(*notes_, readingLine_);
        notes_->setFocus();
        timer_->stop();
        setReadingCaption(false);
        richtext::clearSpokenMark(*notes_);
        lineByLine_ = false;
        placeCaretAfterLine_ = false;
        readingLine_ = 0;
    }
}

// A failed speech ends any line reading as a stop would, clears the highlight and shows the reason
// in an error box.
void ReadAloudWindow::speechFailed(const QString& reason) {
    timer_->stop();
    lineByLine_ = false;
    placeCaretAfterLine_ = false;
    setReadingCaption(false);
    richtext::clearSpokenMark(*notes_);
    richtext::prompts().ask(
        richtext::Message{reason, {}, richtext::Buttons::Ok, richtext::Icon::Error, {}});
}

// The rate is saved under kVoiceRate in the working folder's settings.
void ReadAloudWindow::chooseRate(int rate) {
    rate_ = rate;
    store::writeSetting(workingFolder_, store::kVoiceRate, std::to_string(rate));
}

void ReadAloudWindow::readSelection() {
    // Nothing happens on an empty document or while reading or speaking goes on.
    if (notes_->document()->isEmpty() || isReading() || speaker_->busy())
        return;
    // The selection goes to the clipboard as well, which keeps it.
    memo_->clear();
    notes_->copy();
    // selectedText separates paragraphs with U+2029, which is turned into newlines for the
    // plain-text memo.
    memo_->setPlainText(
        notes_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    std::vector<richtext::DisplayLine> parts = richtext::selectedParagraphs(*notes_);
    // With no selected paragraphs the caption stays unchanged and nothing is read.
    if (parts.empty())
        return;
    setReadingCaption(true);
    selectionReader_->start(std::move(parts), rate_);
}

void ReadAloudWindow::find() {
    richtext::FindDialogRequest request;
    request.owner = this;
    // request.onFindNext sends each search from the dialog to findNext, and find_ keeps the dialog
    // so it can be closed later.
    request.topLeft = QCursor::pos() - kBesideCursor;
    request.onFindNext = [this](const richtext::FindRequest& find) { findNext(find); };
    find_ = richtext::prompts().showFind(std::move(request));
}

void ReadAloudWindow::findNext(const richtext::FindRequest& request) {
    // A match ends the search step. Otherwise a sound plays, the dialog closes and a message near
    // the cursor says the record was searched to its end.
    if (notes_->findForward(request.text, request.matchCase, request.wholeWord))
        return;
    richtext::sound().play(richtext::SystemSound::OpenApplication);
    if (find_)
        find_->close();
    richtext::prompts().ask({"Vantorwick's ReadAloud, Has Finished Searching This Record !!!!",
                             {},
                             richtext::Buttons::Ok,
                             richtext::Icon::None,
                             QCursor::pos() - kBesideCursor});
    notes_->setFocus();
}

void ReadAloudWindow::openPhysicalFile() {
    // The document path is the notes path without its last four characters, opened with the
    // configured browser.
    platform::launcher().openWith(browser_.toStdString(),
                                  documentOfNotes(notesPath_).toStdString());
}

// After a resize, the line reading reached is selected and scrolled into view. This is skipped
// while reading line by line, whose own steps place the view, and when no notes file was given.
void ReadAloudWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The control rewraps its lines itself; the line reading goes on at is
    // shown again at the new width. Nothing typed is lost.
    if (notesPath_.isEmpty() || lineByLine_)
        return;
    richtext::selectDisplayLine(*notes_, readingLine_);
    notes_->ensureCursorVisible();
}

}  // namespace vantor::readaloud
