#pragma once
// Adds a reference by hand to the client selected in the client list.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vantor::app {

class TList_All_Clients_Form;

class TAdd_New_Clients_Ref_Form1 : public QWidget {
    Q_OBJECT
public:
    // Opens whenever the list asks for a new reference.
    explicit TAdd_New_Clients_Ref_Form1(TList_All_Clients_Form& list, QWidget* parent = nullptr);

    void FormActivate();
    void AddClick();
    void CancelClick();

private:
    TList_All_Clients_Form& list_;
    QLineEdit* Add_A_New_Clients_Ref_Edit1;
    QPushButton* Add_Button1;
    QPushButton* Cancel_Button1;
};

}  // namespace vantor::app
