#pragma once
// Rewrites the reference selected in the client list's reference column.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vantor::app {

class ClientListWindow;

class ModifyClientRefDialog : public QWidget {
    Q_OBJECT
public:
    // Opens whenever the list asks to modify its selected reference.
    explicit ModifyClientRefDialog(ClientListWindow& list, QWidget* parent = nullptr);

    void onActivated();
    void saveModifiedReference();
    void cancel();

private:
    ClientListWindow& list_;
    QLineEdit* Modify_An_Existing_Clients_Ref_Edit1;
    QPushButton* Modify_Button1;
    QPushButton* Cancel_Button1;
};

}  // namespace vantor::app
