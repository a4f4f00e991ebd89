/*
 * Builds the case-notes editor's small tool windows and the indent ruler. Each window routes its
 * button handlers through richtext::reportingErrors. It hands what the user chose to the editor
 * through std::function members the editor sets, such as onGoto, onAdd and onIndentsChanged; an
 * unset member is skipped. The Goto Line window and the search notice react through changeEvent
 * each time they become active, the first by resetting its edit and label, the second by moving
 * near the mouse. The ruler converts paragraph indents in points to marker positions in pixels in
 * showIndents, and back in its event filter when a dragged marker is released.
 */
#include "editor/EditorWindows.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <filesystem>

#include "app/common/FileLinks.h"
#include "platform/Paths.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"

namespace vantor::editor {

namespace {

// Each button gets an object name beside its caption.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

// ActivationChange arrives both when a window gains and when it loses activation; isActiveWindow
// keeps only the gaining case.
bool becameActive(QWidget* window, QEvent* event) {
    return event->type() == QEvent::ActivationChange && window->isActiveWindow();
}

// The frame, title bar included, is centred on the screen's available area. A window with no
// screen stays where it is.
void centreOnDesktop(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

// Top-level windows that stay above other windows, even though they are given a parent.
constexpr Qt::WindowFlags kToolWindow = Qt::Window | Qt::WindowStaysOnTopHint;

}  // namespace

GotoLineWindow::GotoLineWindow(QWidget* parent) : QWidget(parent, kToolWindow) {
    setObjectName(QStringLiteral("TGoto_line_Form"));
    setWindowTitle(QStringLiteral("Goto Line Form...."));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Goto_Line_Edit1"));
    edit_->setAccessibleName(QStringLiteral("Line Number"));
    // At most five characters can be typed.
    edit_->setMaxLength(5);
    auto* of = new QLabel(QStringLiteral("Of"), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total_Line_Count_Label1"));
    QPushButton* go = button(this, "Goto_line_Button1", QStringLiteral("Goto Line"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(of);
    layout->addWidget(total_);
    layout->addWidget(go);
    // onGoto may throw, as gotoLineChoice does for text that is no number; the handler runs inside
    // richtext::reportingErrors, as every button handler here does.
    connect(go, &QPushButton::clicked, this, richtext::reportingErrors([this] {
        if (onGoto) {
            onGoto(edit_->text());
        }
    }));
    // Return in the edit clicks the button, so both go the same way.
    connect(edit_, &QLineEdit::returnPressed, go, &QPushButton::click);
    richtext::behaveAsDialog(this, {});
    // Sized before centring, because centring uses the frame's final size.
    adjustSize();
    centreOnDesktop(this);
}

void GotoLineWindow::onActivated() {
    edit_->clear();
    // The label shows one less than lineCount(): with 10 lines it shows 9, and with lineCount
    // unset it shows 0.
    total_->setText(QString::number((lineCount ? lineCount() : 1) - 1));
    edit_->setFocus();
}

void GotoLineWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (becameActive(this, event)) {
        onActivated();
    }
}

NoFurtherSearchResults::NoFurtherSearchResults(QWidget* parent)
    : QWidget(parent, kToolWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TNo_Further_Search_Results"));
    setWindowTitle(QStringLiteral("No Further Search Results !!!!"));
    auto* text =
        new QLabel(QStringLiteral("VantorEdit Has Finished Searching This Record !!!!"), this);
    QPushButton* close = button(this, "BitBtn1", QStringLiteral("Close"));
    QPushButton* again = button(this, "BitBtn2", QStringLiteral("New Search"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(text, 0, 0, 1, 2);
    layout->addWidget(close, 1, 0);
    layout->addWidget(again, 1, 1);
    // Both buttons hide the notice before calling the editor, so it is hidden whatever the
    // callback does.
    connect(close, &QPushButton::clicked, this, richtext::reportingErrors([this] {
        hide();
        if (onClose) {
            onClose();
        }
    }));
    connect(again, &QPushButton::clicked, this, richtext::reportingErrors([this] {
        hide();
        if (onNewSearch) {
            onNewSearch();
        }
    }));
    richtext::behaveAsDialog(this, {close, close});
}

void NoFurtherSearchResults::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (becameActive(this, event)) {
        // On each activation, the window's top-left goes 220 pixels left of and 140 pixels above
        // the mouse pointer.
        move(QCursor::pos() - QPoint(220, 140));
    }
}

InsertLinkWindow::InsertLinkWindow(QWidget* parent) : QWidget(parent, kToolWindow) {
    setObjectName(QStringLiteral("TInsert_Link_Form"));
    setWindowTitle(QStringLiteral("Insert Link"));
    memo_ = new richtext::NotesEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setAccessibleName(QStringLiteral("Link"));
    // Pasted text arrives as plain text.
    memo_->setAcceptRichText(false);
    auto* hint = new QLabel(
        QStringLiteral("(You can also jump to a desired page with pdf files. Just by adding for an "
                       "example:- #page=2 at the end of the filename)"),
        this);
    hint->setWordWrap(true);
    QPushButton* browseButton = button(this, "Browse_Button", QStringLiteral("Browse"));
    QPushButton* add = button(this, "Add_Link_Button", QStringLiteral("Add"));
    QPushButton* cancel = button(this, "Cancel_Button", QStringLiteral("Cancel"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(memo_, 0, 0, 1, 3);
    layout->addWidget(hint, 1, 0, 1, 3);
    layout->addWidget(browseButton, 2, 0);
    layout->addWidget(add, 2, 1);
    layout->addWidget(cancel, 2, 2);
    connect(browseButton, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &InsertLinkWindow::browse));
    connect(add, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &InsertLinkWindow::addLink));
    connect(cancel, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::hide));
    richtext::behaveAsDialog(this, {add, cancel});
    resize(520, 200);
}

void InsertLinkWindow::browse() {
    richtext::FileDialogRequest request;
    request.startFolder = QString::fromStdString(
        platform::resolveSystemPath("R:\\", std::filesystem::current_path()).string());
    request.parent = this;
    const std::optional<QString> chosen = richtext::prompts().openFileName(request);
    // A cancelled dialog leaves the memo as it was.
    if (!chosen) {
        return;
    }
    // The main window's conversion: a file on the case drive is linked in
    // its drive form, which holds wherever the drive is mounted.
    memo_->setPlainText(
        app::fileLinkOfLocalFile(chosen->toStdString(), platform::productFolder()));
    memo_->moveCursor(QTextCursor::End);
}

void InsertLinkWindow::addLink() {
    if (onAdd) {
        onAdd(memo_->toPlainText());
    }
    // The window hides after Add even when onAdd is unset.
    hide();
}

void InsertLinkWindow::open() {
    // Emptied when opened, not on every activation: coming back from the file
    // dialog must keep the link just made.
    memo_->clear();
    show();
    raise();
    activateWindow();
    memo_->setFocus();
}

QString InsertLinkWindow::linkText() const {
    return memo_->toPlainText();
}

WordCountWindow::WordCountWindow(QWidget* parent) : QWidget(parent, kToolWindow) {
    setObjectName(QStringLiteral("Word_Count_Form"));
    setWindowTitle(QStringLiteral("Word Count"));
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("Word_Count_Label1"));
    QPushButton* close = button(this, "Word_Count_Close_Button1", QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(counts_);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::hide));
    richtext::behaveAsDialog(this, {close, close});
}

// The label gets the same text wordCountText builds for these counts. The window is then sized to
// it and centred on its owner's frame.
void WordCountWindow::showCounts(const WordCounts& counts, bool ofSelection) {
    counts_->setText(
        QStringLiteral("%1\n\nWords: %2\nCharacters (with blanks): %3\n"
                       "Characters (without blanks): %4\nParagraphs: %5\nLines: %6")
            .arg(ofSelection ? QStringLiteral("Selected text") : QStringLiteral("Whole note"))
            .arg(counts.words)
            .arg(counts.characters)
            .arg(counts.charactersWithoutBlanks)
            .arg(counts.paragraphs)
            .arg(counts.lines));
    adjustSize();
    // Without a parent, the window keeps its position.
    if (QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
    // Shown, raised and activated, so it comes to the front even when already open.
    show();
    raise();
    activateWindow();
}

QString WordCountWindow::shownText() const {
    return counts_->text();
}

AboutWindow::AboutWindow(QWidget* parent)
    : QWidget(parent, kToolWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vantorwick Casenotes Editor v1.0"), this));
    // The memory figures are fixed text.
    layout->addWidget(new QLabel(QStringLiteral("Physical Memory Available to Windows: 0"), this));
    layout->addWidget(new QLabel(QStringLiteral("Memory in Use: 0"), this));
    QPushButton* ok = button(this, "OKButton", QStringLiteral("OK"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::hide));
    richtext::behaveAsDialog(this, {ok, ok});
}

// Ruler: 4/3 pixels per point, a 6-pixel gutter; conversions truncate.
namespace {
constexpr int kGutter = 6;
// Both conversions truncate. For example, pixels(10) is 13 and points(13) is 9, so a value
// converted there and back can shrink.
int pixels(int points) {
    return points * 4 / 3;
}
int points(int pixelCount) {
    return pixelCount * 3 / 4;
}
}  // namespace

Ruler::Ruler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ruler"));
    // 26 pixels high: the ticks fill the first 12, the ruler line sits at 12, and the left and
    // right markers start at 13.
    setFixedHeight(26);
    auto* ticks = new QLabel(this);
    QString caption;
    // The hundred tab-separated bars sit in a 4000-pixel-wide label; whatever lies past the
    // ruler's edge is clipped from view.
    for (int i = 0; i < 100; ++i) {
        caption += QStringLiteral("\t|");
    }
    ticks->setText(caption);
    ticks->setGeometry(0, 0, 4000, 12);
    ticks->setStyleSheet(QStringLiteral("font-size: 7pt;"));
    const auto makeMarker = [this](const char* name, const QString& arrow, int top) {
        auto* marker = new QLabel(arrow, this);
        marker->setObjectName(QLatin1String(name));
        marker->setGeometry(0, top, 10, 12);
        marker->setAlignment(Qt::AlignCenter);
        // The ticks' size: the marker's glyph fits its 12 pixels.
        marker->setStyleSheet(QStringLiteral("font-size: 7pt;"));
        // The ruler filters each marker's events, which is how eventFilter receives the drags.
        marker->installEventFilter(this);
        return marker;
    };
    first_ = makeMarker("FirstInd", QStringLiteral("\u25BC"), 0);
    left_ = makeMarker("LeftInd", QStringLiteral("\u25B2"), 13);
    right_ = makeMarker("RightInd", QStringLiteral("\u25B2"), 13);
    line_ = new QFrame(this);
    line_->setObjectName(QStringLiteral("RulerLine"));
    line_->setFrameShape(QFrame::HLine);
    line_->setGeometry(4, 12, 100, 2);
}

// Any number other than 0 or 1 gives the right marker.
QLabel* Ruler::marker(int which) const {
    return which == 0 ? first_ : which == 1 ? left_ : right_;
}

void Ruler::showIndents(const Indents& indents) {
    // Kept so that resizeEvent can place the markers again.
    indents_ = indents;
    // The left marker is placed from the sum of the first-line and left indents, and the right
    // marker from the ruler's right edge. First 10 and left 20 put markers at x 15 and 42, and
    // right 0 on a 400-pixel ruler puts the right marker at 400 - 8 - 6 = 386.
    first_->move(pixels(indents.first) + 2, first_->y());
    left_->move(pixels(indents.left + indents.first) + 2, left_->y());
    right_->move(width() - pixels(indents.right + kGutter) - kGutter, right_->y());
}

void Ruler::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps equal margins on both sides: with x at 4, the line is the width less 8.
    line_->setFixedWidth(width() - 2 * line_->x());
    // The right marker's place depends on the width.
    showIndents(indents_);
}

bool Ruler::eventFilter(QObject* watched, QEvent* event) {
    auto* marker = qobject_cast<QLabel*>(watched);
    // Events of any other object go to the base class.
    if (marker == nullptr || (marker != first_ && marker != left_ && marker != right_)) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
            // Half of the 10-pixel marker width, 5; the press moves the marker so its centre sits
            // under the pointer.
            dragOffset_ = marker->width() / 2;
            marker->move(marker->x() + x - dragOffset_, marker->y());
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
                // x is relative to the marker, so adding it to marker->x() and subtracting the
                // offset keeps the marker's centre under the pointer.
                marker->move(x + marker->x() - dragOffset_, marker->y());
            }
            // Moves are consumed even when no drag is under way.
            return true;
        case QEvent::MouseButtonRelease: {
            if (!dragging_) {
                return true;
            }
            dragging_ = false;
            // indents_ is not changed here, so the markers stay where they were dropped until
            // showIndents is called again.
            Indents changed = indents_;
            if (marker == first_) {
                // Because the left indent is measured from the first-line one, dragging the first
                // marker also recomputes left from the left marker's unmoved place. With offset 5,
                // markers at 15 and 42 give points(14) = 10 and points(41) - 10 = 20, the values
                // that placed them.
                changed.first = points(first_->x() + dragOffset_ - kGutter);
            }
            if (marker == first_ || marker == left_) {
                changed.left = points(left_->x() + dragOffset_ - kGutter) - changed.first;
            } else {
                // Reverses showIndents' right-edge placement: on a 400-pixel ruler, a marker at
                // 386 gives points(17) - 12 = 0.
                changed.right = points(width() + dragOffset_ - right_->x() - 2) - 12;
            }
            // Called on every release that ends a drag, even when the marker ends where it began.
            if (onIndentsChanged) {
                onIndentsChanged(changed);
            }
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace vantor::editor
