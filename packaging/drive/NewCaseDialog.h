#pragma once
// The new-case dialog of vantorwick-drive: a case title and the access code
// typed twice, checked by the access gate's rules; "Create" writes the new,
// empty case into the folder and closes the dialog, a refusal keeps it open.

#include <QDialog>
#include <filesystem>

class QLineEdit;
class QPushButton;

namespace vantor::drive {

class NewCaseDialog : public QDialog {
    Q_OBJECT

public:
    NewCaseDialog(std::filesystem::path folder, std::filesystem::path dataFolder,
                  QWidget* parent = nullptr);

    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* codeAgainEdit() const { return codeAgain_; }
    QPushButton* createButton() const { return create_; }

private:
    void createCase();

    std::filesystem::path folder_;
    std::filesystem::path dataFolder_;
    QLineEdit* title_;
    QLineEdit* code_;
    QLineEdit* codeAgain_;
    QPushButton* create_;
};

}  // namespace vantor::drive
