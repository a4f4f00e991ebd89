// The notes control: link text, link detection and clicks, find, Remove
// Format, text limit, attributes, the selection hint and the pop-up menu.

#include <sys/stat.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include "platform/Errors.h"
#include "richtext/NotesEdit.h"
#include "richtext/Rtf.h"
#include "testsupport/ScriptedPrompts.h"

using namespace vantor::richtext;

namespace {

// The middle of the character at `position`, in viewport coordinates.
QPoint pointOn(const NotesEdit& edit, int position) {
    // Averaging the caret rectangles before and after the character lands between its two edges:
    // carets at x 40 and 48 give x 44. The y comes from the first caret, so the point sits on the
    // character's own line.
    QTextCursor at(edit.document());
    at.setPosition(position);
    QTextCursor next(edit.document());
    next.setPosition(position + 1);
    const QRect left = edit.cursorRect(at);
    const QRect right = edit.cursorRect(next);
    return QPoint((left.x() + right.x()) / 2, left.center().y());
}

// QTextCursor::charFormat reports the format of the character before the cursor, so the cursor
// goes one past `position` to read that character. For example, position 4 reads the fifth
// character.
QTextCharFormat formatAt(const NotesEdit& edit, int position) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The anchor stays at `from` and the cursor moves to `to`, so a `from` larger than `to` gives a
// backward selection. The cursor must be handed back to the edit for the selection to take effect.
void select(NotesEdit& edit, int from, int to) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// Checks each character in the half-open range from..to-1, so an empty range checks nothing.
// QColor::rgb() returns the alpha as opaque, so the colour given as 0x008080 is compared as
// 0xFF008080.
void verifyBoldTimes12(const NotesEdit& edit, int from, int to, QRgb colour) {
    for (int i = from; i < to; ++i) {
        const QTextCharFormat format = formatAt(edit, i);
        QCOMPARE(format.fontFamilies().toStringList(), QStringList{"Times New Roman"});
        QCOMPARE(format.fontPointSize(), 12.0);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QCOMPARE(format.foreground().color().rgb(), colour | 0xFF000000);
    }
}

// Where a mouse step in click() happens; Nowhere makes click() skip the press or the release. The
// values travel through the data table as int.
enum Spot { Nowhere, OnLink, OnOtherLine };

}  // namespace

// Each test slot, and each data row, gets a fresh window and edit from init(). Only the runtime
// folder lives for the whole run.
class NotesEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void insertLinkText_tealBoldLinkWithCaretAfter();
    void typingAtALinksEnd_doesNotLengthenIt();
    void linkAt_data();
    void linkAt();
    void linkEffectText_isOneLinkOfItsCharacters();
    void insertedLink_isALinkAgainAfterSavingAndLoading();

    void click_data();
    void click();
    void linksSurviveTheControlBeingRebuilt();

    void findForward_data();
    void findForward();

    void removeFormat_leavesOneRunAndKeepsLineBreaks();
    void removeFormat_nothingSelected_changesNothing();
    void removeFormat_scratchFileUnwritable_notesUnchanged();

    void loadNotesFile_showsTheNotes();
    void loadNotesFile_tooLargeOrNotAFile_refusedWithAMessage();
    void textLimit_cutsTypingAndPasting();
    void typingAndCurrentAttributes();
    void selectionLengthHint();
    void footnoteMark_hoverShowsTheFootnote();
    void popupMenu_extendersRunInOrder();

private:
    // Set as XDG_RUNTIME_DIR for the whole run; the remove-format tests find their scratch file
    // under vantorwick/ inside it.
    QTemporaryDir runtimeFolder_;
    // Owns the edit as its child, so replacing this window in init() also deletes the previous
    // edit; edit_ is a non-owning pointer.
    std::unique_ptr<QWidget> window_;
    NotesEdit* edit_ = nullptr;
};

// Runs once before any test, so every later scratch-file write lands in the temporary folder
// rather than the real runtime folder.
void NotesEditTest::initTestCase() {
    QVERIFY(runtimeFolder_.isValid());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder_.path().toLocal8Bit());
}

// Waiting for exposure gives the edit real geometry; without it, cursorRect and the simulated
// mouse positions would not match what is drawn.
void NotesEditTest::init() {
    window_ = std::make_unique<QWidget>();
    window_->resize(600, 300);
    edit_ = new NotesEdit(window_.get());
    edit_->resize(600, 300);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// In "See old now" the link replaces "old", so it starts at 4 and the caret should end at 4 + 21 =
// 25. Position 10 is inside the link.
void NotesEditTest::insertLinkText_tealBoldLinkWithCaretAfter() {
    const QString link = "file:///R:/Case/a.pdf";
    edit_->setPlainText("See old now");
    select(*edit_, 4, 7);  // "old" is replaced

    edit_->insertLinkText(link);

    QCOMPARE(edit_->toPlainText(), "See " + link + " now");
    verifyBoldTimes12(*edit_, 4, 4 + link.size(), 0x008080);
    QVERIFY(formatAt(*edit_, 4).isAnchor());
    QCOMPARE(edit_->textCursor().position(), 4 + link.size());
    QVERIFY(!edit_->textCursor().hasSelection());
    QCOMPARE(edit_->linkAt(10).text, link);

    // The x is typed at 25, so formatAt(25) reads the new character itself.
    QTest::keyClicks(edit_, "x");  // typing on does not lengthen the link
    QVERIFY(!formatAt(*edit_, 4 + link.size()).isAnchor());
    QCOMPARE(edit_->linkAt(10).text, link);
}

// The document reads "a link", with the link at 2..5. End puts the caret at 6, and the typed "s"
// must stay outside the anchor.
void NotesEditTest::typingAtALinksEnd_doesNotLengthenIt() {
    edit_->setHtml(R"(<p>a <a href="http://x.org">link</a></p>)");
    QTest::keyClick(edit_, Qt::Key_End);
    QTest::keyClicks(edit_, "s");
    QCOMPARE(edit_->linkAt(3).text, "link");

    QTextCursor inside = edit_->textCursor();  // text put inside a link joins it
    inside.setPosition(4);
    edit_->setTextCursor(inside);
    QTest::keyClicks(edit_, "I");
    QCOMPARE(edit_->linkAt(3).text, "liInk");

    // Clearing must not leave the old anchor in the typing format, or "fresh" would become a link.
    edit_->clear();  // emptied while the caret sat in the link
    QTest::keyClicks(edit_, "fresh");
    QVERIFY(!edit_->linkAt(0).isValid());
}

// Each row gives a line of text, a piece of it whose first character is the one asked about, and
// the link expected there, with empty meaning none.
void NotesEditTest::linkAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("at");  // the text from the character asked about
    QTest::addColumn<QString>("link");

    QTest::newRow("web address") << "Visit https://example.org/a. Then"
                                 << "example"
                                 << "https://example.org/a";
    QTest::newRow("sentence stop is not part") << "Visit https://example.org/a. Then"
                                               << ". Then"
                                               << "";
    QTest::newRow("plain word") << "Visit https://example.org/a"
                                << "Visit"
                                << "";
    QTest::newRow("file link with anchor") << "see file:///R:/Case%20Files/a.pdf#page=2 here"
                                           << "Files"
                                           << "file:///R:/Case%20Files/a.pdf#page=2";
    QTest::newRow("www") << "at www.example.org, later"
                         << "www"
                         << "www.example.org";
    QTest::newRow("scheme inside a word") << "xhttp://example.org"
                                          << "example"
                                          << "";
    QTest::newRow("blank ends it") << "file:///C:/My Documents"
                                   << "Documents"
                                   << "";
}

void NotesEditTest::linkAt() {
    QFETCH(QString, text);
    QFETCH(QString, at);
    QFETCH(QString, link);
    edit_->setPlainText("first line\n" + text);
    // "first line" plus its paragraph break takes 11 positions. For example, "example" is at index
    // 14 of the text, which is document position 25.
    const int position = 11 + int(text.indexOf(at));

    QCOMPARE(edit_->linkAt(position).text, link);
}

// "Read " fills positions 0..4 and "the full letter" fills 5..19, despite its bold middle run.
// Position 4 is the space before the link and 21 is in "soon", so both must report no link.
void NotesEditTest::linkEffectText_isOneLinkOfItsCharacters() {
    edit_->setHtml(R"(<p>Read <a href="https://example.org">the <b>full</b> letter</a> soon</p>)");

    const LinkSpan link = edit_->linkAt(10);
    QCOMPARE(link.text, "the full letter");
    QCOMPARE(link.start, 5);
    QVERIFY(!edit_->linkAt(4).isValid());
    QVERIFY(!edit_->linkAt(21).isValid());
}

// "Letter: " is 8 characters, so the link starts at 8 and position 12 is inside it. The round trip
// goes through RTF bytes into a separate, unshown edit.
void NotesEditTest::insertedLink_isALinkAgainAfterSavingAndLoading() {
    const QString link = "file:///R:/Case%20Files/a.pdf#page=2";
    edit_->setPlainText("Letter: ");
    edit_->moveCursor(QTextCursor::End);
    edit_->insertLinkText(link);
    const QByteArray saved = writeRtf(*edit_->document());

    NotesEdit loaded;
    readRtf(saved, *loaded.document());

    QCOMPARE(loaded.linkAt(12).text, link);
    QVERIFY(formatAt(loaded, 12).isAnchor());
    verifyBoldTimes12(loaded, 8, 8 + link.size(), 0x008080);
}

// The press and release spots are Spot values, the button is a Qt::MouseButton stored as int, and
// "reporting" switches setLinkReporting. "reports" is the number of linkActivated signals
// expected.
void NotesEditTest::click_data() {
    QTest::addColumn<int>("pressAt");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("reporting");
    QTest::addColumn<int>("reports");

    QTest::newRow("press and release on link")
        << int(OnLink) << int(OnLink) << int(Qt::LeftButton) << true << 1;
    QTest::newRow("released elsewhere")
        << int(OnLink) << int(OnOtherLine) << int(Qt::LeftButton) << true << 0;
    QTest::newRow("pressed elsewhere")
        << int(OnOtherLine) << int(OnLink) << int(Qt::LeftButton) << true << 0;
    QTest::newRow("press only") << int(OnLink) << int(Nowhere) << int(Qt::LeftButton) << true << 0;
    QTest::newRow("hover only") << int(Nowhere) << int(Nowhere) << int(Qt::LeftButton) << true << 0;
    QTest::newRow("right button") << int(OnLink) << int(OnLink) << int(Qt::RightButton) << true
                                  << 0;
    QTest::newRow("reporting off")
        << int(OnLink) << int(OnLink) << int(Qt::LeftButton) << false << 0;
}

void NotesEditTest::click() {
    QFETCH(int, pressAt);
    QFETCH(int, releaseAt);
    QFETCH(int, button);
    QFETCH(bool, reporting);
    QFETCH(int, reports);
    // The link occupies 6..26 and the first line ends at 31. The second line starts at 32, so
    // position 36 is the "n" of "plain" and position 12 is inside the URL.
    edit_->setPlainText("Go to https://example.org/x now\nplain line");
    edit_->setLinkReporting(reporting);
    QSignalSpy spy(edit_, &NotesEdit::linkActivated);
    QWidget* viewport = edit_->viewport();
    // Nowhere also maps to the plain-line point here, but the steps below never use it.
    const auto point = [&](int spot) {
        return spot == OnLink ? pointOn(*edit_, 12) : pointOn(*edit_, 36);
    };

    // The pointer always hovers over the link first, so the "hover only" row shows that hovering
    // alone reports nothing.
    QTest::mouseMove(viewport, point(OnLink));
    if (pressAt != Nowhere) {
        QTest::mousePress(viewport, Qt::MouseButton(button), {}, point(pressAt));
    }
    if (releaseAt != Nowhere) {
        // Moving before releasing lets a drag end away from where it was pressed, which must
        // cancel the report.
        QTest::mouseMove(viewport, point(releaseAt));
        QTest::mouseRelease(viewport, Qt::MouseButton(button), {}, point(releaseAt));
    }

    QCOMPARE(spy.size(), reports);
    if (reports) {
        QCOMPARE(spy.at(0).at(0).toString(), "https://example.org/x");
        // The reported point is the global position of the release over the link.
        QCOMPARE(spy.at(0).at(1).toPoint(), viewport->mapToGlobal(point(OnLink)));
    }
}

void NotesEditTest::linksSurviveTheControlBeingRebuilt() {
    edit_->setLinkReporting(true);
    QSignalSpy spy(edit_, &NotesEdit::linkActivated);
    const auto clickAt = [&](int position) {
        const QPoint point = pointOn(*edit_, position);
        QTest::mousePress(edit_->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(edit_->viewport(), Qt::LeftButton, {}, point);
    };

    // A new document, loaded afterwards.
    edit_->setDocument(new QTextDocument(edit_));
    // A fresh document owned by the edit now holds "x a.pdf", and position 3 falls inside "a.pdf".
    edit_->setHtml(R"(<p>x <a href="file:///a.pdf">a.pdf</a></p>)");
    clickAt(3);
    QCOMPARE(spy.size(), 1);

    // The control moved into another window, which rebuilds its native window.
    QWidget other;
    other.resize(600, 300);
    // QWidget::setParent hides the widget, which is why the edit is shown again after the new
    // window appears.
    edit_->setParent(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    edit_->show();
    edit_->document()->setPlainText("typed http://example.org/");
    clickAt(10);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), "http://example.org/");
    // `other` is a local and would delete its child edit on return. Moving the edit back leaves it
    // owned by window_.
    edit_->setParent(window_.get());
}

void NotesEditTest::findForward_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QList<int>>("matches");

    // In "Alpha beta alphabet Beta", from the start each time.
    QTest::newRow("any case") << "beta" << false << false << QList<int>{6, 20};
    QTest::newRow("match case") << "Beta" << true << false << QList<int>{20};
    QTest::newRow("whole word") << "alpha" << false << true << QList<int>{0};
    QTest::newRow("part of word") << "alpha" << false << false << QList<int>{0, 11};
    QTest::newRow("absent") << "gamma" << false << false << QList<int>{};
}

void NotesEditTest::findForward() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QList<int>, matches);
    edit_->setPlainText("Alpha beta alphabet Beta");
    QTextCursor caret = edit_->textCursor();
    caret.setPosition(15);  // a caret without a selection searches from the start
    edit_->setTextCursor(caret);

    QList<int> found;
    // Each successful search selects the next match and searching continues from it; the loop ends
    // on the first failure. The size check stops the loop if the search ever starts returning
    // earlier matches again.
    while (edit_->findForward(text, matchCase, wholeWord)) {
        found << edit_->textCursor().selectionStart();
        QCOMPARE(edit_->textCursor().selectedText().size(), text.size());
        QVERIFY(found.size() <= matches.size());
    }
    QCOMPARE(found, matches);
    if (!matches.isEmpty()) {  // the last match stays selected
        QCOMPARE(edit_->textCursor().selectionStart(), matches.last());
    }
}

void NotesEditTest::removeFormat_leavesOneRunAndKeepsLineBreaks() {
    // The plain text is "Keep link red big", then a break at 17, "second" at 18..23, a break at 24
    // and "tail" at 25..28.
    edit_->setHtml(R"(<p>Keep <a href="http://x.org">link</a> <i style="color:red">red</i> )"
                   R"(<span style="font-size:20pt">big</span></p><p>second</p><p>tail</p>)");
    const QString before = edit_->toPlainText();
    // The selection 5..24 holds 19 characters: 12 from the first paragraph, one break and
    // "second".
    select(*edit_, 5, 24);  // "link red big\nsecond"

    edit_->removeFormat(QColor(0x008080));

    QCOMPARE(edit_->toPlainText(), before);
    QCOMPARE(edit_->document()->blockCount(), 3);
    verifyBoldTimes12(*edit_, 5, 24, 0x008080);
    for (int i = 5; i < 24; ++i) {
        QVERIFY(!formatAt(*edit_, i).isAnchor());
        QVERIFY(!formatAt(*edit_, i).fontItalic());
    }
    QVERIFY(formatAt(*edit_, 25).fontWeight() != QFont::Bold);  // outside the selection
    // The test expects the selected text on the clipboard with "\n", and in the scratch file with
    // a "\r\n" line ending.
    QCOMPARE(QApplication::clipboard()->text(), "link red big\nsecond");
    QFile scratch(QDir(runtimeFolder_.path()).filePath("vantorwick/remove_formatting.doc"));
    QVERIFY(scratch.open(QIODevice::ReadOnly));
    QCOMPARE(scratch.readAll(), QByteArray("link red big\r\nsecond"));
}

void NotesEditTest::removeFormat_nothingSelected_changesNothing() {
    edit_->setHtml("<p><i>slanted</i> text</p>");
    const QString before = edit_->toHtml();

    // With no selection, the HTML must stay identical even though a colour is passed.
    edit_->removeFormat(QColor(Qt::red));

    QCOMPARE(edit_->toHtml(), before);
}

void NotesEditTest::removeFormat_scratchFileUnwritable_notesUnchanged() {
    const QString blocker =
        QDir(runtimeFolder_.path()).filePath("vantorwick/remove_formatting.doc");
    // Removing any earlier file before making a folder at its path makes writing the scratch file
    // fail.
    QFile::remove(blocker);
    QVERIFY(QDir().mkpath(blocker));  // a folder where the file should go
    edit_->setHtml("<p><i>slanted</i> text</p>");
    const QString before = edit_->toHtml();
    edit_->selectAll();

    QVERIFY_THROWS_EXCEPTION(vantor::FileError, edit_->removeFormat(QColor(Qt::red)));

    QCOMPARE(edit_->toHtml(), before);
    // The folder is removed because the runtime folder is shared by later tests that write the
    // same scratch file.
    QVERIFY(QDir(blocker).removeRecursively());
}

void NotesEditTest::loadNotesFile_showsTheNotes() {
    QTemporaryDir folder;
    const QString path = folder.filePath("notes.rtf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The space after \b0 only ends the control word, so the plain text is "Case notes.".
    file.write("{\\rtf1\\ansi Case \\b notes\\b0 .}");
    file.close();
    ScriptedPrompts prompts;
    QVERIFY(edit_->loadNotesFile(path));
    QCOMPARE(edit_->toPlainText(), QStringLiteral("Case notes."));
    QVERIFY(!edit_->document()->isModified());
    // The prompts object records messages; a good load shows none and leaves the document
    // unmodified.
    QVERIFY(prompts.messages().empty());
}

// A file past the limit is refused before a byte is read (the sparse file
// would take gigabytes as a document); a FIFO is never opened for reading.
void NotesEditTest::loadNotesFile_tooLargeOrNotAFile_refusedWithAMessage() {
    QTemporaryDir folder;
    const QString large = folder.filePath("large.rtf");
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Resizing an empty file makes it one byte past the limit without writing any data.
    QVERIFY(file.resize(kMaxShownNotesBytes + 1));
    file.close();
    const QString fifo = folder.filePath("notes.fifo");
    // mkfifo returns 0 on success; 0600 keeps the pipe readable and writable only by its owner.
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    for (const auto& [path, reason] : {std::pair{large, QStringLiteral("too large to show")},
                                       std::pair{fifo, QStringLiteral("not a regular file")}}) {
        // Each case gets its own prompts object with an Ok answer queued. The earlier notes must
        // be cleared on refusal, and the single message must name both the reason and the path.
        ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        edit_->setPlainText(QStringLiteral("earlier notes"));
        QVERIFY(!edit_->loadNotesFile(path));
        QVERIFY(edit_->toPlainText().isEmpty());
        QCOMPARE(prompts.messages().size(), std::size_t(1));
        QVERIFY2(prompts.messages().front().text.contains(reason),
                 qPrintable(prompts.messages().front().text));
        QVERIFY(prompts.messages().front().text.contains(path));
    }
}

void NotesEditTest::textLimit_cutsTypingAndPasting() {
    edit_->setTextLimit(5);
    // With a limit of 5, only the first five keystrokes are kept.
    QTest::keyClicks(edit_, "abcdefg");
    QCOMPARE(edit_->toPlainText(), "abcde");

    edit_->setPlainText("ab");
    edit_->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("123456");
    // Three characters already fit beside "ab", so only "123" of the pasted text goes in.
    edit_->paste();
    QCOMPARE(edit_->toPlainText(), "ab123");

    select(*edit_, 0, 2);  // a selection makes room for what replaces it
    // The first key replaces "ab", giving "X123" with 4 characters, Y makes 5, and Z is dropped.
    QTest::keyClicks(edit_, "XYZ");
    QCOMPARE(edit_->toPlainText(), "XY123");
}

void NotesEditTest::typingAndCurrentAttributes() {
    edit_->setPlainText("");
    edit_->setTypingAttributes(NotesEdit::notesTypingAttributes());
    QTest::keyClicks(edit_, "Hi ");
    // Black is checked as 0xFF000000, the opaque form of 0x000000.
    verifyBoldTimes12(*edit_, 0, 3, 0x000000);

    // With nothing selected, a change only reaches what is typed next.
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    edit_->applyToCurrentAttributes(underline);
    QVERIFY(edit_->currentAttributes().fontUnderline());
    QTest::keyClicks(edit_, "u");
    // "Hi " stays at 0..2 without underline, while the "u" typed at 3 carries it.
    QVERIFY(!formatAt(*edit_, 0).fontUnderline());
    QVERIFY(formatAt(*edit_, 3).fontUnderline());

    // With a selection, the selection's attributes are read and changed.
    select(*edit_, 3, 4);
    QVERIFY(edit_->currentAttributes().fontUnderline());
    select(*edit_, 0, 2);
    QVERIFY(!edit_->currentAttributes().fontUnderline());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    edit_->applyToCurrentAttributes(italic);
    QVERIFY(formatAt(*edit_, 0).fontItalic() && formatAt(*edit_, 1).fontItalic());
    // Only 0 and 1 were selected, so the space at 2 must stay upright.
    QVERIFY(!formatAt(*edit_, 2).fontItalic());
}

void NotesEditTest::selectionLengthHint() {
    // The first line holds indices 0..24, its break is at 25 and "second" starts at 26.
    edit_->setPlainText("0123456789012345678901234\nsecond");
    select(*edit_, 3, 20);
    QCOMPARE(edit_->selectionLengthHint(), "17");
    QCOMPARE(edit_->toolTip(), "17");

    // The range 24..28 covers "4", the break, and "se".
    select(*edit_, 24, 28);  // a line break counts as one character
    QCOMPARE(edit_->toolTip(), "4");

    // With the caret at the end and nothing selected, both the hint and the tooltip are empty.
    edit_->moveCursor(QTextCursor::End);
    QCOMPARE(edit_->selectionLengthHint(), QString());
    QCOMPARE(edit_->toolTip(), QString());
}

void NotesEditTest::footnoteMark_hoverShowsTheFootnote() {
    readRtf(R"({\rtf1\ansi Claim filed{\super\chftn}{\footnote\pard{\super\chftn} See the)"
            R"( court file.} on time.\par})",
            *edit_->document());
    // The footnote itself is an object of no size after its mark.
    QCOMPARE(edit_->toPlainText(), "Claim filed1\uFFFC on time.");
    // The centre of the caret before `position`, moved 2 pixels right, lies over the character
    // that starts there.
    const auto pointOver = [&](int position) {
        QTextCursor cursor(edit_->document());
        cursor.setPosition(position);
        return edit_->cursorRect(cursor).center() + QPoint(2, 0);
    };
    // The mark "1" follows "Claim filed" at index 11; position 2 is inside "Claim", where there is
    // no footnote.
    const int mark = int(edit_->toPlainText().indexOf(u'1'));
    QVERIFY(edit_->footnoteAtPoint(pointOver(mark)).contains("See the court file."));
    QCOMPARE(edit_->footnoteAtPoint(pointOver(2)), QString());
}

void NotesEditTest::popupMenu_extendersRunInOrder() {
    QStringList seen;
    // The first extender replaces the whole menu with a single "Find" action.
    edit_->addMenuExtender([&](QMenu& menu, const QPoint&) {
        menu.clear();  // a host with its own menu
        menu.addAction("Find");
    });
    // This extender records what it receives, which shows it runs after the first. It then puts
    // "suggestion" before the first action; the action is parented to the menu.
    edit_->addMenuExtender([&](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions()) {
            seen << action->text();
        }
        menu.insertAction(menu.actions().value(0), new QAction("suggestion", &menu));
    });

    // The caller owns the returned menu, so it is held in a unique_ptr.
    const std::unique_ptr<QMenu> menu(edit_->createPopupMenu(QPoint(5, 5)));

    QCOMPARE(seen, QStringList{"Find"});
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text();
    }
    QCOMPARE(texts, (QStringList{"suggestion", "Find"}));
}

// Generates main, which creates the application object that the widgets and clipboard need, runs
// every slot with init before each one and each data row, then runs the moc output included next.
QTEST_MAIN(NotesEditTest)
#include "NotesEditTest.moc"
