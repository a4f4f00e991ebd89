#pragma once
// "Save Redirection Link As HTML File....": offers the redirect page just
// written at R:\Vantorwick.Html for keeping under another name, then opens
// it. Modeless, above other windows, placed up and left of the pointer.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vantor::richtext {

class SaveRedirectPageDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveRedirectPageDialog(QString browserProgram, QWidget* parent = nullptr);

    // Shows the window for a click at the screen position `cursorPos`, with
    // R:\Vantorwick.Html in the edit, selected and focused.
    void popUp(const QPoint& cursorPos);

    void saveAndOpen();
    void cancel();

private:
    QString browserProgram_;
    QLineEdit* Temp_Html_File_Name_Edit1;
    QPushButton* OK_BitBtn1;
    QPushButton* Cancel_BitBtn1;
};

}  // namespace vantor::richtext
