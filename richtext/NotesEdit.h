#pragma once
// The rich-text control of every window that shows notes or log text.
//
// Links: web addresses and file: links are found in the text as it stands
// (typed, pasted or loaded, nothing to refresh), and text carrying the link
// effect (an anchor) is a link as a whole. Links are drawn underlined; the
// underline is not part of the text's formatting. A link acts only when the left
// button is released over the same link it was pressed on; pressing, moving
// and hovering do nothing but show the pointing hand.
//
// Pop-up menu: the toolkit's standard menu, passed through every extender in
// the order they were added. A host that keeps its own menu clears it in its
// extender; spelling support adds its suggestions the same way.

#include <QTextEdit>
#include <array>
#include <functional>
#include <vector>

class QMenu;
class QTextBlock;

namespace vantor::richtext {

// The colours of "Remove Format", in menu order.
struct FormatColour {
    const char* caption;
    QRgb rgb;
};
extern const std::array<FormatColour, 8> kRemoveFormatColours;

// A link found in the text: its characters and where they lie.
struct LinkSpan {
    int start = -1;  // document position of the first character
    int length = 0;
    QString text;
    bool isValid() const { return start >= 0 && length > 0; }
    bool operator==(const LinkSpan&) const = default;
};

class NotesEdit : public QTextEdit {
    Q_OBJECT
public:
    // Every control gets the largest limit the system knows.
    static constexpr int kMaxTextLimit = 0x7FFFFFF0;

    explicit NotesEdit(QWidget* parent = nullptr);

    // Shows a notes file (RTF or plain text). One that cannot be shown
    // (unreadable, not a regular file, larger than kMaxShownNotesBytes) is
    // reported through the prompt service and leaves the control empty.
    bool loadNotesFile(const QString& path);

    // Characters the control accepts; typing and pasting beyond it are cut.
    void setTextLimit(int characters);
    int textLimit() const { return textLimit_; }

    // "Times New Roman", black, 12 points, bold: what notes are typed in.
    static QTextCharFormat notesTypingAttributes();
    // Sets the attributes of newly typed text; selected text keeps its own.
    void setTypingAttributes(const QTextCharFormat& format);

    // The selection's attributes (those of its first character), or with
    // nothing selected the attributes newly typed text gets.
    QTextCharFormat currentAttributes() const;
    // Applies to the selection, or with nothing selected to newly typed text.
    void applyToCurrentAttributes(const QTextCharFormat& format);

    // "Remove Format": replaces the selection with its bare characters (line
    // breaks kept) in bold 12-point "Times New Roman" of the given colour,
    // going through the scratch file remove_formatting.doc in the private
    // scratch folder, and leaves the result on the clipboard. Throws
    // vantor::FileError when the scratch file cannot be written or read (and
    // the scratch folder's own refusal); the notes are then unchanged.
    void removeFormat(QColor colour);

    // Searches from the end of the selection (or from the start without one)
    // to the end of the text. Found: selects the match, scrolls to it, takes
    // the focus and returns true. Not found: leaves the selection, false.
    bool findForward(const QString& text, bool matchCase, bool wholeWord);

    // Replaces the selection with `text` in teal, bold, 12-point "Times New
    // Roman" carrying the link effect, and puts the caret after it.
    void insertLinkText(const QString& text);

    // While on, link clicks are reported through linkActivated().
    void setLinkReporting(bool on);
    bool linkReporting() const { return linkReporting_; }

    // The link covering the character at a document position, if any.
    LinkSpan linkAt(int position) const;
    // The link under a viewport point, if any (only on a character, not beside it).
    LinkSpan linkAtPoint(const QPoint& viewportPoint) const;

    // The number of selected characters as the hover hint shows it; empty
    // without a selection.
    QString selectionLengthHint() const;

    // The text of the footnote whose mark is under a viewport point, shown
    // as the hover hint over the mark (the footnote itself is kept, not
    // shown); empty elsewhere.
    QString footnoteAtPoint(const QPoint& viewportPoint) const;

    using MenuExtender = std::function<void(QMenu& menu, const QPoint& viewportPoint)>;
    void addMenuExtender(MenuExtender extender);
    // The pop-up menu for a viewport point, owned by the caller.
    QMenu* createPopupMenu(const QPoint& viewportPoint);

    // What the status bar shows when editable notes get the focus: Tab types
    // a tab here, so another key has to lead out.
    static QString leavingHint();

signals:
    // The left button was released over the link it was pressed on.
    void linkActivated(const QString& linkText, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The links of one paragraph: link-effect runs first, then addresses.
    static std::vector<LinkSpan> linksIn(const QTextBlock& block);
    int roomLeft() const;
    void keepLinksFromGrowing();
    void showHoverHint(const QPoint& viewportPoint);

    int textLimit_ = kMaxTextLimit;
    bool linkReporting_ = false;
    LinkSpan pressedLink_;
    std::vector<MenuExtender> menuExtenders_;
};

}  // namespace vantor::richtext
