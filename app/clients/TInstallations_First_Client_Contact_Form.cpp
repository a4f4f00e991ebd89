/*
 * Builds the first-client window on the shared client-details window and gives it its own
 * activation and New handling. Activation empties every edit, leaves New as the only enabled
 * button and puts the caret in the name edit. New checks the record through the shared refusal
 * logic and asks for confirmation. It then appends that one record to the working folder's client
 * files and hides the window.
 */
#include "app/clients/TInstallations_First_Client_Contact_Form.h"

#include <QLineEdit>
#include <QPushButton>

#include "store/ClientFiles.h"

namespace vantor::app {

TInstallations_First_Client_Contact_Form::TInstallations_First_Client_Contact_Form(
    std::filesystem::path workingFolder, QWidget* parent)
    // No buttons in the title bar: the window is left by its own commands.
    : ClientDetailsWindow(
          std::move(workingFolder),
          Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint,
          parent) {
    setObjectName("Installations_First_Client_Contact_Form");
    setWindowTitle("Client's Installation Contact Form.");
    // While the window is shown, input to every other window of the program is blocked.
    setWindowModality(Qt::ApplicationModal);
}

void TInstallations_First_Client_Contact_Form::showBlocking() {
    show();
    activateWindow();
}

void TInstallations_First_Client_Contact_Form::FormActivate() {
    emptyEditsButName();
    Clients_name_Edit1->clear();
    setButtons({true, false, false});
    Send_email_Button1->setEnabled(false);
    Clients_name_Edit1->setFocus();
}

void TInstallations_First_Client_Contact_Form::New_Clients_contact_details_button1Click() {
    const std::optional<store::ClientDetailsRecord> record = recordOrRefuse({});
    if (!record)
        return;
    if (!confirmed(kCreateQuestion))
        return;
    store::ClientFiles(workingFolder_).appendDetails(*record);
    // The window is hidden only after both checks pass and the append returns; on a refusal or a
    // No it stays open with its entries.
    hide();
}

}  // namespace vantor::app
