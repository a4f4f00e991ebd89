/*
 * A small window that opens on the list's modifyReferenceRequested signal and shows the reference
 * currently in the main window's box. On Modify it rewrites the selected reference in the
 * references file. After a successful write it updates both the main window's box and the list
 * row, then closes; every other outcome leaves it open.
 */
#include "app/clients/ModifyClientRefDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/clients/ClientListWindow.h"
#include "app/clients/ClientReferences.h"
#include "app/clients/RefDialogLayout.h"
#include "app/common/FormActivation.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"

namespace vantor::app {

ModifyClientRefDialog::ModifyClientRefDialog(ClientListWindow& list, QWidget* parent)
    : QWidget(parent), list_(list) {
    setObjectName(QStringLiteral("Modify_Existing_Clients_Ref_Form1"));
    const RefDialogControls controls =
        buildRefDialog(*this, QStringLiteral("Modify An Existing Clients Ref"),
                       QStringLiteral("Modify_An_Existing_Clients_Ref_Edit1"),
                       QStringLiteral("Modify_Button1"), QStringLiteral("Modify"));
    Modify_An_Existing_Clients_Ref_Edit1 = controls.edit;
    Modify_Button1 = controls.action;
    Cancel_Button1 = controls.cancel;
    connect(Modify_Button1, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &ModifyClientRefDialog::saveModifiedReference));
    connect(Cancel_Button1, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &ModifyClientRefDialog::cancel));
    // Each request re-centres and activates this same dialog object rather than creating a new
    // one.
    connect(&list_, &ClientListWindow::modifyReferenceRequested, this,
            richtext::reportingErrors([this] { showCentredAndActive(*this); }));
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

void ModifyClientRefDialog::onActivated() {
    // The reference last clicked in the list.
    Modify_An_Existing_Clients_Ref_Edit1->setText(list_.main().clientRef());
}

void ModifyClientRefDialog::saveModifiedReference() {
    // The list stays usable while the dialog is open, so the selection is
    // checked again here: none, or the protected default, writes nothing.
    const int row = list_.selectedReferenceRow();
    const std::optional<QString>& client = list_.referencesClient();
    if (row < 0 || !client)
        return;
    if (row == 0) {
        richtext::prompts().inform(
            QStringLiteral("You can not MODIFY a default Client's Ref !!!!"));
        return;
    }
    const QString typed = Modify_An_Existing_Clients_Ref_Edit1->text();
    // The old text is taken from the list row, not from the edit, so the record is found by what
    // the file held.
    switch (modifyReference(list_.workingFolder(), *client, list_.selectedReference(), typed)) {
        case ReferenceWrite::Unstorable:
            richtext::prompts().inform(unstorableReferenceMessage(typed));
            return;
        // A references file that was missing and is now empty, and a record that was not found,
        // both mean nothing changed; they return silently with the dialog still open.
        case ReferenceWrite::RefsFileMade:
        case ReferenceWrite::NotFound:
            return;
        case ReferenceWrite::Written:
            break;
    }
    // The main box and the list row get the new text only after the file write succeeded.
    list_.main().setClientRef(typed);
    list_.replaceSelectedReference(typed);
    close();
}

void ModifyClientRefDialog::cancel() {
    close();
}

}  // namespace vantor::app
