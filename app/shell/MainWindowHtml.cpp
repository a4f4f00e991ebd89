// The main window's side of the HTML pages and file links: adding the loaded
// record to the page's creation list, the menu page, and the two link
// windows. The windows live in app/html.

#include <QLineEdit>

#include "app/html/HtmlWindows.h"
#include "app/html/LinkWindows.h"
#include "app/shell/MainWindow.h"
#include "platform/Paths.h"
#include "richtext/Prompts.h"

namespace vantor::app {

namespace {

// Shows the window over the middle of `over`, or where it already is.
void showOnTop(QWidget* window, const QWidget* over) {
    if (window == nullptr)
        return;
    if (!window->isVisible())
        window->move(over->geometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void MainWindow::createHtmlFile() {
    platform::scratchFolder();  // made now, as the page is staged there
    if (filetitleedit1->text().isEmpty()) {
        richtext::prompts().inform(QStringLiteral(
            "You must select a valid record to add be able to create a HTML List !!!!"));
        return;
    }
    if (publishing_.htmlCreation != nullptr) {
        publishing_.htmlCreation->addRecord(
            {filetitleedit1->text(), filenameedit1->text(), Filepathedit1->text()});
    }
}

void MainWindow::createMainMenu() {
    showOnTop(publishing_.mainMenu, this);
}

void MainWindow::copyInDocumentLink() {
    showOnTop(publishing_.inDocumentLink, this);
}

void MainWindow::insertFileLink() {
    showOnTop(publishing_.insertLink, this);
}

}  // namespace vantor::app
