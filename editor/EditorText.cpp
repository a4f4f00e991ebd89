/*
 * Maps document positions to the display lines that the text control wraps paragraphs into, and
 * holds the editor's decisions that need no window: reading-tick steps, word counts, Goto Line
 * choices, and reading and stamping the handed-off case record. DisplayLineIndex caches the first
 * display line of each paragraph. extendTo grows that cache lazily up to the paragraph asked
 * about, and invalidateFrom trims it after an edit, so count, line and lineOf only pay for
 * paragraphs not yet counted. The one-off functions build a fresh index on every call. stampRecord
 * reads the record at the handed-off number, checks its title, and rewrites only its modified
 * stamp.
 */
#include "editor/EditorText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "platform/Errors.h"
#include "store/CaseRegister.h"
#include "store/WorkingFiles.h"

namespace vantor::editor {

namespace {

// A block's display lines; a block not laid out yet counts as one.
int linesOf(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    const int lines = layout != nullptr ? layout->lineCount() : 0;
    return lines > 0 ? lines : 1;
}

void ensureLaidOut(const QTextDocument& document) {
    // The document's layout finishes its work when asked for the full size.
    if (auto* layout = document.documentLayout()) {
        layout->documentSize();
    }
}

}  // namespace

// Entries 0 to blockNumber stay valid, because each is the first line of a paragraph at or before
// the changed one. For example, invalidateFrom(3) keeps four entries, and the next extendTo
// recounts from paragraph 3's lines on. A number of 0 or below empties the cache, and a cache that
// is already short enough is left as it is.
void DisplayLineIndex::invalidateFrom(int blockNumber) {
    // A paragraph's first line depends only on the paragraphs before it.
    const auto keep = static_cast<std::size_t>(std::max(blockNumber, 0) + 1);
    if (blockNumber <= 0) {
        firstLines_.clear();
    } else if (firstLines_.size() > keep) {
        firstLines_.resize(keep);
    }
}

void DisplayLineIndex::extendTo(int blockNumber) {
    // Without a full layout, blocks not yet laid out would each count as one line through linesOf,
    // and the cached sums built from them would stay wrong.
    ensureLaidOut(*document_);
    if (firstLines_.empty()) {
        firstLines_.push_back(0);
    }
    int known = static_cast<int>(firstLines_.size()) - 1;
    if (known >= blockNumber) {
        return;
    }
    // Each step adds paragraph known's line count to its first line to get paragraph known+1's
    // first line. For example, with {0} and paragraph 0 wrapped into three lines, extendTo(1)
    // appends 3. The loop also stops at the document's end, so a number past the last paragraph
    // leaves the cache ending at the last one.
    for (QTextBlock block = document_->findBlockByNumber(known);
         block.isValid() && known < blockNumber; block = block.next(), ++known) {
        firstLines_.push_back(firstLines_.back() + linesOf(block));
    }
}

int DisplayLineIndex::count() {
    const QTextBlock last = document_->lastBlock();
    extendTo(last.blockNumber());
    // The last paragraph's first line plus its own lines. An empty document still has one block
    // that counts as one line, so the result is at least 1.
    return firstLines_[static_cast<std::size_t>(last.blockNumber())] + linesOf(last);
}

std::optional<DisplayLine> DisplayLineIndex::line(int line) {
    if (line < 0 || line >= count()) {
        return std::nullopt;
    }
    const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), line);
    const int blockNumber = static_cast<int>(after - firstLines_.begin()) - 1;
    const QTextBlock block = document_->findBlockByNumber(blockNumber);
    const QTextLayout* layout = block.layout();
    // Without a layout, the whole paragraph less its paragraph end is one line.
    if (layout == nullptr || layout->lineCount() == 0) {
        return DisplayLine{block.position(), block.length() - 1};
    }
    const QTextLine shown =
        layout->lineAt(line - firstLines_[static_cast<std::size_t>(blockNumber)]);
    int length = shown.textLength();
    // A wrapped line's trailing paragraph end is not part of it.
    if (shown.textStart() + length > block.length() - 1) {
        length = block.length() - 1 - shown.textStart();
    }
    return DisplayLine{block.position() + shown.textStart(), length};
}

int DisplayLineIndex::lineOf(int position) {
    const QTextBlock block = document_->findBlock(position);
    // A position past the document's end maps to the last line.
    if (!block.isValid()) {
        return count() - 1;
    }
    extendTo(block.blockNumber());
    int line = firstLines_[static_cast<std::size_t>(block.blockNumber())];
    const QTextLayout* layout = block.layout();
    if (layout != nullptr && layout->lineCount() > 0) {
        // The wrapped line inside the paragraph is added. If the position lies in no line, the
        // paragraph's first line is returned.
        const QTextLine shown = layout->lineForTextPosition(position - block.position());
        if (shown.isValid()) {
            line += shown.lineNumber();
        }
    }
    return line;
}

// Reads only the paragraph holding position and never touches the cache, which is why it can be
// const. An invalid position gives 0, and a paragraph without layout gives its own start.
int DisplayLineIndex::lineStartOf(int position) const {
    const QTextBlock block = document_->findBlock(position);
    if (!block.isValid()) {
        return 0;
    }
    const QTextLayout* layout = block.layout();
    if (layout != nullptr && layout->lineCount() > 0) {
        const QTextLine shown = layout->lineForTextPosition(position - block.position());
        if (shown.isValid()) {
            return block.position() + shown.textStart();
        }
    }
    return block.position();
}

// Each one-off call starts with an empty cache and counts from paragraph 0. Only a kept
// DisplayLineIndex reuses its counts between calls.
int displayLineCount(const QTextDocument& document) {
    return DisplayLineIndex(document).count();
}

std::optional<DisplayLine> displayLine(const QTextDocument& document, int line) {
    return DisplayLineIndex(document).line(line);
}

int displayLineOf(const QTextDocument& document, int position) {
    return DisplayLineIndex(document).lineOf(position);
}

// Soft line breaks (QChar::LineSeparator) are shown as blanks. When the line's last character is
// one, every trailing blank is dropped, including blanks typed just before the break.
QString displayLineText(const QTextDocument& document, const DisplayLine& line) {
    QString text;
    text.reserve(line.length);
    for (int i = 0; i < line.length; ++i) {
        const QChar c = document.characterAt(line.start + i);
        text += c == QChar::LineSeparator ? QChar(' ') : c;
    }
    // A soft line break ends a display line too.
    while (text.endsWith(QChar(' ')) &&
           document.characterAt(line.start + line.length - 1) == QChar::LineSeparator) {
        text.chop(1);
    }
    return text;
}

QString lineColumnText(int line, int column) {
    return QStringLiteral("Line: %1   Col: %2").arg(line, 3).arg(column, 3);
}

ReadingStep readingStep(const QString& line) {
    ReadingStep step;
    if (line.isEmpty()) {
        step.scrollsAfter = 1;
        return step;
    }
    const QString prefix = line.size() > 4 ? line.left(5) : QString();
    const bool fileLink = prefix == QLatin1String("file:");
    step.speak = !line.startsWith(QChar('_')) && !fileLink && prefix != QLatin1String("*****");
    step.scrollsAfter = (step.speak ? 1 : 0) + (fileLink ? 1 : 0);
    return step;
}

WordCounts countWords(const QString& plainText, int displayLines) {
    WordCounts counts;
    counts.lines = displayLines;
    bool inWord = false;
    bool paragraphHasText = false;
    for (const QChar c : plainText) {
        // \n, \r and the paragraph separator end a paragraph and are not counted as characters. A
        // "\r\n" pair adds at most one paragraph, since the second end finds paragraphHasText
        // already false.
        const bool paragraphEnd =
            c == QChar('\n') || c == QChar::ParagraphSeparator || c == QChar('\r');
        if (paragraphEnd) {
            counts.paragraphs += paragraphHasText ? 1 : 0;
            paragraphHasText = false;
            inWord = false;
            continue;
        }
        ++counts.characters;
        // Blanks count as characters but end a word, so a word is counted at each non-blank after
        // a blank, a paragraph end or the start. For example, "a b\n\n c" gives 3 words, 5
        // characters, 3 without blanks and 2 paragraphs; the empty paragraph counts as none.
        if (c.isSpace()) {
            inWord = false;
            continue;
        }
        ++counts.charactersWithoutBlanks;
        paragraphHasText = true;
        if (!inWord) {
            ++counts.words;
            inWord = true;
        }
    }
    // The last paragraph has no end character, so it is counted here.
    counts.paragraphs += paragraphHasText ? 1 : 0;
    return counts;
}

QString wordCountText(const WordCounts& counts, bool ofSelection) {
    return QStringLiteral("%1\n\nWords: %2\nCharacters (with blanks): %3\n"
                          "Characters (without blanks): %4\nParagraphs: %5\nLines: %6")
        .arg(ofSelection ? QStringLiteral("Selected text") : QStringLiteral("Whole note"))
        .arg(counts.words)
        .arg(counts.characters)
        .arg(counts.charactersWithoutBlanks)
        .arg(counts.paragraphs)
        .arg(counts.lines);
}

GotoLineChoice gotoLineChoice(const QString& typed, int lineCount) {
    if (typed.isEmpty()) {
        return {GotoLineChoice::Kind::NoNumber, 0};
    }
    const std::optional<int> number = store::parseWholeNumber(typed.toStdString());
    if (!number) {
        // The thrown error carries the typed text.
        throw ConversionError(typed.toStdString(), {});
    }
    const int target = *number - 1;
    if (target == lineCount) {
        return {GotoLineChoice::Kind::Stay, 0};
    }
    return {GotoLineChoice::Kind::SelectLine, std::min(target, lineCount)};
}

std::optional<EditorHandOff> takeEditorHandOff(const std::filesystem::path& folder) {
    std::optional<std::vector<std::string>> lines =
        store::takeHandOff(folder, store::kEditorHandOff);
    if (!lines) {
        return std::nullopt;
    }
    // Missing lines become empty strings; lines past the fourth are kept but not used.
    lines->resize(std::max<std::size_t>(lines->size(), 4));
    return EditorHandOff{(*lines)[0], (*lines)[1], (*lines)[2], (*lines)[3]};
}

StampResult stampRecord(const std::filesystem::path& folder, const EditorHandOff& handOff,
                        std::string_view stampName, const platform::LocalDateTime& now,
                        store::CaseRecord* written) {
    const store::CaseRegister reg(folder);
    const std::optional<int> number = store::parseWholeNumber(handOff.recordNumberText);
    // A number that does not parse or is negative throws, naming the hand-off's path under folder.
    if (!number || *number < 0) {
        throw ConversionError(handOff.recordNumberText,
                              folder / std::string(store::kEditorHandOff));
    }
    store::CaseRecord record = reg.readOne(static_cast<std::size_t>(*number));
    // The register may have changed since the main program handed the record
    // over: stamping whatever stands there now would mark another record.
    const std::size_t titleCapacity = store::caseField(store::CaseField::title).capacity;
    // Only the first capacity characters of the handed-off title are compared, so a longer
    // handed-off title matches a record holding its cut form.
    if (record.title != std::string_view(handOff.title).substr(0, titleCapacity)) {
        return StampResult::RecordChanged;
    }
    // Only the three modified fields change; the rest of the record as read is written back at the
    // same index.
    const store::Stamp stamp = store::makeStamp(stampName, now);
    record.modified_by = stamp.by;
    record.modified_date = stamp.date;
    record.modified_at = stamp.at;
    reg.rewrite(static_cast<std::size_t>(*number), record);
    // written receives a copy only when the record was stamped; on RecordChanged it is left
    // untouched.
    if (written != nullptr) {
        *written = record;
    }
    return StampResult::Stamped;
}

}  // namespace vantor::editor
