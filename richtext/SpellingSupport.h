#pragma once
// Live spelling for any QTextEdit, attached from outside (no subclassing):
// misspelt and repeated words get a red wavy underline, live correction fixes
// a word when the user types the character after it, and the spelling menu
// acts on a marked word.
//
// Marks are layout decorations only: they never reach the document's
// formats, its undo stack or the saved file. They are worked out per
// paragraph, and only for paragraphs that change, so typing in a large note
// costs one paragraph's check per key. A change too large to mark at once (a
// note loaded) is marked for a few milliseconds, then in the background:
// the paragraphs in view first, the rest in short slices between events, so
// loading costs little more than without spelling and typing never waits
// (the pass rests while the user types).
//
// The spelling menu on a marked word:
//   the suggestions     replace this word; the pair is learned (Vantorwick_sp.adl)
//   "Ignore"            leave this word here unmarked
//   "Ignore All"        accept the word everywhere until the program ends
//   "Add"               add the word to the user's words (Vantorwick.adu)
//   "Auto Correct" ▸    a suggestion: learn the pair for live correction
//                       (Autocorrect.adu) and replace this word
//   "Change All" ▸      a suggestion: replace every whole-word occurrence
// and on a repeated word "Delete Repeated Word" and "Ignore".

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "richtext/SpellingChecker.h"

class QMenu;
class QTextEdit;

namespace vantor::richtext {

class SpellingHighlighter;

class SpellingSupport : public QObject {
    Q_OBJECT
public:
    // Owned by `edit`. `checker` must outlive it; null means spelling is off.
    SpellingSupport(QTextEdit* edit, SpellChecker* checker);
    ~SpellingSupport() override;

    // On in the main window's notes and the reason box, off in the editor.
    void setLiveCorrection(bool on) { liveCorrection_ = on; }
    bool liveCorrection() const { return liveCorrection_; }

    // The marked word covering document position `position`, if any.
    struct MarkedWord {
        int start = 0;  // document position
        QString word;
        SpellingMark::Kind kind = SpellingMark::Kind::Misspelt;
    };
    std::optional<MarkedWord> markedWordAt(int position) const;

    // Puts the spelling entries for the word at `position` at the top of
    // `menu`, followed by a separator. Returns false, leaving the menu as it
    // was, when no marked word is there.
    bool addSpellingActions(QMenu& menu, int position);

    // For an edit that has no context menu of its own: the toolkit's
    // standard menu with the spelling entries on top.
    void useSpellingContextMenu();

    // Every mark currently shown, as (document position, length); for tests
    // and for windows that step through the misspellings.
    std::vector<std::pair<int, int>> shownMarks() const;

    // Whether paragraphs still wait for the background pass.
    bool markingPending() const;
    // Time spent marking at once per change, and per background slice.
    static constexpr int kMarkAtOnceMs = 4;
    static constexpr int kMarkAtOnceBlocks = 64;
    static constexpr int kSliceMs = 4;
    // The background pass rests while keys come faster than this.
    static constexpr int kTypingPauseMs = 300;

    static SpellingSupport* of(QTextEdit* edit);

signals:
    // The background pass has marked every paragraph.
    void markingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SpellingHighlighter;
    QList<QTextLayout::FormatRange> markRanges(const QTextBlock& block) const;
    // Whether a paragraph the highlighter reaches is marked now or left to
    // the background pass.
    bool markNow();
    void markSlice();
    void markQuietly(const QTextBlock& block);
    bool ignoredHere(int start, int length) const;
    void correctWordBeforeCursor();
    void replaceWord(const MarkedWord& marked, const QString& replacement);
    void changeAll(const QString& word, const QString& replacement);
    void deleteRepeated(const MarkedWord& marked);
    void remarkWord(const QString& word);
    void showContextMenu(const QPoint& position);

    QTextEdit* edit_;
    QPointer<SpellChecker> checker_;
    SpellingHighlighter* highlighter_ = nullptr;  // owned by this (Qt parent)
    bool liveCorrection_ = true;
    std::vector<QTextCursor> ignoredHere_;  // cursors follow the text as it is edited
    QElapsedTimer burst_;                   // marking at once since this event began
    bool burstOpen_ = false;
    int burstBlocks_ = 0;
    QElapsedTimer lastKey_;
    QElapsedTimer slice_;
    bool inSlice_ = false;
    bool sliceScheduled_ = false;
    int scanFrom_ = 0;  // block number where the background pass goes on
    int sliceBlocks_ = 0;    // paragraphs marked in this slice
    bool viewMoved_ = true;  // the paragraphs in view are to be found again
};

}  // namespace vantor::richtext
