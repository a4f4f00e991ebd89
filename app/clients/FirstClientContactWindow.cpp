/*
 * A first-contact form of the client details window: it only appends a new details record to the
 * working folder and hides after a successful save. It is application modal, so while shown it
 * blocks input to the other windows.
 */
#include "app/clients/FirstClientContactWindow.h"

#include <QLineEdit>
#include <QPushButton>

#include "store/ClientFiles.h"

namespace vantor::app {

FirstClientContactWindow::FirstClientContactWindow(std::filesystem::path workingFolder,
                                                   QWidget* parent)
    // No buttons in the title bar: the window is left by its own commands.
    : ClientDetailsBase(
          std::move(workingFolder),
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint,
          parent) {
    setObjectName("Installations_First_Client_Contact_Form");
    setWindowTitle("Client's Installation Contact Form.");
    setWindowModality(Qt::ApplicationModal);
}

void FirstClientContactWindow::showBlocking() {
    // show returns at once; the blocking comes from the application modality set in the
    // constructor, not from any wait here.
    show();
    activateWindow();
}

void FirstClientContactWindow::onActivated() {
    emptyEditsButName();
    Clients_name_Edit1->clear();
    setButtons({true, false, false});
    Send_email_Button1->setEnabled(false);
    Clients_name_Edit1->setFocus();
}

void FirstClientContactWindow::newClientDetails() {
    const std::optional<store::ClientDetailsRecord> record = recordOrRefuse({});
    if (!record)
        return;
    if (!confirmed(kCreateQuestion))
        return;
    // The record is appended only after recordOrRefuse returned one and the user confirmed; either
    // refusal leaves the window open.
    store::ClientFiles(workingFolder_).appendDetails(*record);
    hide();
}

}  // namespace vantor::app
