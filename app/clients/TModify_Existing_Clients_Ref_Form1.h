#pragma once
// Rewrites the reference selected in the client list's reference column.

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vantor::app {

class TList_All_Clients_Form;

class TModify_Existing_Clients_Ref_Form1 : public QWidget {
    Q_OBJECT
public:
    // Opens whenever the list asks to modify its selected reference.
    explicit TModify_Existing_Clients_Ref_Form1(TList_All_Clients_Form& list,
                                                QWidget* parent = nullptr);

    void FormActivate();
    void ModifyClick();
    void CancelClick();

private:
    TList_All_Clients_Form& list_;
    QLineEdit* Modify_An_Existing_Clients_Ref_Edit1;
    QPushButton* Modify_Button1;
    QPushButton* Cancel_Button1;
};

}  // namespace vantor::app
