/*
 * Lets the user type a new reference for the client selected in the ClientListWindow it is given,
 * writes it with addReference and then has the list show that client's reread references. The
 * list's addReferenceRequested signal shows it centred, each activation empties and focuses the
 * edit, and reportingErrors wraps every handler.
 */
#include "app/clients/AddClientRefDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/clients/ClientListWindow.h"
#include "app/clients/ClientReferences.h"
#include "app/clients/RefDialogLayout.h"
#include "app/common/FormActivation.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"

namespace vantor::app {

AddClientRefDialog::AddClientRefDialog(ClientListWindow& list, QWidget* parent)
    : QWidget(parent), list_(list) {
    setObjectName(QStringLiteral("Add_New_Clients_Ref_Form1"));
    const RefDialogControls controls =
        buildRefDialog(*this, QStringLiteral("Add a new clients Ref"),
                       QStringLiteral("Add_A_New_Clients_Ref_Edit1"), QStringLiteral("Add_Button1"),
                       QStringLiteral("Add"));
    Add_A_New_Clients_Ref_Edit1 = controls.edit;
    Add_Button1 = controls.action;
    Cancel_Button1 = controls.cancel;
    connect(Add_Button1, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &AddClientRefDialog::saveNewReference));
    connect(Cancel_Button1, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &AddClientRefDialog::cancel));
    connect(&list_, &ClientListWindow::addReferenceRequested, this,
            richtext::reportingErrors([this] { showCentredAndActive(*this); }));
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

void AddClientRefDialog::onActivated() {
    Add_A_New_Clients_Ref_Edit1->clear();
    Add_A_New_Clients_Ref_Edit1->setFocus();
}

// The steps run in order: client selection, duplicate check, write, reread. Any failure stops with
// a message, or silently, and the dialog stays open.
void AddClientRefDialog::saveNewReference() {
    // A reference is added to the client selected in the list.
    const std::optional<QString> client = list_.selectedClient();
    if (!client) {
        richtext::prompts().inform(
            QStringLiteral("Select a Client in the list first, then add the new Ref !!!!"));
        return;
    }
    // The selected client is passed to the main window before the duplicate check, so it is set
    // even when the add is refused later.
    list_.main().setClientName(*client);
    const QString typed = Add_A_New_Clients_Ref_Edit1->text();
    // The duplicate check compares against the references the list shows now, not against the
    // file.
    if (isDuplicateReference(list_.references(), typed)) {
        richtext::prompts().inform(
            QStringLiteral("You can not add a clients ref when it already exists !!!!"));
        return;
    }
    switch (addReference(list_.workingFolder(), *client, typed)) {
        case ReferenceWrite::Unstorable:
            richtext::prompts().inform(unstorableReferenceMessage(typed));
            return;
        // These outcomes end without a message and without closing, so the typed text stays in the
        // edit.
        case ReferenceWrite::RefsFileMade:
        case ReferenceWrite::NotFound:
            return;
        case ReferenceWrite::Written:
            break;
    }
    // Only after a successful write is the list reread; the dialog closes once the list shows the
    // new references.
    const std::optional<QStringList> references =
        clientReferenceList(list_.workingFolder(), *client, AddedReferences::EmptyMarkOnly);
    if (!references) {
        richtext::prompts().inform(QStringLiteral("No Contact Details Found !!!!"));
        return;
    }
    list_.showReferences(*client, *references);
    close();
}

void AddClientRefDialog::cancel() {
    close();
}

}  // namespace vantor::app
