// When the amendment and reminder windows count as "becoming active": coming
// from another window of the program refills them; coming back from their
// own message box or find dialog does not, so a box shown while refilling
// cannot bring itself back for ever.

#include <QMessageBox>
#include <QTest>

#include "app/common/FormActivation.h"

using vantor::app::FormActivation;

class ReasonFormActivationTest : public QObject {
    Q_OBJECT

private slots:
    void activation_countsOtherWindowsNotOwnPrompts();

private:
    static void activate(QWidget& window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

void ReasonFormActivationTest::activation_countsOtherWindowsNotOwnPrompts() {
    QWidget form;
    QWidget mainWindow;
    int activations = 0;
    new FormActivation(&form, [&] { ++activations; });

    activate(mainWindow);
    activate(form);
    QCOMPARE(activations, 1);

    activate(mainWindow);  // the user goes to the main window and back
    activate(form);
    QCOMPARE(activations, 2);

    {
        QMessageBox box(QMessageBox::NoIcon, "t", "one of the form's own boxes");
        activate(box);
    }
    activate(form);
    QCOMPARE(activations, 2);

    // A box the main window showed, then the form is shown: that counts.
    activate(mainWindow);
    {
        QMessageBox box(QMessageBox::NoIcon, "t", "the main window's box");
        activate(box);
    }
    activate(form);
    QCOMPARE(activations, 3);
}

QTEST_MAIN(ReasonFormActivationTest)
#include "ReasonFormActivationTest.moc"
