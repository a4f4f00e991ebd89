#include "richtext/SpellingSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include "richtext/ErrorHandler.h"

namespace vantor::richtext {

class SpellingHighlighter : public QSyntaxHighlighter {
public:
    SpellingHighlighter(SpellingSupport& support, QTextDocument* document)
        : QSyntaxHighlighter(static_cast<QObject*>(&support)), support_(support) {
        setDocument(document);
    }

protected:
    void highlightBlock(const QString&) override {
        // A paragraph left for the background pass keeps the state it had,
        // so Qt does not go on to the next one.
        if (!support_.markNow()) {
            setCurrentBlockState(kWaiting);
            return;
        }
        setCurrentBlockState(kMarked);
        for (const QTextLayout::FormatRange& range : support_.markRanges(currentBlock())) {
            setFormat(range.start, range.length, range.format);
        }
    }

public:
    static constexpr int kMarked = -1;  // Qt's state of a block never highlighted
    static constexpr int kWaiting = 1;
    static bool waiting(const QTextBlock& block) { return block.userState() == kWaiting; }

private:
    SpellingSupport& support_;
};

namespace {

// What the user typed ends the word before the caret.
bool endsWord(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab) {
        return true;
    }
    const QString text = key.text();
    return text.size() == 1 && !isWordCharacter(text[0]) && text[0].isPrint();
}

}  // namespace

SpellingSupport::SpellingSupport(QTextEdit* edit, SpellChecker* checker)
    : QObject(edit), edit_(edit), checker_(checker) {
    setObjectName("spellingSupport");
    highlighter_ = new SpellingHighlighter(*this, edit->document());
    edit->installEventFilter(this);
    if (checker) {
        connect(checker, &SpellChecker::wordAccepted, this, &SpellingSupport::remarkWord);
    }
    // The paragraphs that come into view are marked before the rest.
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewMoved_ = true; });
    // A new document given to the edit gets its marks too.
    connect(edit, &QTextEdit::textChanged, this, [this] {
        if (highlighter_->document() != edit_->document()) {
            ignoredHere_.clear();
            highlighter_->setDocument(edit_->document());
        }
    });
}

SpellingSupport::~SpellingSupport() = default;

SpellingSupport* SpellingSupport::of(QTextEdit* edit) {
    return edit ? edit->findChild<SpellingSupport*>("spellingSupport", Qt::FindDirectChildrenOnly)
                : nullptr;
}

QList<QTextLayout::FormatRange> SpellingSupport::markRanges(const QTextBlock& block) const {
    QList<QTextLayout::FormatRange> ranges;
    if (!checker_) {
        return ranges;
    }
    QTextCharFormat markFormat;
    markFormat.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    markFormat.setUnderlineColor(Qt::red);
    for (const SpellingMark& mark : checker_->marks(block.text())) {
        if (!ignoredHere(block.position() + mark.start, mark.length)) {
            ranges.append({mark.start, mark.length, markFormat});
        }
    }
    return ranges;
}

bool SpellingSupport::ignoredHere(int start, int length) const {
    for (const QTextCursor& cursor : ignoredHere_) {
        if (cursor.selectionStart() == start && cursor.selectionEnd() == start + length) {
            return true;
        }
    }
    return false;
}

std::optional<SpellingSupport::MarkedWord> SpellingSupport::markedWordAt(int position) const {
    if (!checker_) {
        return std::nullopt;
    }
    const QTextBlock block = edit_->document()->findBlock(position);
    if (!block.isValid()) {
        return std::nullopt;
    }
    const QString text = block.text();
    const int offset = position - block.position();
    for (const SpellingMark& mark : checker_->marks(text)) {
        // The caret just after a word still points at it.
        if (offset >= mark.start && offset <= mark.start + mark.length &&
            !ignoredHere(block.position() + mark.start, mark.length)) {
            return MarkedWord{block.position() + mark.start, text.mid(mark.start, mark.length),
                              mark.kind};
        }
    }
    return std::nullopt;
}

bool SpellingSupport::markNow() {
    // A slice marks at least one paragraph, so the pass always ends.
    if (inSlice_)
        return sliceBlocks_++ == 0 || slice_.elapsed() < kSliceMs;
    if (!burstOpen_) {
        // A burst lasts until the event loop turns again.
        burstOpen_ = true;
        burstBlocks_ = 0;
        burst_.start();
        QTimer::singleShot(0, this, [this] { burstOpen_ = false; });
    }
    // A short note is marked whole however slow the machine.
    if (++burstBlocks_ <= kMarkAtOnceBlocks || burst_.elapsed() < kMarkAtOnceMs)
        return true;
    // New text waits: what is in view is marked first.
    viewMoved_ = true;
    if (!sliceScheduled_) {
        sliceScheduled_ = true;
        QTimer::singleShot(0, this, &SpellingSupport::markSlice);
    }
    return false;
}

bool SpellingSupport::markingPending() const {
    for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
        if (SpellingHighlighter::waiting(block))
            return true;
    }
    return false;
}

// One slice of the background pass: the paragraphs in view, then onwards
// from where the last slice stopped, for at most kSliceMs.
void SpellingSupport::markSlice() {
    sliceScheduled_ = false;
    // While the user types, the keys have the time; the pass waits for a pause.
    if (lastKey_.isValid() && lastKey_.elapsed() < kTypingPauseMs) {
        sliceScheduled_ = true;
        QTimer::singleShot(kTypingPauseMs - int(lastKey_.elapsed()), this,
                           &SpellingSupport::markSlice);
        return;
    }
    QTextDocument* document = edit_->document();
    inSlice_ = true;
    sliceBlocks_ = 0;
    // Finding the paragraphs in view means laying the note out down to them,
    // which in a large note costs more than a slice: it is done only when the
    // view moved or new text came, and its time is not taken from the slice.
    if (viewMoved_) {
        viewMoved_ = false;
        const QRect view = edit_->viewport()->rect();
        const QTextBlock firstShown = edit_->cursorForPosition(view.topLeft()).block();
        const QTextBlock lastShown = edit_->cursorForPosition(view.bottomRight()).block();
        slice_.start();
        for (QTextBlock block = firstShown; block.isValid(); block = block.next()) {
            if (SpellingHighlighter::waiting(block))
                highlighter_->rehighlightBlock(block);
            if (block == lastShown || slice_.elapsed() >= kSliceMs)
                break;
        }
    }
    slice_.start();
    const int blocks = document->blockCount();
    QTextBlock block = document->findBlockByNumber(std::min(scanFrom_, blocks - 1));
    bool unfinished = false;
    for (int seen = 0; seen < blocks; ++seen) {
        if (!block.isValid())
            block = document->begin();
        if (SpellingHighlighter::waiting(block)) {
            if (slice_.elapsed() >= kSliceMs) {
                unfinished = true;
                break;
            }
            markQuietly(block);
        }
        block = block.next();
    }
    scanFrom_ = block.isValid() ? block.blockNumber() : 0;
    inSlice_ = false;
    // What the quiet marking reached in view is drawn now.
    edit_->viewport()->update();
    if (unfinished) {
        sliceScheduled_ = true;
        QTimer::singleShot(0, this, &SpellingSupport::markSlice);
    } else {
        emit markingFinished();
    }
}

void SpellingSupport::markQuietly(const QTextBlock& block) {
    // Marks are drawn, never laid out: setting them on the paragraph's layout
    // leaves the document unchanged. Going through the highlighter would
    // tell the document a paragraph changed, and it lays a large note out
    // again up to that paragraph, for every paragraph.
    block.layout()->setFormats(markRanges(block));
    QTextBlock marked = block;
    marked.setUserState(SpellingHighlighter::kMarked);
}

std::vector<std::pair<int, int>> SpellingSupport::shownMarks() const {
    std::vector<std::pair<int, int>> shown;
    for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                shown.emplace_back(block.position() + range.start, range.length);
            }
        }
    }
    return shown;
}

bool SpellingSupport::addSpellingActions(QMenu& menu, int position) {
    const std::optional<MarkedWord> marked = markedWordAt(position);
    if (!marked) {
        return false;
    }
    QAction* before = menu.actions().isEmpty() ? nullptr : menu.actions().constFirst();
    auto addAction = [&](QMenu& to, const QString& text, const QString& name, auto onTriggered,
                         QAction* at) {
        auto* action = new QAction(text, &to);
        action->setObjectName(name);
        // The lists are written from here: a failed write is told in the slot.
        connect(action, &QAction::triggered, this, reportingErrors(onTriggered));
        to.insertAction(at, action);
        return action;
    };
    const MarkedWord word = *marked;

    if (word.kind == SpellingMark::Kind::Repeated) {
        addAction(
            menu, tr("Delete Repeated Word"), "spellingDeleteRepeated",
            [this, word] { deleteRepeated(word); }, before);
    } else {
        const QStringList suggestions = checker_->suggestions(word.word);
        for (const QString& suggestion : suggestions) {
            addAction(
                menu, suggestion, "spellingSuggestion",
                [this, word, suggestion] {
                    replaceWord(word, suggestion);
                    if (SpellChecker::canStore(word.word) && SpellChecker::canStore(suggestion)) {
                        checker_->learnReplacement(word.word, suggestion);
                    }
                },
                before);
        }
        if (suggestions.isEmpty()) {
            addAction(
                menu, tr("(no suggestions)"), "spellingNoSuggestions", [] {}, before)
                ->setEnabled(false);
        }
        menu.insertSeparator(before);
    }

    addAction(
        menu, tr("Ignore"), "spellingIgnore",
        [this, word] {
            QTextCursor cursor(edit_->document());
            cursor.setPosition(word.start);
            cursor.setPosition(word.start + static_cast<int>(word.word.size()),
                               QTextCursor::KeepAnchor);
            ignoredHere_.push_back(cursor);
            highlighter_->rehighlightBlock(cursor.block());
        },
        before);

    if (word.kind == SpellingMark::Kind::Misspelt) {
        addAction(
            menu, tr("Ignore All"), "spellingIgnoreAll",
            [this, word] { checker_->ignoreAll(word.word); }, before);
        addAction(
            menu, tr("Add"), "spellingAdd", [this, word] { checker_->addWord(word.word); }, before)
            ->setEnabled(SpellChecker::canStore(word.word));

        const QStringList suggestions = checker_->suggestions(word.word);
        auto* autoCorrectMenu = new QMenu(tr("Auto Correct"), &menu);
        autoCorrectMenu->setObjectName("spellingAutoCorrect");
        auto* changeAllMenu = new QMenu(tr("Change All"), &menu);
        changeAllMenu->setObjectName("spellingChangeAll");
        for (const QString& suggestion : suggestions) {
            addAction(
                *autoCorrectMenu, suggestion, "spellingAutoCorrectTo",
                [this, word, suggestion] {
                    checker_->addAutoCorrection(word.word, suggestion);
                    replaceWord(word, suggestion);
                },
                nullptr)
                ->setEnabled(SpellChecker::canStore(word.word) &&
                             SpellChecker::canStore(suggestion));
            addAction(
                *changeAllMenu, suggestion, "spellingChangeAllTo",
                [this, word, suggestion] {
                    changeAll(word.word, suggestion);
                    if (SpellChecker::canStore(word.word) && SpellChecker::canStore(suggestion)) {
                        checker_->learnReplacement(word.word, suggestion);
                    }
                },
                nullptr);
        }
        autoCorrectMenu->setEnabled(!suggestions.isEmpty());
        changeAllMenu->setEnabled(!suggestions.isEmpty());
        menu.insertMenu(before, autoCorrectMenu);
        menu.insertMenu(before, changeAllMenu);
    }
    if (before) {
        menu.insertSeparator(before);
    }
    return true;
}

void SpellingSupport::useSpellingContextMenu() {
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit_, &QTextEdit::customContextMenuRequested, this, &SpellingSupport::showContextMenu);
}

void SpellingSupport::showContextMenu(const QPoint& position) {
    std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu(position));
    addSpellingActions(*menu, edit_->cursorForPosition(position).position());
    menu->exec(edit_->viewport()->mapToGlobal(position));
}

void SpellingSupport::replaceWord(const MarkedWord& marked, const QString& replacement) {
    QTextCursor cursor(edit_->document());
    cursor.setPosition(marked.start);
    cursor.setPosition(marked.start + static_cast<int>(marked.word.size()),
                       QTextCursor::KeepAnchor);
    if (cursor.selectedText() != marked.word) {
        return;  // the text moved on since the menu was opened
    }
    cursor.insertText(replacement);
}

void SpellingSupport::changeAll(const QString& word, const QString& replacement) {
    QTextDocument* document = edit_->document();
    QTextCursor edit(document);
    edit.beginEditBlock();
    QTextCursor found =
        document->find(word, 0, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    while (!found.isNull()) {
        found.insertText(replacement);
        found = document->find(word, found.position(),
                               QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    }
    edit.endEditBlock();
}

void SpellingSupport::deleteRepeated(const MarkedWord& marked) {
    QTextCursor cursor(edit_->document());
    const int end = marked.start + static_cast<int>(marked.word.size());
    cursor.setPosition(end);
    cursor.setPosition(marked.start, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != marked.word) {
        return;
    }
    // Take the blanks before it too, so "the the cat" becomes "the cat".
    const QString blockText = cursor.block().text();
    int start = marked.start - cursor.block().position();
    while (start > 0 && blockText[start - 1].isSpace()) {
        --start;
    }
    cursor.setPosition(cursor.block().position() + start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void SpellingSupport::remarkWord(const QString& word) {
    // Only paragraphs that hold the word can lose a mark. Re-marking them one
    // by one would lay the document out again for each, so their marks are
    // set directly and the layout is told once about the whole stretch.
    std::vector<QTextBlock> holding;
    for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(word)) {
            holding.push_back(block);
        }
    }
    if (holding.size() == 1) {
        highlighter_->rehighlightBlock(holding.front());
    }
    if (holding.size() < 2) {
        return;
    }
    for (const QTextBlock& block : holding) {
        block.layout()->setFormats(markRanges(block));
    }
    const int from = holding.front().position();
    const int to = holding.back().position() + holding.back().length();
    edit_->document()->markContentsDirty(from, to - from);
}

bool SpellingSupport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress)
        lastKey_.start();
    if (watched == edit_ && event->type() == QEvent::KeyPress && liveCorrection_ && checker_ &&
        !edit_->isReadOnly() && endsWord(*static_cast<QKeyEvent*>(event))) {
        correctWordBeforeCursor();
    }
    return QObject::eventFilter(watched, event);
}

void SpellingSupport::correctWordBeforeCursor() {
    QTextCursor cursor = edit_->textCursor();
    if (cursor.hasSelection()) {
        return;
    }
    const QString text = cursor.block().text();
    const int end = cursor.positionInBlock();
    int start = end;
    while (start > 0 && isWordCharacter(text[start - 1])) {
        --start;
    }
    if (start == end) {
        return;
    }
    int tokenStart = start;
    while (tokenStart > 0 && !text[tokenStart - 1].isSpace()) {
        --tokenStart;
    }
    if (checker_->options.skipInternetAddresses &&
        looksLikeInternetAddress(QStringView(text).sliced(tokenStart, end - tokenStart))) {
        return;
    }
    const QString word = text.mid(start, end - start);
    const std::optional<QString> correction = checker_->autoCorrection(word);
    if (!correction || *correction == word) {
        return;
    }
    QTextCursor replace(cursor.block());
    replace.setPosition(cursor.block().position() + start);
    replace.setPosition(cursor.block().position() + end, QTextCursor::KeepAnchor);
    replace.insertText(*correction);
}

}  // namespace vantor::richtext
