#pragma once
// "Save Redirection Link As HTML File....": offers the redirect page just
// written at R:\Vantorwick.Html for keeping under another name, then opens
// it. Modeless, above other windows, placed up and left of the pointer. A
// copy that cannot be made is reported, and the window stays for another
// name: opening the name then would show a missing or an older page.

#include <QDialog>
#include <filesystem>

class QLineEdit;
class QPushButton;

namespace vantor::richtext {

class SaveRedirectPageDialog : public QDialog {
    Q_OBJECT
public:
    // Names as the system writes them are taken from `workingFolder`, drive
    // R: being $VANTORWICK_R, else that folder; left empty, the current one.
    explicit SaveRedirectPageDialog(QString browserProgram,
                                    std::filesystem::path workingFolder = {},
                                    QWidget* parent = nullptr);

    // Shows the window for a click at the screen position `cursorPos`, with
    // R:\Vantorwick.Html in the edit, selected and focused.
    void popUp(const QPoint& cursorPos);

    // Throws FileError when the copy under another name fails; the OK
    // button reports it.
    void saveAndOpen();
    void cancel();

private:
    QString browserProgram_;
    std::filesystem::path workingFolder_;
    QLineEdit* Temp_Html_File_Name_Edit1;
    QPushButton* OK_BitBtn1;
    QPushButton* Cancel_BitBtn1;
};

}  // namespace vantor::richtext
