#pragma once
// Adds a reference by hand to the client selected in the client list.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vantor::app {

class ClientListWindow;

class AddClientRefDialog : public QWidget {
    Q_OBJECT
public:
    // Opens whenever the list asks for a new reference.
    explicit AddClientRefDialog(ClientListWindow& list, QWidget* parent = nullptr);

    void onActivated();
    void saveNewReference();
    void cancel();

private:
    ClientListWindow& list_;
    QLineEdit* Add_A_New_Clients_Ref_Edit1;
    QPushButton* Add_Button1;
    QPushButton* Cancel_Button1;
};

}  // namespace vantor::app
