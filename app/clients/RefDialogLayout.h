#pragma once
// The layout the add and modify reference dialogs share: "NewRef: ", one
// edit of a reference's length and two buttons.

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vantor::app {

struct RefDialogControls {
    QLineEdit* edit;
    QPushButton* action;
    QPushButton* cancel;
};

// Builds the controls into `dialog`, a window above all others with a close box.
RefDialogControls buildRefDialog(QWidget& dialog, const QString& caption, const QString& editName,
                                 const QString& actionName, const QString& actionText);

}  // namespace vantor::app
