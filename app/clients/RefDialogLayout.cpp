/*
 * Lays out the shared reference dialog on a given widget: a fixed 400 by 110 window with a label,
 * an edit limited to a reference's length and two buttons. It returns the created controls so each
 * dialog can connect its own handlers.
 */
#include "app/clients/RefDialogLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "richtext/KeyboardAccess.h"

namespace vantor::app {

namespace {
// The reference field of clients_refs.dat holds 50 characters.
constexpr int kReferenceLength = 50;
}  // namespace

RefDialogControls buildRefDialog(QWidget& dialog, const QString& caption, const QString& editName,
                                 const QString& actionName, const QString& actionText) {
    dialog.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(400, 110);
    auto* label = new QLabel(QStringLiteral("NewRef: "), &dialog);
    label->setGeometry(12, 20, 60, 22);
    // All three controls are parented to the dialog, which owns them.
    RefDialogControls controls{new QLineEdit(&dialog), new QPushButton(actionText, &dialog),
                               new QPushButton(QStringLiteral("Cancel"), &dialog)};
    controls.edit->setObjectName(editName);
    // Limits typing to the 50 characters the reference field holds, so a longer text never reaches
    // the write.
    controls.edit->setMaxLength(kReferenceLength);
    controls.edit->setGeometry(76, 18, 310, 24);
    controls.action->setObjectName(actionName);
    controls.action->setGeometry(120, 64, 80, 28);
    controls.action->setDefault(true);
    controls.cancel->setObjectName(QStringLiteral("Cancel_Button1"));
    controls.cancel->setGeometry(210, 64, 80, 28);
    richtext::behaveAsDialog(&dialog, {controls.action, controls.cancel});
    return controls;
}

}  // namespace vantor::app
