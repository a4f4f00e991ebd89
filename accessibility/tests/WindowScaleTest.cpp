// Every window at the display scale the run sets (QT_SCALE_FACTOR 1, 1.5 or
// 2): each label and button shows its whole text, inside its window and not
// under another control, and each window's title fits its title bar.

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "EveryWindow.h"
#include "richtext/KeyboardAccess.h"

using namespace vantor;
using vantor::access::EveryWindow;

namespace {

// Room a title bar gives to things other than the title: icon and buttons.
constexpr int kTitleBarChrome = 100;

// Turns a caption into what is drawn: rich text becomes plain, a doubled ampersand stays as one,
// and a single one, the mnemonic marker, is dropped. QChar(1) holds the doubled ones while single
// ones are removed. Example: "Save && &Close" becomes "Save & Close".
QString shownText(QString text) {
    if (Qt::mightBeRichText(text)) {
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    }
    text.replace("&&", QString(QChar(1)));
    text.remove('&');
    text.replace(QChar(1), "&");
    return text;
}

// Each newline-separated line is measured alone; empty text gives 0.
int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Where the text of `widget` does not fit in it; empty when it does.
QString cut(QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = shownText(label->text());
        // The room is the contents rectangle shrunk by the label's margin on every side.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        if (label->wordWrap()) {
            // Wrapped text is judged only by the height it needs at the current width, with one
            // pixel of slack.
            if (label->heightForWidth(label->width()) > label->height() + 1) {
                return QStringLiteral("wrapped text needs %1 pixels of height, has %2")
                    .arg(label->heightForWidth(label->width()))
                    .arg(label->height());
            }
            return {};
        }
        const int width = widestLine(metrics, text);
        // Height is line count times line spacing; the slack of leading plus one allows for the
        // last line's unused leading. Example: two lines at spacing 17 and leading 1 need 34,
        // which passes in a room 32 high or more and fails at 31.
        const int height = static_cast<int>(text.count('\n') + 1) * metrics.lineSpacing();
        if (width > room.width() || metrics.height() > room.height() + 1 ||
            height > room.height() + metrics.leading() + 1) {
            return QStringLiteral("text needs %1 x %2, has %3 x %4")
                .arg(width)
                .arg(height)
                .arg(room.width())
                .arg(room.height());
        }
        return {};
    }
    // Anything other than a label reaches here only as a button, since hasText accepts nothing
    // else.
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const int width = widestLine(metrics, shownText(button->text()));
    // Six pixels come off the width; check boxes and radio buttons use the style's contents
    // rectangle instead, which leaves out the indicator, and other buttons with an icon lose its
    // width plus 4.
    int room = button->width() - 6;
    if (qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto element = qobject_cast<QCheckBox*>(button) != nullptr
                                 ? QStyle::SE_CheckBoxContents
                                 : QStyle::SE_RadioButtonContents;
        room = button->style()->subElementRect(element, &option, button).width();
    } else if (!button->icon().isNull()) {
        room -= button->iconSize().width() + 4;
    }
    if (width > room || metrics.height() > button->height()) {
        return QStringLiteral("text needs %1, has %2").arg(width).arg(room);
    }
    return {};
}

// Picks the widgets whose text is checked: labels with non-blank text, tool buttons that show text
// and have no icon, and other buttons with non-blank text.
bool hasText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Text on tab stops (a ruler's ticks) is a drawing, cut on purpose.
        return !label->text().trimmed().isEmpty() && !label->text().contains('\t');
    }
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        return tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty() &&
               tool->icon().isNull();
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button != nullptr && !button->text().trimmed().isEmpty();
}

// The part of the window the widget's box shows, after every parent clipped it.
QRect visiblePart(QWidget* widget) {
    // Walking up to the window, the rectangle is moved into each parent's coordinates and cut to
    // that parent's rect. Example: a 50-pixel-wide widget at x 380 in a 400-wide panel keeps only
    // x 380..399, 20 pixels, so it no longer equals inWindow's rectangle.
    QRect shown = widget->rect();
    for (QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        shown.translate(w->pos());
        shown &= w->parentWidget()->rect();
    }
    return shown;
}

QRect inWindow(QWidget* widget) {
    // The whole box in window coordinates, unclipped, for comparison with visiblePart.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// A visible control drawn over the text of `label`.
QWidget* coveringControl(QLabel* label) {
    const QString text = shownText(label->text());
    // Wrapped and empty labels are not checked.
    if (label->wordWrap() || text.isEmpty()) {
        return nullptr;
    }
    // The text box spans the label's full height and the drawn text width, capped at the contents
    // width, placed by the horizontal alignment.
    const int width = std::min(widestLine(label->fontMetrics(), text), label->contentsRect().width());
    QRect textBox = inWindow(label);
    const Qt::Alignment align = label->alignment();
    if (align & Qt::AlignRight) {
        textBox.setLeft(textBox.right() - width);
    } else if (align & Qt::AlignHCenter) {
        textBox.setLeft(textBox.center().x() - width / 2);
        textBox.setWidth(width);
    } else {
        textBox.setWidth(width);
    }
    for (QWidget* sibling : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only visible, Tab-focusable siblings in the same parent count; nested windows and
        // widgets without Tab focus are passed over.
        if (sibling == label || !sibling->isVisible() || sibling->isWindow() ||
            (sibling->focusPolicy() & Qt::TabFocus) == 0) {
            continue;
        }
        // Only what is stacked above the label hides it.
        const QObjectList order = label->parentWidget()->children();
        // Later children are painted over earlier ones, so a sibling made before the label lies
        // beneath it.
        if (order.indexOf(sibling) < order.indexOf(label)) {
            continue;
        }
        if (inWindow(sibling).intersects(textBox)) {
            return sibling;
        }
    }
    return nullptr;
}

// A visible control beside a button that the button runs into.
QWidget* overlappingSibling(QWidget* button) {
    // Direct siblings share the parent's coordinates, so geometries compare directly; the first
    // visible, Tab-focusable sibling touching the button is returned.
    for (QWidget* sibling : button->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling != button && sibling->isVisible() && !sibling->isWindow() &&
            (sibling->focusPolicy() & Qt::TabFocus) != 0 &&
            sibling->geometry().intersects(button->geometry())) {
            return sibling;
        }
    }
    return nullptr;
}

int titleWidth(const QString& title) {
    // Measured in the bold form of the application font set for MDI subwindow title bars.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

}  // namespace

class WindowScaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        richtext::installKeyboardAccess(*qApp);
        // The scale and pixel ratio are logged so each run's output shows which scale it tested.
        qInfo() << "scale" << qgetenv("QT_SCALE_FACTOR") << "device pixel ratio"
                << qApp->devicePixelRatio();
    }

    void everyWindow_labelsAndButtonsShowTheirWholeText();
    void everyWindow_titleFitsItsTitleBar();
    void messageBox_titleIsNotCut();
};

void WindowScaleTest::everyWindow_labelsAndButtonsShowTheirWholeText() {
    EveryWindow all;
    QStringList faults;
    int checked = 0;
    for (QWidget* window : EveryWindow::windows()) {
        window->show();
        QApplication::processEvents();
        const QString title = EveryWindow::describe(window);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Children that belong to another top-level window are skipped.
            if (widget->window() != window || !widget->isVisible() || !hasText(widget)) {
                continue;
            }
            ++checked;
            const QString where = title + ": " + EveryWindow::describe(widget) + " \"" +
                                  shownText(qobject_cast<QLabel*>(widget)
                                                ? qobject_cast<QLabel*>(widget)->text()
                                                : qobject_cast<QAbstractButton*>(widget)->text())
                                      .left(40) +
                                  "\"";
            // Only the first fault per widget is reported: cut text, then clipping by a parent,
            // then a covering control for labels or an overlapping sibling for buttons.
            if (const QString fault = cut(widget); !fault.isEmpty()) {
                faults << where + ": " + fault;
            } else if (visiblePart(widget) != inWindow(widget)) {
                faults << where + ": partly outside its window or panel";
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (QWidget* over = coveringControl(label)) {
                    faults << where + ": text under " + EveryWindow::describe(over);
                }
            } else if (QWidget* over = overlappingSibling(widget)) {
                faults << where + ": overlaps " + EveryWindow::describe(over);
            }
        }
        window->hide();
    }
    for (const QString& fault : faults) {
        qInfo().noquote() << fault;
    }
    QVERIFY2(faults.isEmpty(), "see the faults above");
    // The floor keeps the test from passing when the walk finds few or no texts.
    QVERIFY(checked > 50);
}

void WindowScaleTest::everyWindow_titleFitsItsTitleBar() {
    EveryWindow all;
    QStringList faults;
    for (QWidget* window : EveryWindow::windows()) {
        window->show();
        QApplication::processEvents();
        // Main windows are wide; every other one opens wide enough for its title.
        if (qobject_cast<QMainWindow*>(window) == nullptr &&
            titleWidth(window->windowTitle()) + kTitleBarChrome > window->width()) {
            faults << EveryWindow::describe(window) +
                          QStringLiteral(": title needs %1, window is %2 wide")
                              .arg(titleWidth(window->windowTitle()) + kTitleBarChrome)
                              .arg(window->width());
        }
        window->hide();
    }
    for (const QString& fault : faults) {
        qInfo().noquote() << fault;
    }
    QVERIFY2(faults.isEmpty(), "see the faults above");
}

void WindowScaleTest::messageBox_titleIsNotCut() {
    const QString title = QStringLiteral("Vantorwick Casenotes Editor v1.3r5");
    QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("Saved"), QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    // A long title must widen the box so the title bar does not cut it.
    QVERIFY2(box.width() >= titleWidth(title) + kTitleBarChrome,
             qPrintable(QStringLiteral("%1 < %2").arg(box.width()).arg(titleWidth(title) + kTitleBarChrome)));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    // The message text must reach a screen reader through the box's description, its name, or the
    // name of one of its direct children.
    QVERIFY(face->text(QAccessible::Description).contains("Saved") ||
            face->text(QAccessible::Name).contains("Saved") ||
            [face] {
                for (int i = 0; i < face->childCount(); ++i) {
                    if (face->child(i)->text(QAccessible::Name).contains("Saved")) {
                        return true;
                    }
                }
                return false;
            }());
}

QTEST_MAIN(WindowScaleTest)
#include "WindowScaleTest.moc"
