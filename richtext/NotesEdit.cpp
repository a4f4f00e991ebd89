/*
 * A rich-text notes control that finds links in its text, both anchored runs and addresses matched
 * in the plain text. It underlines them itself while drawing and emits linkActivated when the left
 * button is pressed and released on the same link. It also holds typing and pasting to a character
 * limit and keeps typed text from extending a link. It shows the selection length or a footnote as
 * a hint, can rewrite a selection as bold 12-point Times New Roman in a chosen colour, and lets
 * Ctrl+Tab leave the control. The link behaviour runs only while setLinkReporting is on.
 */
#include "richtext/NotesEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <memory>

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Rtf.h"
#include "richtext/rtf/RtfFormats.h"
#include "store/TemporaryFile.h"
#include "store/Text.h"

namespace vantor::richtext {

// The colours offered for removing formatting, by name and 0xRRGGBB value.
const std::array<FormatColour, 8> kRemoveFormatColours{{
    {"Black", 0x000000},
    {"Red", 0xFF0000},
    {"Blue", 0x0000FF},
    {"Purple", 0x800080},
    {"Teal", 0x008080},
    {"Green", 0x008000},
    {"Yellow", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

namespace {

constexpr QRgb kLinkTextColour = 0x008080;  // teal

QTextCharFormat boldTimes12(QColor colour) {
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Times New Roman")});
    format.setFontPointSize(12);
    format.setFontWeight(QFont::Bold);
    format.setForeground(colour);
    return format;
}

// What the control recognises as an address while the text is typed, as the
// rich-edit control's automatic detection does: a scheme or "www." up to the
// next blank. Punctuation that ends a sentence is not part of it.
const QRegularExpression& addressPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.])(?:(?:https?|ftp|file|mailto|news):|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype withoutTrailingPunctuation(const QString& text, qsizetype start, qsizetype length) {
    static const QString trailing = QStringLiteral(".,;:!?)'");
    while (length > 0 && trailing.contains(text.at(start + length - 1))) {
        --length;
    }
    return length;
}

}  // namespace

NotesEdit::NotesEdit(QWidget* parent) : QTextEdit(parent) {
    // Tracking lets mouseMoveEvent see moves with no button held, for the hand cursor and hover
    // hints.
    viewport()->setMouseTracking(true);
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        // Both tips show the selection's length, and are empty when nothing is selected.
        const QString hint = selectionLengthHint();
        setToolTip(hint);
        setStatusTip(hint);
    });
}

void NotesEdit::setTextLimit(int characters) {
    textLimit_ = characters;
}

int NotesEdit::roomLeft() const {
    const QTextCursor cursor = textCursor();
    // characterCount includes the closing paragraph separator, which no one typed.
    const qint64 used = document()->characterCount() - 1;
    const qint64 replaced = cursor.selectionEnd() - cursor.selectionStart();
    // Selected characters are replaced by what is typed, so they count as room. For example, a
    // limit of 100 with 98 used and 5 selected gives 7. The clamp turns a text already over the
    // limit into 0.
    const qint64 room = qint64(textLimit_) - used + replaced;
    return int(std::clamp<qint64>(room, 0, kMaxTextLimit));
}

QTextCharFormat NotesEdit::notesTypingAttributes() {
    return boldTimes12(Qt::black);
}

void NotesEdit::setTypingAttributes(const QTextCharFormat& format) {
    // With a selection, setCurrentCharFormat would reformat the selected text. Here only the
    // format for the next typed text is meant to change.
    if (textCursor().hasSelection()) {
        return;
    }
    setCurrentCharFormat(format);
}

bool NotesEdit::loadNotesFile(const QString& path) {
    // The old text goes first, so a file that fails to load leaves none of it behind.
    clear();
    return runReportingErrors([&] {
        loadRtfFile(path, *document());
        // Loading does not count as an edit.
        document()->setModified(false);
    });
}

QTextCharFormat NotesEdit::currentAttributes() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        return currentCharFormat();
    }
    QTextCursor first(document());
    // A cursor's format is that of the character before it, so start + 1 gives the first selected
    // character's format, not the one before the selection.
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void NotesEdit::applyToCurrentAttributes(const QTextCharFormat& format) {
    mergeCurrentCharFormat(format);
}

void NotesEdit::removeFormat(QColor colour) {
    QTextCursor cursor = textCursor();
    const QString bare = cursor.selection().toPlainText();
    if (cursor.hasSelection()) {
        // The selection goes to the clipboard as it stands; the reformatted text replaces it there
        // below.
        copy();
    }

    // The bare characters make the trip through a plain-text file, which is
    // what strips every attribute; UTF-8 so that no character is lost on the way.
    const std::filesystem::path scratch = platform::scratchFolder() / "remove_formatting.doc";
    const QStringList lines = bare.split(u'\n');
    // Line ends are written as CR LF in the scratch file.
    const QByteArray bytes = lines.join(QStringLiteral("\r\n")).toUtf8();
    store::replaceWholeFile(
        scratch, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));

    QTextDocument plain;
    loadRtfFile(QString::fromStdString(scratch.string()), plain);
    QTextCursor all(&plain);
    all.select(QTextCursor::Document);
    // Every character gets the same format: bold 12-point Times New Roman in `colour`.
    all.setCharFormat(boldTimes12(colour));
    const QTextDocumentFragment result(all);

    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(result.toHtml());
    mime->setText(result.toPlainText());
    // The clipboard gets the reformatted text as both HTML and plain text. setMimeData takes
    // ownership, hence release.
    QApplication::clipboard()->setMimeData(mime.release());

    // One edit block, so a single undo brings back the original selection.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertFragment(result);
    cursor.endEditBlock();
    setTextCursor(cursor);
    setFocus();
}

bool NotesEdit::findForward(const QString& text, bool matchCase, bool wholeWord) {
    const QTextCursor cursor = textCursor();
    // Repeated searches move on from the last match. With no selection, the search starts at the
    // top of the text, not at the caret.
    const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    QTextDocument::FindFlags flags;
    if (matchCase) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    if (wholeWord) {
        flags |= QTextDocument::FindWholeWords;
    }
    const QTextCursor found = document()->find(text, from, flags);
    // Without a match, the caret and selection stay as they were.
    if (found.isNull()) {
        return false;
    }
    setFocus();
    setTextCursor(found);
    ensureCursorVisible();
    return true;
}

void NotesEdit::insertLinkText(const QString& text) {
    const QTextCharFormat plainFormat = boldTimes12(QColor(kLinkTextColour));
    QTextCharFormat linkFormat = plainFormat;
    linkFormat.setAnchor(true);
    // The href is the text itself, so a click reports the same string.
    linkFormat.setAnchorHref(text);

    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text, linkFormat);
    cursor.endEditBlock();
    // The cursor drops back to the same look without the link, so text typed after it is not part
    // of the link.
    cursor.setCharFormat(plainFormat);
    setTextCursor(cursor);
}

void NotesEdit::setLinkReporting(bool on) {
    linkReporting_ = on;
    // A press remembered before the switch cannot complete a click after it.
    pressedLink_ = {};
    if (!on) {
        // Removes a hand cursor left over from hovering.
        viewport()->unsetCursor();
    }
}

LinkSpan NotesEdit::linkAt(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) {
        return {};
    }
    for (const LinkSpan& link : linksIn(block)) {
        if (position >= link.start && position < link.start + link.length) {
            return link;
        }
    }
    return {};
}

std::vector<LinkSpan> NotesEdit::linksIn(const QTextBlock& block) {
    std::vector<LinkSpan> links;

    // Text with the link effect is one link as far as the same effect runs.
    QString runHref;
    bool inRun = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isAnchor()) {
            // A fragment without the link effect ends the run, so two anchored runs with the same
            // href but plain text between them stay two links.
            inRun = false;
            continue;
        }
        if (inRun && format.anchorHref() == runHref) {
            links.back().length += fragment.length();
            links.back().text += fragment.text();
            continue;
        }
        links.push_back(LinkSpan{fragment.position(), fragment.length(), fragment.text()});
        runHref = format.anchorHref();
        inRun = true;
    }
    const auto insideLinkEffect = [&links, anchored = links.size()](int position) {
        for (size_t i = 0; i < anchored; ++i) {
            if (position >= links[i].start && position < links[i].start + links[i].length) {
                return true;
            }
        }
        return false;
    };

    const QString text = block.text();
    auto matches = addressPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        const qsizetype length = withoutTrailingPunctuation(text, start, match.capturedLength());
        const int position = block.position() + int(start);
        if (length > 0 && !insideLinkEffect(position)) {
            links.push_back(LinkSpan{position, int(length), text.mid(start, length)});
        }
    }
    return links;
}

LinkSpan NotesEdit::linkAtPoint(const QPoint& viewportPoint) const {
    const QPointF inContents =
        viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Layout positions are in document coordinates, hence the scroll values added above. ExactHit
    // gives -1 off the text, so margins and the space past a line's end hold no link.
    const int position = document()->documentLayout()->hitTest(inContents, Qt::ExactHit);
    if (position < 0) {
        return {};
    }
    return linkAt(position);
}

QString NotesEdit::footnoteAtPoint(const QPoint& viewportPoint) const {
    const QPointF inContents =
        viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(inContents, Qt::ExactHit);
    if (position < 0) {
        return {};
    }
    QTextCursor cursor(document());
    cursor.setPosition(position);
    // Selecting the character after the hit makes charFormat that character's format rather than
    // the one before it.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    // A character without the footnote property gives an empty string, which showHoverHint treats
    // as no hint.
    return cursor.charFormat().property(rtf::kFootnoteText).toString();
}

QString NotesEdit::selectionLengthHint() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        return {};
    }
    return QString::number(cursor.selectionEnd() - cursor.selectionStart());
}

void NotesEdit::addMenuExtender(MenuExtender extender) {
    menuExtenders_.push_back(std::move(extender));
}

QMenu* NotesEdit::createPopupMenu(const QPoint& viewportPoint) {
    const QPoint inContents =
        viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // createStandardContextMenu takes document coordinates, while the extenders get the viewport
    // point as given.
    QMenu* menu = createStandardContextMenu(inContents);
    for (const MenuExtender& extend : menuExtenders_) {
        extend(*menu, viewportPoint);
    }
    return menu;
}

void NotesEdit::mousePressEvent(QMouseEvent* event) {
    // Any press clears the remembered link; only a left press over a link sets it again.
    pressedLink_ = {};
    if (linkReporting_ && event->button() == Qt::LeftButton) {
        pressedLink_ = linkAtPoint(event->position().toPoint());
    }
    QTextEdit::mousePressEvent(event);
}

void NotesEdit::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    if (linkReporting_) {
        const bool overLink = linkAtPoint(event->position().toPoint()).isValid();
        viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    showHoverHint(event->position().toPoint());
}

void NotesEdit::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const LinkSpan pressed = pressedLink_;
    pressedLink_ = {};
    if (!linkReporting_ || !pressed.isValid()) {
        return;
    }
    // The click counts only when released over the same link it was pressed on. Dragging off a
    // link, for example to select text, reports nothing.
    if (linkAtPoint(event->position().toPoint()) == pressed) {
        emit linkActivated(pressed.text, event->globalPosition().toPoint());
    }
}

// Links are underlined in the link colour as they are drawn, never in the
// text's own formatting, so detection leaves the notes file untouched.
void NotesEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!linkReporting_) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Link), 1));
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qreal bottom = scroll.y() + viewport()->height();
    QAbstractTextDocumentLayout* documentLayout = document()->documentLayout();
    // Starts at the block under the viewport's top-left corner and stops at the first block whose
    // top lies below the viewport, so only visible blocks are scanned.
    for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        const QRectF box = documentLayout->blockBoundingRect(block);
        if (box.top() > bottom) {
            break;
        }
        const QTextLayout* lines = block.layout();
        for (const LinkSpan& link : linksIn(block)) {
            const int from = link.start - block.position();
            const int to = from + link.length;
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                // A link wrapped over several lines gets one stroke per line, each cut to the part
                // of the link on that line.
                const int left = std::max(from, line.textStart());
                const int right = std::min(to, line.textStart() + line.textLength());
                if (left >= right) {
                    continue;
                }
                // The stroke sits one and a half pixels below the baseline, in block coordinates;
                // origin then moves it into the viewport.
                const qreal y = line.y() + line.ascent() + 1.5;
                const QPointF origin = box.topLeft() - scroll;
                painter.drawLine(origin + QPointF(line.cursorToX(left), y),
                                 origin + QPointF(line.cursorToX(right), y));
            }
        }
    }
}

void NotesEdit::showHoverHint(const QPoint& viewportPoint) {
    QString hint = selectionLengthHint();
    // The selection length wins; a footnote shows only when nothing is selected.
    if (hint.isEmpty()) {
        hint = footnoteAtPoint(viewportPoint);
    }
    if (hint.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(QCursor::pos(), hint, this);
    }
}

// Text typed or pasted at the end of a link, or into a control emptied while
// the caret sat in one, would otherwise take on the link effect and make the
// link longer; only text put inside a link becomes part of it.
void NotesEdit::keepLinksFromGrowing() {
    const QTextCursor cursor = textCursor();
    const QTextCharFormat format = cursor.charFormat();
    if (cursor.hasSelection() || !format.isAnchor()) {
        return;
    }
    // For example, take a link "abc" at the block's start. With the caret at 1, "b" follows in the
    // same link, so typing stays in the link. With the caret at 3, after "c", the typed text
    // becomes plain.
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    bool insideLink = false;
    // At a block's start or end the caret never counts as inside a link, so the link effect is
    // dropped there too.
    if (position > block.position() && position < block.position() + block.length() - 1) {
        QTextCursor next(document());
        // A cursor one further on carries the format of the character right after the caret.
        next.setPosition(position + 1);
        insideLink =
            next.charFormat().isAnchor() && next.charFormat().anchorHref() == format.anchorHref();
    }
    if (!insideLink) {
        QTextCharFormat plain = format;
        plain.setAnchor(false);
        plain.clearProperty(QTextFormat::AnchorHref);
        plain.clearProperty(QTextFormat::AnchorName);
        setCurrentCharFormat(plain);
    }
}

QString NotesEdit::leavingHint() {
    return tr("Tab types a tab in the notes; Ctrl+Tab moves to the next control, "
              "Ctrl+Shift+Tab to the previous one");
}

void NotesEdit::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    // Read-only controls, and ones where Tab already moves the focus, get no hint.
    if (isReadOnly() || tabChangesFocus()) {
        return;
    }
    setAccessibleDescription(leavingHint());
    if (QStatusBar* bar = window()->findChild<QStatusBar*>()) {
        // The hint shows for 6000 ms on the first status bar found among the window's children.
        bar->showMessage(leavingHint(), 6000);
    }
}

void NotesEdit::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab leads out of the notes, where Tab itself is typed.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        modifiers.testFlag(Qt::ControlModifier)) {
        const bool forward = event->key() == Qt::Key_Tab && !modifiers.testFlag(Qt::ShiftModifier);
        // QWidget's version is called directly, past QTextEdit's own focusNextPrevChild.
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Printable characters, Return and Tab count as inserting text; DEL and other control
    // characters do not.
    const bool insertsCharacter =
        !typed.isEmpty() && (typed.at(0) >= u' ' || typed.at(0) == u'\r' || typed.at(0) == u'\t') &&
        typed.at(0) != QChar(0x7F);
    // A keystroke that would pass the limit is swallowed. Read-only controls pass every key on.
    if (insertsCharacter && !isReadOnly() && roomLeft() < typed.size()) {
        event->accept();
        return;
    }
    if (insertsCharacter) {
        // Only inserting keys touch the link format, so moving the caret or deleting leaves it as
        // it is.
        keepLinksFromGrowing();
    }
    QTextEdit::keyPressEvent(event);
}

void NotesEdit::insertFromMimeData(const QMimeData* source) {
    keepLinksFromGrowing();
    const int room = roomLeft();
    // When the text fits, the normal paste runs and keeps its formatting. Otherwise only the first
    // `room` characters go in as plain text; for example, with room 5, pasting "abcdefgh" inserts
    // "abcde".
    if (source->text().size() <= room) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    textCursor().insertText(source->text().left(room));
    ensureCursorVisible();
}

void NotesEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createPopupMenu(event->pos()));
    // The menu is deleted when exec returns.
    menu->exec(event->globalPos());
}

}  // namespace vantor::richtext
