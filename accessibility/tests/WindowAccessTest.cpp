// Every window by keyboard and screen reader: each control a screen reader
// can reach is named, once per window, with a role; the Tab chain reads the
// window as the eye does; lists open their pop-up menu on Shift+F10; the
// small windows answer Escape and Enter as dialogs do.

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "EveryWindow.h"
#include "editor/NoFurtherSearchResults.h"
#include "editor/WordCountWindow.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/NotesEdit.h"

using namespace vantor;
using vantor::access::EveryWindow;

namespace {

// A control the user can reach with Tab now.
bool reachable(const QWidget* widget, const QWidget* window) {
    // A widget counts only if this window is its top level, it is visible and enabled, Tab can
    // focus it, and it has no focus proxy; a widget with a proxy hands focus on, so the proxy is
    // counted in its place.
    if (widget->window() != window || !widget->isVisible() || !widget->isEnabled() ||
        (widget->focusPolicy() & Qt::TabFocus) == 0 || widget->focusProxy() != nullptr) {
        return false;
    }
    // The inner box of a spin box or a combo box is its owner's.
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
         up = up->parentWidget()) {
        // Any Tab-focusable ancestor below the window swallows the widget, such as the line edit
        // inside an editable combo box; the loop stops before the window, so the window's own
        // policy is not considered.
        if ((up->focusPolicy() & Qt::TabFocus) != 0) {
            return false;
        }
    }
    return true;
}

// Every descendant at any depth, filtered by reachable, in findChildren order rather than Tab
// order.
QWidgetList reachableControls(QWidget* window) {
    QWidgetList controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (reachable(widget, window)) {
            controls.append(widget);
        }
    }
    return controls;
}

// The name a screen reader speaks: that of the label the control is labelled
// by (how combo boxes are named on Linux, where their name is their value),
// else its own.
QString accessibleName(QWidget* widget) {
    // Without an accessible interface the name is empty, which callers report as an unnamed
    // control.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face == nullptr) {
        return {};
    }
    if (qobject_cast<QComboBox*>(widget) == nullptr) {
        return face->text(QAccessible::Name).trimmed();
    }
    // For a combo box the first labelling relation with a non-empty name wins; only without one
    // does it fall back to its own name.
    for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
        if (const QString name = label->text(QAccessible::Name).trimmed(); !name.isEmpty()) {
            return name;
        }
    }
    return face->text(QAccessible::Name).trimmed();
}

// The children of `ancestor` that hold `a` and `b`, where their paths part.
std::pair<const QWidget*, const QWidget*> whereTheyPart(const QWidget* a, const QWidget* b) {
    // Both chains run root first, so their common prefix is the shared ancestry. Example:
    // groupFirst in group in window against left in window gives [window, group, groupFirst] and
    // [window, left]; they part at index 1, returning group and left. When one widget is the
    // other's ancestor its chain runs out and value() returns the widget itself.
    QList<const QWidget*> upA;
    for (const QWidget* w = a; w != nullptr; w = w->parentWidget()) {
        upA.prepend(w);
    }
    QList<const QWidget*> upB;
    for (const QWidget* w = b; w != nullptr; w = w->parentWidget()) {
        upB.prepend(w);
    }
    qsizetype i = 0;
    while (i < upA.size() && i < upB.size() && upA[i] == upB[i]) {
        ++i;
    }
    return {upA.value(i, a), upB.value(i, b)};
}

// Going from `from` to `to` reads backwards: compared where they part (so a
// group is read whole), `to` lies wholly above, or in the same row to the left.
bool readsBackwards(const QWidget* from, const QWidget* to) {
    // Comparing the children where the paths part, both in their common parent's coordinates,
    // judges a step into or out of a group by the group's whole box.
    const auto [a, b] = whereTheyPart(from, to);
    const QRect ra = a->geometry();
    const QRect rb = b->geometry();
    if (rb.bottom() < ra.top()) {
        return true;
    }
    // Vertical overlap in pixels with inclusive edges. Example: left spans y 10..33 and right y
    // 14..37, so overlap is 33 - 14 + 1 = 20, at least half the shorter height 24: one row. Going
    // from right to left is then backwards, since left's right edge 109 lies before right's left
    // edge 120.
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top()) + 1;
    const bool sameRow = overlap >= std::min(ra.height(), rb.height()) / 2;
    return sameRow && rb.right() < ra.left();
}

// Processing events lets show and layout take effect before isVisible is read; the window stands
// alone only because each caller hides it again when done.
void showAlone(QWidget* window) {
    window->show();
    QApplication::processEvents();
}

}  // namespace

class WindowAccessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { richtext::installKeyboardAccess(*qApp); }

    void everyWindow_controlsHaveOneNameEachAndARole();
    void everyWindow_tabChainFollowsTheScreen();
    void mainWindow_tabGoesFromTheClientBoxesToOpenCloseBeforeFilePath();
    void visualOrder_readsRowsThenAGroupWhole();
    void labelledBoxes_takeTheirLabelsText();
    void shiftF10_opensThePopUpMenuAtTheCurrentRow();
    void smallWindows_escapeClosesAndEnterPressesTheFocusedButton();
    void reasonDialog_escapeStaysRefused();
    void notes_ctrlTabLeavesAndTheStatusBarSaysSo();
    void statusMessages_reachTheScreenReader();
};

// Faults from every window are gathered and printed before one verdict, so a run lists them all.
// Names need be unique only within a window: the hash is rebuilt per window, and on a duplicate
// the later control replaces the earlier as the name's holder.
void WindowAccessTest::everyWindow_controlsHaveOneNameEachAndARole() {
    EveryWindow all;
    QStringList faults;
    int checked = 0;
    for (QWidget* window : EveryWindow::windows()) {
        showAlone(window);
        QHash<QString, QWidget*> named;
        for (QWidget* control : reachableControls(window)) {
            ++checked;
            const QString name = accessibleName(control);
            const QString where = EveryWindow::describe(window) + ": " + EveryWindow::describe(control);
            if (name.isEmpty()) {
                faults << where + " has no accessible name";
                continue;
            }
            if (QWidget* other = named.value(name); other != nullptr) {
                faults << where + " shares the name \"" + name + "\" with " +
                              EveryWindow::describe(other);
            }
            named.insert(name, control);
            // face cannot be null here: accessibleName returns empty for a control without an
            // interface, and those were skipped above.
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            const QAccessible::Role role = face->role();
            // NoRole, Client and Pane are generic roles that tell a screen reader nothing about
            // what the control does.
            if (role == QAccessible::NoRole || role == QAccessible::Client ||
                role == QAccessible::Pane) {
                faults << where + " has no control role";
            }
            // A view with model rows but no accessible children would read as empty; only
            // top-level rows are counted.
            if (auto* view = qobject_cast<QAbstractItemView*>(control);
                view != nullptr && view->model() != nullptr && view->model()->rowCount() > 0 &&
                face->childCount() == 0) {
                faults << where + " does not expose its rows";
            }
        }
        window->hide();
    }
    for (const QString& fault : faults) {
        qInfo().noquote() << fault;
    }
    QVERIFY2(faults.isEmpty(), "see the faults above");
    // The floor keeps the test from passing when the walk finds few or no controls.
    QVERIFY(checked > 50);
}

void WindowAccessTest::everyWindow_tabChainFollowsTheScreen() {
    EveryWindow all;
    QStringList faults;
    for (QWidget* window : EveryWindow::windows()) {
        showAlone(window);
        const QWidgetList controls = reachableControls(window);
        if (controls.size() < 2) {
            window->hide();
            continue;
        }
        // One lap of the chain from any control.
        QWidgetList lap;
        QWidget* at = controls.first();
        // The walk follows the focus chain from the first control, collecting reachable widgets
        // until it returns to the first; the guard bounds the walk if the chain never comes back
        // there.
        for (int guard = 0; guard < 10000; ++guard) {
            if (reachable(at, window)) {
                if (!lap.isEmpty() && at == lap.first()) {
                    break;
                }
                lap.append(at);
            }
            at = at->nextInFocusChain();
        }
        const QString title = EveryWindow::describe(window);
        for (QWidget* control : controls) {
            if (!lap.contains(control)) {
                faults << title + ": Tab never reaches " + EveryWindow::describe(control);
            }
        }
        // Reading order turns back once: from the last control to the first.
        QStringList backwards;
        // Every step is checked, including the wrap from last to first, which is the one backward
        // step allowed. Example: the lap left, right, groupFirst, groupSecond, below has only
        // below -> left backwards and passes; a second backward step fails.
        for (qsizetype i = 0; i < lap.size(); ++i) {
            QWidget* from = lap[i];
            QWidget* to = lap[(i + 1) % lap.size()];
            if (readsBackwards(from, to)) {
                backwards << EveryWindow::describe(from) + " -> " + EveryWindow::describe(to);
            }
        }
        if (backwards.size() > 1) {
            faults << title + ": Tab goes back against the reading order:\n    " +
                          backwards.join("\n    ");
        }
        window->hide();
    }
    for (const QString& fault : faults) {
        qInfo().noquote() << fault;
    }
    QVERIFY2(faults.isEmpty(), "see the faults above");
}

void WindowAccessTest::mainWindow_tabGoesFromTheClientBoxesToOpenCloseBeforeFilePath() {
    EveryWindow all;
    QWidget* main = nullptr;
    for (QWidget* window : EveryWindow::windows()) {
        // The main window is found by object name; with several matches the last one wins.
        if (window->objectName() == "Form2") {
            main = window;
        }
    }
    QVERIFY(main != nullptr);
    showAlone(main);
    // From the named control, steps along the focus chain to the next control Tab can reach,
    // passing over containers and hidden widgets.
    const auto next = [main](const char* name) {
        QWidget* at = main->findChild<QWidget*>(name)->nextInFocusChain();
        while (!reachable(at, main)) {
            at = at->nextInFocusChain();
        }
        return at->objectName();
    };
    QCOMPARE(next("Clients_Ref_Edit1"), QString("Open_Closed_comboBox1"));
    QCOMPARE(next("Open_Closed_comboBox1"), QString("filetitleedit1"));
    QCOMPARE(next("Filepathedit1"), QString("filetypecombo1"));
    main->hide();
}

void WindowAccessTest::visualOrder_readsRowsThenAGroupWhole() {
    // Made in the wrong order on purpose: creation order must not matter.
    QWidget window;
    window.resize(400, 300);
    auto* below = new QLineEdit(&window);
    below->setGeometry(10, 200, 100, 24);
    auto* group = new QWidget(&window);
    group->setGeometry(200, 10, 190, 150);
    auto* groupSecond = new QLineEdit(group);
    groupSecond->setGeometry(5, 100, 100, 24);
    auto* groupFirst = new QLineEdit(group);
    groupFirst->setGeometry(5, 5, 100, 24);
    auto* right = new QLineEdit(&window);  // same row as `left`, a little lower
    right->setGeometry(120, 14, 70, 24);
    auto* left = new QLineEdit(&window);
    left->setGeometry(10, 10, 100, 24);
    // Left and right share a row though right sits 4 pixels lower; the group's top at 10 overlaps
    // that row, so it comes next, to their right, and both its fields are read before below at y
    // 200.
    const QWidgetList expected{left, right, groupFirst, groupSecond, below};
    QCOMPARE(richtext::visualOrder(&window), expected);

    // Only line edits are collected, since the chain can also pass through the group widget and
    // the window; the loop ends once five are found.
    richtext::arrangeTabOrder(&window);
    QWidgetList chain{left};
    for (QWidget* at = left->nextInFocusChain(); chain.size() < expected.size();
         at = at->nextInFocusChain()) {
        if (qobject_cast<QLineEdit*>(at) != nullptr) {
            chain.append(at);
        }
    }
    QCOMPARE(chain, expected);
}

void WindowAccessTest::labelledBoxes_takeTheirLabelsText() {
    QWidget window;
    window.resize(400, 200);
    auto* nameLabel = new QLabel("Client's Name: ", &window);
    nameLabel->setGeometry(10, 12, 100, 22);
    auto* name = new QLineEdit(&window);
    name->setGeometry(120, 10, 200, 24);
    auto* titleLabel = new QLabel("Title :- ", &window);
    titleLabel->setGeometry(10, 60, 100, 22);
    auto* title = new QComboBox(&window);  // a combo box names itself by its value
    title->addItems({"OPEN", "CLOSED"});
    title->setGeometry(10, 84, 200, 24);
    auto* findButton = new QPushButton("...", &window);
    findButton->setToolTip("Browse for the document");
    findButton->setGeometry(330, 10, 30, 24);
    auto* ok = new QPushButton("&OK", &window);
    ok->setGeometry(10, 150, 80, 24);
    // The test expects the trailing ": " and " :- " stripped from the label texts, the name label
    // made its box's buddy, the caption-less "..." button named by its tooltip, and "&OK" left
    // without a set name because its caption reads as OK.
    richtext::nameControls(&window);
    QCOMPARE(accessibleName(name), QString("Client's Name"));
    QCOMPARE(nameLabel->buddy(), name);
    QCOMPARE(title->accessibleName(), QString("Title"));
    QVERIFY(accessibleName(title).startsWith("Title"));  // its label, as it is read on Linux
    QCOMPARE(accessibleName(findButton), QString("Browse for the document"));
    QCOMPARE(accessibleName(ok), QString("OK"));
    QVERIFY(ok->accessibleName().isEmpty());  // the caption itself serves
}

void WindowAccessTest::shiftF10_opensThePopUpMenuAtTheCurrentRow() {
    QWidget window;
    auto* list = new QListWidget(&window);
    list->addItems({"First", "Second", "Third"});
    // With CustomContextMenu policy the request arrives as the customContextMenuRequested signal,
    // which the lambda records instead of opening a menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QPoint> asked;
    connect(list, &QWidget::customContextMenuRequested, list,
            [&asked](const QPoint& at) { asked.append(at); });
    window.show();
    list->setFocus();
    list->setCurrentRow(2);
    // Focus arrives only after the window is shown and activated, so the test waits for it.
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(asked.size(), 1);
    // The requested point is in the list's coordinates; mapping it into the viewport lets indexAt
    // confirm it lies on row 2, the current row.
    QCOMPARE(list->indexAt(list->viewport()->mapFrom(list, asked.first())).row(), 2);
    // F10 alone is not the menu.
    QTest::keyClick(list, Qt::Key_F10);
    QCOMPARE(asked.size(), 1);
}

void WindowAccessTest::smallWindows_escapeClosesAndEnterPressesTheFocusedButton() {
    editor::WordCountWindow counts;
    counts.show();
    QTRY_VERIFY(counts.isVisible());
    QTest::keyClick(&counts, Qt::Key_Escape);
    QVERIFY(!counts.isVisible());

    editor::NoFurtherSearchResults noMore;
    int newSearches = 0;
    int closes = 0;
    noMore.onNewSearch = [&newSearches] { ++newSearches; };
    noMore.onClose = [&closes] { ++closes; };
    noMore.show();
    QApplication::setActiveWindow(&noMore);
    // The New Search button is found by caption, the last match winning; at least two buttons must
    // exist.
    QList<QPushButton*> buttons = noMore.findChildren<QPushButton*>();
    QVERIFY(buttons.size() >= 2);
    QPushButton* newSearch = nullptr;
    for (QPushButton* button : buttons) {
        if (button->text().contains("New", Qt::CaseInsensitive)) {
            newSearch = button;
        }
    }
    QVERIFY(newSearch != nullptr);
    newSearch->setFocus();
    QTest::keyClick(newSearch, Qt::Key_Return);
    QCOMPARE(newSearches, 1);
    // The window is shown again since the button may have closed it; Escape goes to whatever holds
    // focus, or to the window when nothing does.
    noMore.show();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &noMore,
                    Qt::Key_Escape);
    QVERIFY(!noMore.isVisible());
}

void WindowAccessTest::reasonDialog_escapeStaysRefused() {
    EveryWindow all;
    QWidget* reason = nullptr;
    for (QWidget* window : EveryWindow::windows()) {
        if (window->objectName() == "Reason_For_Amendment_Form1") {
            reason = window;
        }
    }
    QVERIFY(reason != nullptr);
    reason->show();
    // Unlike the small windows, this one must not close on Escape, so it is still visible
    // afterwards.
    QTest::keyClick(reason, Qt::Key_Escape);
    QVERIFY(reason->isVisible());
    reason->hide();
}

void WindowAccessTest::notes_ctrlTabLeavesAndTheStatusBarSaysSo() {
    QMainWindow window;
    auto* central = new QWidget(&window);
    auto* notes = new richtext::NotesEdit(central);
    notes->setGeometry(0, 0, 300, 200);
    auto* after = new QLineEdit(central);
    after->setGeometry(0, 210, 300, 24);
    window.setCentralWidget(central);
    // Calling statusBar() creates the bar before the editor takes focus, so the hint has a bar to
    // appear in.
    window.statusBar();
    window.show();
    QApplication::setActiveWindow(&window);
    notes->setFocus();
    QTRY_VERIFY(notes->hasFocus());
    QCOMPARE(window.statusBar()->currentMessage(), richtext::NotesEdit::leavingHint());
    QVERIFY(window.statusBar()->currentMessage().contains("Ctrl+Tab"));

    // Plain Tab stays in the notes as a typed tab character; Ctrl+Tab moves focus to the next
    // field without typing anything; Ctrl+Shift+Tab, delivered as Backtab, leaves backwards.
    QTest::keyClick(notes, Qt::Key_Tab);
    QCOMPARE(notes->toPlainText(), QString("\t"));
    QTest::keyClick(notes, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(after->hasFocus());
    QCOMPARE(notes->toPlainText(), QString("\t"));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!notes->hasFocus());
}

void WindowAccessTest::statusMessages_reachTheScreenReader() {
    QMainWindow window;
    window.setCentralWidget(new QLineEdit(&window));
    window.statusBar();
    window.show();
    // Events are processed so the window is shown before the message is posted; the message must
    // then be the status bar's accessible Description.
    QApplication::processEvents();
    window.statusBar()->showMessage("Saved");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.statusBar());
    QCOMPARE(bar->text(QAccessible::Description), QString("Saved"));
}

QTEST_MAIN(WindowAccessTest)
#include "WindowAccessTest.moc"
