/*
 * Makes fixed-position windows usable from the keyboard and by screen readers. An application-wide
 * event filter runs prepareWindow on each non-transient window's Show event. That pass names
 * controls from nearby labels, widens cut texts and the window, fits the title, orders the Tab
 * chain by a geometric reading order, and hooks status bars to announcements. The same filter
 * turns Shift+F10 into a keyboard context menu. For windows given DialogKeys through a named child
 * holder, it also turns Escape and Enter into button presses. A focus-changed connection moves one
 * QFocusFrame, drawn by the proxy style.
 */
#include "richtext/KeyboardAccess.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyleOption>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <algorithm>
#include <limits>
#include <optional>

namespace vantor::richtext {

namespace {

// Dynamic properties that keep repeated shows from redoing work. The first stores the spacer width
// already added to a message box; the second marks a status bar already connected.
const char* const kTitleFittedProperty = "vantorTitleFitted";
const char* const kStatusAnnouncedProperty = "vantorStatusAnnounced";

// Room the window manager takes from a title bar beside the text: the icon
// and three buttons, with a margin.
constexpr int kTitleBarChrome = 150;

// A window's dialog keys, kept as a child so that they go with it.
class DialogKeysHolder : public QObject {
public:
    // Parenting to the window ties the holder's lifetime to it; the object name is how holderOf
    // finds it again.
    DialogKeysHolder(QWidget* window, const DialogKeys& held) : QObject(window), keys(held) {
        setObjectName(QLatin1String(kName));
    }
    DialogKeys keys;
    static constexpr const char* kName = "vantorDialogKeys";
};

// Only direct children are searched, so a holder on a nested widget is not taken for the window's
// own. The cast yields null for any other object carrying the name.
DialogKeysHolder* holderOf(const QWidget* window) {
    // Found by name: the class has no meta-object of its own to be found by.
    return dynamic_cast<DialogKeysHolder*>(window->findChild<QObject*>(
        QLatin1String(DialogKeysHolder::kName), Qt::FindDirectChildrenOnly));
}

const DialogKeys* dialogKeysOf(const QWidget* window) {
    const DialogKeysHolder* holder = holderOf(window);
    return holder != nullptr ? &holder->keys : nullptr;
}

// A widget that forwards focus to a proxy does not count as a control itself, nor does a separate
// window.
bool isControl(const QWidget* widget) {
    return !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
           widget->focusProxy() == nullptr;
}

// Leaves out separate windows and the QFocusFrame focus ring, which sits among the siblings and
// would otherwise join the ordering and the room checks.
QList<QWidget*> childWidgets(const QWidget* parent) {
    QList<QWidget*> widgets;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow() && qobject_cast<QFocusFrame*>(widget) == nullptr) {
            widgets.append(widget);
        }
    }
    return widgets;
}

// Counts rows shared by both rects, edges included, since QRect::bottom is inclusive; zero or less
// means no shared row. E.g. tops 10 and 20, bottoms 29 and 39: 29 - 20 + 1 = 10.
int verticalOverlap(const QRect& a, const QRect& b) {
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
}

// Two controls side by side in one row of a form: tops together, heights alike.
bool alignedInARow(const QRect& a, const QRect& b) {
    // Tops within 8 px, and neither height more than twice the other: heights 20 and 45 fail.
    return std::abs(a.top() - b.top()) <= 8 && a.height() <= 2 * b.height() &&
           b.height() <= 2 * a.height();
}

// Gives 0 for an empty list, so the int sentinels never reach the subtraction.
int verticalSpan(const QList<QWidget*>& widgets) {
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (const QWidget* widget : widgets) {
        top = std::min(top, widget->geometry().top());
        bottom = std::max(bottom, widget->geometry().bottom());
    }
    return widgets.isEmpty() ? 0 : bottom - top + 1;
}

// The x of a gap that splits the siblings into two columns read one after
// the other (a panel of boxes beside a tall list), or nothing. Controls that
// sit row by row beside each other (a box and its browse button) are a form,
// not columns.
std::optional<int> columnCut(const QList<QWidget*>& widgets) {
    // Hidden siblings take no room, so they can neither bridge nor open a gap.
    QList<QWidget*> shown;
    for (QWidget* widget : widgets) {
        if (!widget->isHidden()) {
            shown.append(widget);
        }
    }
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().left() < b->geometry().left();
    });
    // reach is the rightmost right edge of every widget so far in left-to-right order. A gap opens
    // where the next widget starts more than one pixel past it.
    int reach = std::numeric_limits<int>::min();
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        reach = std::max(reach, shown[i]->geometry().right());
        // Touching or overlapping what came before: no gap here.
        if (shown[i + 1]->geometry().left() <= reach + 1) {
            continue;
        }
        const QList<QWidget*> left = shown.mid(0, i + 1);
        const QList<QWidget*> right = shown.mid(i + 1);
        const int total = verticalSpan(shown);
        // Each side must cover at least half the total height. E.g. with a total of 300, a side
        // spanning 140 gives 280 < 300, and the cut is rejected.
        if (verticalSpan(left) * 2 < total || verticalSpan(right) * 2 < total) {
            continue;
        }
        // The smaller side's widgets are matched against the other side. When half or more have a
        // row partner, the two sides read as a form and the next gap is tried.
        const QList<QWidget*>& narrow = left.size() <= right.size() ? left : right;
        const QList<QWidget*>& other = left.size() <= right.size() ? right : left;
        qsizetype aligned = 0;
        for (const QWidget* a : narrow) {
            aligned += std::any_of(other.begin(), other.end(), [a](const QWidget* b) {
                return alignedInARow(a->geometry(), b->geometry());
            });
        }
        // E.g. 3 narrow widgets with 1 aligned: 2 < 3, so the columns split at the first free x.
        if (aligned * 2 < narrow.size()) {
            return reach + 1;
        }
    }
    return std::nullopt;
}

// The y of every gap that runs across the whole width between the siblings.
QList<int> bandCuts(const QList<QWidget*>& widgets) {
    QList<QWidget*> shown;
    for (QWidget* widget : widgets) {
        if (!widget->isHidden()) {
            shown.append(widget);
        }
    }
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    QList<int> cuts;
    // reach is the lowest bottom so far in top order; a cut goes at the first free row below it.
    int reach = std::numeric_limits<int>::min();
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        reach = std::max(reach, shown[i]->geometry().bottom());
        // E.g. bottoms 40 and 55 so far and the next top at 60: the cut is recorded at 56.
        if (shown[i + 1]->geometry().top() > reach) {
            cuts.append(reach + 1);
        }
    }
    return cuts;
}

QList<QWidget*> readingOrder(QList<QWidget*> widgets);

// Reading order of siblings: bands that nothing crosses, top to bottom; in a
// band, columns one after the other; within a column the topmost sibling
// opens a row that holds every sibling sharing at least half its height with
// it, and a row reads left to right.
QList<QWidget*> readingOrder(QList<QWidget*> widgets) {
    // Fewer than two needs no ordering; this also ends the recursion.
    if (widgets.size() < 2) {
        return widgets;
    }
    // Bands come first. Each widget goes to the band holding its centre, found by upper_bound over
    // the ascending cuts. E.g. cuts {56, 120} and centre y 80 give index 1, the middle band.
    if (const QList<int> cuts = bandCuts(widgets); !cuts.isEmpty()) {
        QList<QList<QWidget*>> bands(cuts.size() + 1);
        for (QWidget* widget : widgets) {
            const int y = widget->geometry().center().y();
            bands[std::upper_bound(cuts.begin(), cuts.end(), y) - cuts.begin()].append(widget);
        }
        QList<QWidget*> ordered;
        for (const QList<QWidget*>& band : bands) {
            ordered += readingOrder(band);
        }
        return ordered;
    }
    // With no band cut, a column cut splits the widgets by centre x, and each side is ordered on
    // its own, the left one first.
    if (const std::optional<int> cut = columnCut(widgets)) {
        QList<QWidget*> left;
        QList<QWidget*> right;
        for (QWidget* widget : widgets) {
            (widget->geometry().center().x() < *cut ? left : right).append(widget);
        }
        return readingOrder(left) + readingOrder(right);
    }
    // Sorting by top, then left, makes the first remaining widget the topmost (leftmost on ties),
    // which anchors the next row.
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) {
        const QRect ra = a->geometry();
        const QRect rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QList<QWidget*> ordered;
    while (!widgets.isEmpty()) {
        const QRect anchor = widgets.first()->geometry();
        QList<QWidget*> row;
        QList<QWidget*> rest;
        for (QWidget* widget : widgets) {
            const QRect r = widget->geometry();
            // A widget joins the anchor's row when it shares at least half the shorter height, and
            // at least 1 px. E.g. an anchor 20 tall and a box 30 tall need 10 shared rows.
            const int needed = std::max(1, std::min(anchor.height(), r.height()) / 2);
            (verticalOverlap(anchor, r) >= needed ? row : rest).append(widget);
        }
        // Within a row, left to right, with the top breaking ties.
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            const QRect ra = a->geometry();
            const QRect rb = b->geometry();
            return ra.left() != rb.left() ? ra.left() < rb.left() : ra.top() < rb.top();
        });
        ordered.append(row);
        widgets = rest;
    }
    return ordered;
}

// Depth first in reading order. A scroll area contributes its content widget's controls and a
// control is taken as is. Any other widget, such as a panel, is opened and its children ordered in
// place, so it reads whole where it stands.
void collectInOrder(const QWidget* container, QList<QWidget*>& controls) {
    for (QWidget* widget : readingOrder(childWidgets(container))) {
        if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll != nullptr && scroll->widget()) {
            collectInOrder(scroll->widget(), controls);
        } else if (isControl(widget)) {
            controls.append(widget);
        } else {
            collectInOrder(widget, controls);
        }
    }
}

// Boxes a screen reader reads even where Tab does not stop (stamps shown
// read-only).
bool isInputWidget(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget) != nullptr;
}

// Unlike collectInOrder, this walks every descendant, and also takes input boxes that Tab skips.
// Descendants belonging to another window are dropped.
QList<QWidget*> allControls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool inner = widget->focusProxy() != nullptr ||
                           qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr ||
                           qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr;
        // The inner test narrows only the input-box branch: a box inside a combo box or spin box,
        // or one with a focus proxy, counts only if isControl takes it.
        if ((isControl(widget) || (isInputWidget(widget) && !inner)) && widget->window() == window) {
            controls.append(widget);
        }
    }
    return controls;
}

QString plainText(const QString& text) {
    // Rich text is flattened through a document fragment before the mnemonic marks are stripped.
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // "&&" shows one ampersand; a single one marks the mnemonic.
    plain.replace(QLatin1String("&&"), QChar(0x1));
    // "&&" was parked as U+0001, so removing the marks spares it: "Save && E&xit" gives "Save &
    // Exit".
    plain.remove(QLatin1Char('&'));
    plain.replace(QChar(0x1), QLatin1Char('&'));
    return plain;
}

// Needs at least two letters or digits, so captions such as "..." or "X" are too thin to name a
// button.
bool meaningfulText(const QString& text) {
    int letters = 0;
    for (const QChar c : text) {
        letters += c.isLetterOrNumber() ? 1 : 0;
    }
    return letters >= 2;
}

// The label that names `control`: its buddy, else the nearest label on its
// left in the same row, else the nearest one just above it.
QLabel* labelFor(QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr) {
        return nullptr;
    }
    const QRect c = control->geometry();
    QLabel* left = nullptr;
    QLabel* above = nullptr;
    // Only the parent's direct-child labels are candidates; one buddied elsewhere, hidden or blank
    // cannot name this control.
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control) {
            return label;
        }
        if (label->buddy() != nullptr || label->isHidden() || label->text().trimmed().isEmpty()) {
            continue;
        }
        const QRect l = label->geometry();
        const int needed = std::max(1, std::min(l.height(), c.height()) / 2);
        // Left: the label ends at most 4 px past the control's left edge, shares half the shorter
        // height, and leaves a gap under 60 px. The rightmost such label wins.
        if (l.right() <= c.left() + 4 && verticalOverlap(l, c) >= needed && c.left() - l.right() < 60) {
            if (left == nullptr || l.right() > left->geometry().right()) {
                left = label;
            }
        } else if (l.bottom() <= c.top() + 4 && c.top() - l.bottom() < 30 && l.left() >= c.left() - 10 &&
                   l.left() < c.right()) {
            // Above: the label ends at most 4 px below the control's top, within 30 px, and starts
            // no more than 10 px left of the control and before its right edge. The lowest such
            // label wins.
            if (above == nullptr || l.bottom() > above->geometry().bottom()) {
                above = label;
            }
        }
    }
    // A left label beats one above, whatever their distances.
    return left != nullptr ? left : above;
}

// Recurses into nested layouts, so a widget in a sub-layout still counts as laid out.
bool layoutHolds(const QLayout* layout, const QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() != nullptr && layoutHolds(item->layout(), widget))) {
            return true;
        }
    }
    return false;
}

// Widgets a layout places get their size hints already.
bool inLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && parent->layout() != nullptr && layoutHolds(parent->layout(), widget);
}

// The width a label or a button needs to show its whole text.
int neededWidth(QWidget* widget) {
    // A label's size hint already covers its whole text.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->sizeHint().width();
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // Callers pass only labels or buttons, as fitTexts collects. A push button needs its text
    // width plus twice the style's button margin and 4 px, and its icon width and 4 px more when
    // it has an icon.
    const int text = button->fontMetrics().horizontalAdvance(plainText(button->text()));
    int chrome = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 4;
    if (qobject_cast<QPushButton*>(button) == nullptr) {
        // Check boxes and radio buttons: the indicator and its gap.
        chrome = button->sizeHint().width() - text;
    } else if (!button->icon().isNull()) {
        chrome += button->iconSize().width() + 4;
    }
    return text + chrome;
}

// How far a widget can stretch sideways in its row without running into a
// visible sibling (or out of a panel; a window grows to fit).
std::pair<int, int> freeRoom(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    const QRect r = widget->geometry();
    int leftmost = 0;
    // Inside a window the right limit is all but open (half of int max leaves room for
    // arithmetic), since fitTexts then grows the window. Inside a panel the limit is the panel's
    // last column.
    int rightmost = parent->isWindow() ? std::numeric_limits<int>::max() / 2 : parent->width() - 1;
    for (const QWidget* sibling : childWidgets(parent)) {
        const QRect s = sibling->geometry();
        // Only visible siblings that share at least one row with the widget limit it.
        if (sibling == widget || sibling->isHidden() || verticalOverlap(s, r) <= 0) {
            continue;
        }
        // The nearest sibling on each side sets the limit, keeping a 1 px gap before it.
        if (s.left() > r.right()) {
            rightmost = std::min(rightmost, s.left() - 2);
        } else if (s.right() < r.left()) {
            leftmost = std::max(leftmost, s.right() + 2);
        }
    }
    return {leftmost, rightmost};
}

void fitTitle(QWidget* window) {
    const QString title = window->windowTitle();
    if (title.isEmpty()) {
        return;
    }
    // The title width is measured in the bold MDI title-bar font, plus kTitleBarChrome.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarChrome;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        // A message box sizes itself from its layout when shown: a spacer in
        // its last row gives it the title's width.
        if (box->property(kTitleFittedProperty).toInt() == needed) {
            // Already fitted to this width; returning keeps repeated shows from piling up spacers.
            return;
        }
        box->setProperty(kTitleFittedProperty, needed);
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            // A zero-high spacer across every column of a new last row sets the box's minimum
            // width.
            grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        return;
    }
    // Windows already wide enough are left alone.
    if (window->width() >= needed || qobject_cast<QMainWindow*>(window) != nullptr) {
        return;  // a main window's user sizes it
    }
    // A window fixed in width stays fixed, only at the new width; otherwise its minimum is raised
    // and it is resized.
    if (window->minimumWidth() == window->maximumWidth()) {
        window->setFixedWidth(needed);
    } else {
        window->setMinimumWidth(std::max(window->minimumWidth(), needed));
        window->resize(needed, window->height());
    }
}

// The focus frame: a clear two-pixel ring in the highlight colour around
// whichever control has the focus, lists and text boxes included.
class FocusRingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Two-pixel margins give the 2 px pen room outside the control.
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) {
            return 2;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_FocusFrame) {
            painter->save();
            QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), 2);
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // Inset by one pixel so the 2 px pen, centred on the path, reaches exactly the frame's
            // edge. save and restore leave the caller's painter state as it was.
            painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

class KeyboardAccessFilter : public QObject {
public:
    explicit KeyboardAccessFilter(QApplication& application) : QObject(&application) {
        // Each application focus change moves the one ring.
        connect(&application, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { frameFocus(now); });
    }

protected:
    // Non-widgets pass straight through, and Show is never consumed, so the window appears
    // normally after the pass.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Show:
                // Pop-ups, tool tips, splash screens and menus get no pass.
                if (widget->isWindow() && !isTransient(widget)) {
                    prepareWindow(widget);
                }
                return false;
            case QEvent::KeyPress:
                return keyPressed(widget, static_cast<QKeyEvent*>(event));
            default:
                return false;
        }
    }

private:
    static bool isTransient(const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
               qobject_cast<const QMenu*>(window) != nullptr;
    }

    bool keyPressed(QWidget* widget, QKeyEvent* key) {
        // The keypad modifier is dropped, so keypad Enter counts as unmodified.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier &&
            widget == QApplication::focusWidget()) {
            openContextMenu(widget);
            return true;
        }
        // Escape and Enter reach the window only when no control used them.
        if (!widget->isWindow() || modifiers != Qt::NoModifier) {
            return false;
        }
        // A window without DialogKeys keeps Qt's own key handling.
        const DialogKeys* keys = dialogKeysOf(widget);
        if (keys == nullptr) {
            return false;
        }
        if (key->key() == Qt::Key_Escape) {
            // Escape is consumed even when escapeCloses is false. An enabled cancel button is
            // clicked so that its own handling runs; otherwise the window is closed.
            if (keys->escapeCloses) {
                if (keys->cancel && keys->cancel->isEnabled()) {
                    keys->cancel->click();
                } else {
                    widget->close();
                }
            }
            return true;
        }
        // Enter clicks defaultButton only when it is visible and enabled; otherwise the key goes
        // on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && keys->defaultButton &&
            keys->defaultButton->isVisible() && keys->defaultButton->isEnabled()) {
            keys->defaultButton->click();
            return true;
        }
        return false;
    }

    // As the Menu key does: the pop-up menu at the current row or the caret.
    static void openContextMenu(QWidget* widget) {
        // The widget's centre is the fallback point.
        QPoint at = widget->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // For a list, this is the current row's centre, mapped from viewport to view
            // coordinates. With no current row, it is just inside the viewport's top-left corner.
            const QRect row = view->visualRect(view->currentIndex());
            at = row.isValid() ? view->viewport()->mapTo(view, row.center())
                               : view->viewport()->geometry().topLeft() + QPoint(4, 4);
        } else {
            // Elsewhere, the input-method caret rectangle is used when its centre lies inside the
            // widget.
            const QRect caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (caret.isValid() && widget->rect().contains(caret.center())) {
                at = caret.center();
            }
        }
        // Marked as keyboard-caused, with local and global positions, and delivered synchronously.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &menuEvent);
    }

    void frameFocus(QWidget* now) {
        // The ring hides when focus goes nowhere, to a window itself, or into a menu.
        if (now == nullptr || now->isWindow() || qobject_cast<QMenu*>(now->window()) != nullptr) {
            if (frame_) {
                frame_->hide();
            }
            return;
        }
        if (!frame_) {
            // Created lazily. frame_ is a QPointer, so it turns null if the frame is deleted along
            // with a widget, and a new frame is made next time.
            frame_ = new QFocusFrame(now);
            frame_->setObjectName(QStringLiteral("FocusRing"));
        }
        frame_->setWidget(now);
        frame_->show();
    }

    QPointer<QFocusFrame> frame_;
};

}  // namespace

void installKeyboardAccess(QApplication& application) {
    const QLatin1String name("vantorKeyboardAccess");
    // The filter's object name makes a second call do nothing, so the style and filter are
    // installed once.
    if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    QApplication::setStyle(new FocusRingStyle());
    auto* filter = new KeyboardAccessFilter(application);
    filter->setObjectName(name);
    // Installed on the application, the filter sees the events of every object.
    application.installEventFilter(filter);
}

void behaveAsDialog(QWidget* window, const DialogKeys& keys) {
    // Calling again replaces the keys rather than adding a second holder.
    if (DialogKeysHolder* holder = holderOf(window)) {
        holder->keys = keys;
    } else {
        new DialogKeysHolder(window, keys);
    }
    // Enter presses the focused push button, as in a dialog.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(true);
    }
}

QList<QWidget*> visualOrder(QWidget* window) {
    QList<QWidget*> controls;
    collectInOrder(window, controls);
    return controls;
}

void arrangeTabOrder(QWidget* window) {
    const QList<QWidget*> controls = visualOrder(window);
    // Links each consecutive pair, so Tab walks the list from the first control to the last.
    for (qsizetype i = 1; i < controls.size(); ++i) {
        QWidget::setTabOrder(controls[i - 1], controls[i]);
    }
}

QString nameFromLabel(const QString& labelText) {
    QString name = plainText(labelText).simplified();
    // Trailing punctuation of a label: "Name: ", "Title :- ", "File Path :-".
    while (!name.isEmpty() && (name.back() == u':' || name.back() == u'-' || name.back() == u' ')) {
        // E.g. "File Path :-" loses '-', then ':', then ' ', one at a time, leaving "File Path".
        name.chop(1);
    }
    return name;
}

void nameControls(QWidget* window) {
    for (QWidget* control : allControls(window)) {
        // A name already set is kept.
        if (!control->accessibleName().isEmpty()) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control);
            button != nullptr && meaningfulText(plainText(button->text()))) {
            continue;  // a button is known by its caption
        }
        // A label found by position becomes the control's buddy, so its mnemonic also moves focus
        // to the control.
        if (QLabel* label = labelFor(control)) {
            if (label->buddy() == nullptr) {
                label->setBuddy(control);
            }
            const QString name = nameFromLabel(label->text());
            if (!name.isEmpty()) {
                control->setAccessibleName(name);
                continue;
            }
        }
        // The tool tip is tried first, then the status tip.
        for (const QString& hint : {control->toolTip(), control->statusTip()}) {
            if (!plainText(hint).trimmed().isEmpty()) {
                control->setAccessibleName(plainText(hint).trimmed());
                break;
            }
        }
    }
}

void fitTexts(QWidget* window) {
    QList<QWidget*> texts;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Only visible widgets of this window placed by hand are fitted, since layouts size their
        // own.
        if (widget->window() != window || widget->isHidden() || inLayout(widget)) {
            continue;
        }
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // Text on tab stops (a ruler's ticks) is a drawing, cut on purpose.
        if ((label != nullptr && !label->text().isEmpty() && !label->text().contains(u'\t')) ||
            (button != nullptr && !button->text().isEmpty())) {
            texts.append(widget);
        }
    }
    for (QWidget* widget : texts) {
        auto* label = qobject_cast<QLabel*>(widget);
        QRect r = widget->geometry();
        // Word-wrapped labels grow downward, to the height their current width needs, never
        // sideways.
        if (label != nullptr && label->wordWrap()) {
            const int height = label->heightForWidth(r.width());
            if (height > r.height()) {
                r.setHeight(height);
            }
        } else {
            const int extra = neededWidth(widget) - r.width();
            if (extra > 0) {
                const Qt::Alignment align =
                    label != nullptr ? label->alignment() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
                // Growth keeps the text's alignment: a right-aligned label grows leftward, a
                // centred one both ways. E.g. extra 20 when centred moves the left edge by 10.
                const int leftShift = align & Qt::AlignRight     ? extra
                                      : align & Qt::AlignHCenter ? extra / 2
                                                                 : 0;
                // Only into free room: never over the control beside it.
                const auto [leftmost, rightmost] = freeRoom(widget);
                r.setLeft(std::max(leftmost, r.left() - leftShift));
                r.setRight(std::min(rightmost, r.left() + neededWidth(widget) - 1));
                // If the clamps would leave the widget narrower than before, it keeps its old
                // geometry.
                if (r.width() < widget->width()) {
                    r = widget->geometry();
                }
            }
            // Labels may also grow to their hinted height.
            const int height = widget->sizeHint().height();
            if (label != nullptr && height > r.height()) {
                r.setHeight(height);
            }
        }
        if (r != widget->geometry()) {
            widget->setGeometry(r);
        }
    }
    // The window grows to hold what grew, when it is laid out by hand.
    if (window->layout() == nullptr && qobject_cast<QMainWindow*>(window) == nullptr) {
        // used is the union of visible children; an edge reaching past the window adds 4 px.
        QRect used;
        for (QWidget* widget : childWidgets(window)) {
            if (!widget->isHidden()) {
                used |= widget->geometry();
            }
        }
        // A margin only where something reaches past the edge.
        const int width = used.right() >= window->width() ? used.right() + 4 : window->width();
        const int height = used.bottom() >= window->height() ? used.bottom() + 4 : window->height();
        if (width != window->width() || height != window->height()) {
            // A fixed-size window stays fixed, at the new size.
            if (window->minimumSize() == window->maximumSize()) {
                window->setFixedSize(width, height);
            } else {
                window->resize(width, height);
            }
        }
    }
    // The title is fitted last, so it is compared with the final width.
    fitTitle(window);
}

void announce(QWidget* source, const QString& text) {
    if (source == nullptr) {
        return;
    }
    // Sets the description, then sends both a change event and an alert, so the new text is read
    // out.
    source->setAccessibleDescription(text);
    QAccessibleEvent changed(source, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void prepareWindow(QWidget* window) {
    // Naming reads label positions before fitTexts moves them; the Tab order is built from the
    // fitted geometry.
    nameControls(window);
    fitTexts(window);
    arrangeTabOrder(window);
    // Status bar messages are read out as they change.
    for (QStatusBar* bar : window->findChildren<QStatusBar*>()) {
        // The property keeps repeated shows from connecting a bar twice.
        if (!bar->property(kStatusAnnouncedProperty).toBool()) {
            bar->setProperty(kStatusAnnouncedProperty, true);
            QObject::connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& message) {
                if (!message.isEmpty()) {
                    announce(bar, message);
                }
            });
        }
    }
    // autoDefault is set again on every show, so buttons added after behaveAsDialog also answer
    // Enter.
    if (dialogKeysOf(window) != nullptr) {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            button->setAutoDefault(true);
        }
    }
}

}  // namespace vantor::richtext
