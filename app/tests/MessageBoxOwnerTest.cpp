// The desktop's message boxes belong to the window that asks: they open
// above it, a stay-on-top window included, and the focus goes back to it.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "richtext/Prompts.h"

using namespace vantor;

class MessageBoxOwnerTest : public QObject {
    Q_OBJECT

private slots:
    void box_isOwnedByTheAskingStayOnTopWindow();
};

void MessageBoxOwnerTest::box_isOwnedByTheAskingStayOnTopWindow() {
    QWidget background;  // the main window behind
    background.show();
    // A stay-on-top window of its own, apart from the background window, so the box has to find
    // the window that asks and not fall back to the main window.
    QWidget asking(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(&asking);
    auto* first = new QLineEdit(&asking);
    auto* typing = new QLineEdit(&asking);
    layout->addWidget(first);
    layout->addWidget(typing);
    asking.show();
    asking.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&asking));
    // The focus is put on the second line edit, so the check at the end proves that focus returns
    // to where it was and not to the first edit.
    typing->setFocus();

    QWidget* owner = nullptr;
    bool onTop = false;
    int boxes = 0;
    // A zero-time timer fires only once ask() runs its modal loop; it reads the open box's parent
    // and flags, then clicks Ok so that ask() returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        ++boxes;
        owner = box->parentWidget();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    richtext::DesktopPrompts desktop;
    const richtext::Answer answer = desktop.ask(richtext::Message{"Saved !!!!", {}, richtext::Buttons::Ok, richtext::Icon::None, {}});
    QCOMPARE(answer, richtext::Answer::Ok);
    QCOMPARE(boxes, 1);
    QCOMPARE(owner, &asking);
    QVERIFY(onTop);
    // Activation comes back through window events, so this comparison retries until it holds.
    QTRY_COMPARE(QApplication::activeWindow(), &asking);
    QCOMPARE(QApplication::focusWidget(), typing);
}

QTEST_MAIN(MessageBoxOwnerTest)
#include "MessageBoxOwnerTest.moc"
