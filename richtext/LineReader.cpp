/*
 * Maps the control's wrapped display lines to document positions and text, decides which lines the
 * line-by-line reader speaks, and marks the part being spoken with an extra selection of its own.
 * AsyncSpeaker hands each text to a worker object that lives on its own thread. A queued call
 * brings the outcome back to the speaker's thread, and busy_ stays set in between. PartReader
 * chains parts by starting the next one from the speaker's spoken() signal. The line functions go
 * through laidOut, so counts and positions match the control's current width.
 */
#include "richtext/LineReader.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>

#include "richtext/Speech.h"

namespace vantor::richtext {

namespace {

// Marks our own entries among a control's extra selections.
constexpr int kSpokenMarkProperty = QTextFormat::UserProperty + 71;

// The block's layout, laid out at the control's current width.
QTextLayout* laidOut(QTextEdit& edit, const QTextBlock& block) {
    // Asking the document layout for the block's rectangle makes it lay the block out, so
    // block.layout() then holds lines for the current width.
    edit.document()->documentLayout()->blockBoundingRect(block);
    return block.layout();
}

int linesOf(QTextEdit& edit, const QTextBlock& block) {
    const QTextLayout* layout = laidOut(edit, block);
    // A block with no layout or no lines, such as an empty paragraph, still counts as one line.
    return layout ? std::max(1, layout->lineCount()) : 1;
}

}  // namespace

int displayLineCount(QTextEdit& edit) {
    int count = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        count += linesOf(edit, block);
    return std::max(1, count);
}

DisplayLine displayLine(QTextEdit& edit, int line) {
    if (line < 0)
        return {};
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        const int lines = linesOf(edit, block);
        if (line < lines) {
            const QTextLayout* layout = block.layout();
            if (!layout || layout->lineCount() == 0)
                return {block.position(), block.length() - 1};
            const QTextLine text = layout->lineAt(line);
            return {block.position() + text.textStart(), text.textLength()};
        }
        line -= lines;
    }
    return {};
}

QString displayLineText(QTextEdit& edit, int line) {
    const DisplayLine where = displayLine(edit, line);
    if (!where.isValid())
        return {};
    QTextCursor cursor(edit.document());
    cursor.setPosition(where.start);
    cursor.setPosition(where.start + where.length, QTextCursor::KeepAnchor);
    // A wrapped line keeps the blank it was broken at; the break is no character.
    QString text = cursor.selectedText();
    text.replace(QChar::LineSeparator, u' ');
    return text;
}

// Counts the lines of every block before the one holding `position`, then adds the line within
// that block. A position past the text finds no valid block, so the loop runs over all blocks and
// the total line count comes back.
int displayLineAt(QTextEdit& edit, int position) {
    const QTextBlock target = edit.document()->findBlock(position);
    int line = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid() && block != target;
         block = block.next())
        line += linesOf(edit, block);
    if (!target.isValid())
        return line;
    const QTextLayout* layout = laidOut(edit, target);
    if (!layout || layout->lineCount() == 0)
        return line;
    const QTextLine inBlock = layout->lineForTextPosition(position - target.position());
    // When the layout finds no line for the offset, the block's last line is taken.
    return line + (inBlock.isValid() ? inBlock.lineNumber() : layout->lineCount() - 1);
}

void selectDisplayLine(QTextEdit& edit, int line) {
    QTextCursor cursor(edit.document());
    const DisplayLine where = displayLine(edit, line);
    if (where.isValid()) {
        cursor.setPosition(where.start);
        cursor.setPosition(where.start + where.length, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    edit.setTextCursor(cursor);
}

void scrollOneLineDown(QTextEdit& edit) {
    // One single step of the vertical scroll bar, as one click on its down arrow gives.
    edit.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

LineTreatment treatLine(const QString& line) {
    // An empty line gets the default treatment: nothing spoken, nothing scrolled.
    if (line.isEmpty())
        return {};
    // The prefix is taken only from lines of five or more characters. So "****" is spoken while
    // "*****x" is not, and "file:doc" gives {false, 1}.
    const QString prefix = line.size() > 4 ? line.left(5) : QString();
    if (prefix == u"file:")
        return {false, 1};
    if (line.front() == u'_' || prefix == u"*****")
        return {};
    return {true, 0};
}

// Clips the selection to each paragraph it touches, without the paragraph separator. For example,
// a selection from 10 to 30 over a block at 0 of length 21 and a longer one at 21 gives the parts
// {10, 10} and {21, 9}.
std::vector<DisplayLine> selectedParagraphs(QTextEdit& edit) {
    const QTextCursor selection = edit.textCursor();
    std::vector<DisplayLine> parts;
    if (!selection.hasSelection())
        return parts;
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    for (QTextBlock block = edit.document()->findBlock(from);
         block.isValid() && block.position() < to; block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        // A selection that covers only a paragraph separator, or an empty paragraph, gives no
        // part.
        if (end <= start)
            continue;
        // Pictures alone leave nothing to say.
        QString text = block.text().mid(start - block.position(), end - start);
        text.remove(QChar::ObjectReplacementCharacter);
        if (text.trimmed().isEmpty())
            continue;
        parts.push_back({start, end - start});
    }
    return parts;
}

void markSpokenText(QTextEdit& edit, int start, int length) {
    // Any earlier mark of ours is dropped first, so one spoken part is marked at a time. Extra
    // selections set by others stay.
    QList<QTextEdit::ExtraSelection> selections = edit.extraSelections();
    selections.removeIf([](const QTextEdit::ExtraSelection& s) {
        return s.format.hasProperty(kSpokenMarkProperty);
    });
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(edit.document());
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    mark.format.setBackground(QColor(255, 236, 140));
    // The property lets markSpokenText and clearSpokenMark tell this entry apart from other extra
    // selections.
    mark.format.setProperty(kSpokenMarkProperty, true);
    selections.append(mark);
    edit.setExtraSelections(selections);
}

void clearSpokenMark(QTextEdit& edit) {
    QList<QTextEdit::ExtraSelection> selections = edit.extraSelections();
    const auto removed = selections.removeIf([](const QTextEdit::ExtraSelection& s) {
        return s.format.hasProperty(kSpokenMarkProperty);
    });
    // The list is set again only when a mark of ours was there; otherwise the control's extra
    // selections are not touched.
    if (removed > 0)
        edit.setExtraSelections(selections);
}

// worker_ is moved to thread_, so callables invoked on worker_ run there. The thread starts at
// once. voice_ starts empty, so speak fails until renewVoice succeeds.
AsyncSpeaker::AsyncSpeaker(QObject* parent)
    : QObject(parent), worker_(std::make_unique<QObject>()), utterance_(&speakWithVoice) {
    thread_.setObjectName("speech");
    worker_->moveToThread(&thread_);
    thread_.start();
}

AsyncSpeaker::~AsyncSpeaker() {
    // quit ends the thread's event loop only after the running call returns, and wait blocks until
    // then. So a text being spoken finishes before the speaker goes.
    thread_.quit();
    thread_.wait();
}

void AsyncSpeaker::renewVoice() {
    // Because the old voice is dropped first, a throwing constructor leaves voice_ empty and
    // hasVoice() false.
    voice_.reset();  // a service that is gone now is not used again
    voice_ = std::make_shared<SpeechVoice>();
}

void AsyncSpeaker::setUtterance(Utterance utterance) {
    utterance_ = std::move(utterance);
}

void AsyncSpeaker::speakWithVoice(SpeechVoice& voice, const QString& text, int rate) {
    // Runs on the worker thread and blocks it until the voice has spoken the whole text.
    voice.setRate(rate);
    voice.speak(text);
}

// While installed on the application (a text is being spoken with blocksInput_ on), it swallows
// keyboard, mouse, wheel, context-menu and touch events by returning true. Painting and all other
// events go on to the base filter.
bool AsyncSpeaker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool AsyncSpeaker::speak(const QString& text, int rate) {
    if (busy_)
        return false;
    // busy_ is set and cleared only on the speaker's own thread, so a second speak before the
    // result arrives returns false.
    busy_ = true;
    if (blocksInput_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    QMetaObject::invokeMethod(
        worker_.get(),
        [this, voice = voice_, utterance = utterance_, text, rate] {
            QString error;
            try {
                if (!voice)
                    throw SpeechUnavailable(
                        tr("The speech service is not available.").toStdString());
                utterance(*voice, text, rate);
            } catch (const std::exception& e) {
                // Any exception derived from std::exception ends the utterance, and its what()
                // text becomes the error.
                error = QString::fromLocal8Bit(e.what());
            }
            // The result comes back as a queued call on this object, so busy_, the event filter
            // and the signals are handled on the speaker's thread, not the worker's.
            QMetaObject::invokeMethod(
                this,
                [this, error] {
                    busy_ = false;
                    // The filter is removed whether or not it was installed; Qt ignores removing
                    // one that is absent.
                    if (QCoreApplication::instance() != nullptr)
                        QCoreApplication::instance()->removeEventFilter(this);
                    if (error.isEmpty()) {
                        // Reading goes on highlighted but silent; the user
                        // is told so once.
                        tellOnceIfInaudible();
                        emit spoken();
                    } else {
                        emit failed(error);
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

PartReader::PartReader(QTextEdit& edit, AsyncSpeaker& speaker, QObject* parent)
    : QObject(parent), edit_(edit), speaker_(speaker) {
    // A spoken part leads to the next only while the reader is active. A failure ends the reading,
    // clears the mark and passes the reason on.
    connect(&speaker_, &AsyncSpeaker::spoken, this, [this] {
        if (active_)
            next();
    });
    connect(&speaker_, &AsyncSpeaker::failed, this, [this](const QString& reason) {
        if (!active_)
            return;
        active_ = false;
        clearSpokenMark(edit_);
        emit failed(reason);
    });
}

bool PartReader::start(std::vector<DisplayLine> parts, int rate) {
    // Returns false without touching the parts while a text is still being spoken. An empty list
    // ends at once, because next finds no part and emits finished.
    if (speaker_.busy())
        return false;
    parts_ = std::move(parts);
    nextPart_ = 0;
    rate_ = rate;
    active_ = true;
    next();
    return true;
}

void PartReader::stop() {
    // Emptying the list makes the next spoken() reach the end in next() and finish there. Only
    // when nothing is being spoken does the reader finish here at once.
    parts_.clear();
    nextPart_ = 0;
    if (active_ && !speaker_.busy()) {
        active_ = false;
        clearSpokenMark(edit_);
        emit finished();
    }
}

void PartReader::next() {
    if (nextPart_ >= parts_.size()) {
        active_ = false;
        clearSpokenMark(edit_);
        emit finished();
        return;
    }
    // nextPart_ moves on before the part is spoken, so the spoken() that follows takes the part
    // after it.
    const DisplayLine part = parts_[nextPart_++];
    QTextCursor cursor(edit_.document());
    cursor.setPosition(part.start);
    cursor.setPosition(part.start + part.length, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // Line separators inside the part are spoken as blanks.
    text.replace(QChar::LineSeparator, u' ');
    // Selected as well as marked: a wider selection would hide the mark.
    edit_.setTextCursor(cursor);
    edit_.ensureCursorVisible();
    markSpokenText(edit_, part.start, part.length);
    speaker_.speak(text, rate_);
}

}  // namespace vantor::richtext
