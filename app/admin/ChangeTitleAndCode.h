#pragma once
// The two small windows that rewrite the access-code file without a restart:
// one replaces the case title (keeping the stored code), the other the access
// code (keeping the title the gate shows). The data files are backed up
// before either writes.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vantor::app {

class ChangeTitleWindow : public QWidget {
    Q_OBJECT
public:
    // `titleChanged` shows the new title in the gate and the main caption.
    ChangeTitleWindow(std::filesystem::path workingFolder,
                      std::function<void(const QString& title)> titleChanged,
                      QWidget* parent = nullptr);

private:
    void changeTitle();

    std::filesystem::path workingFolder_;
    std::function<void(const QString&)> titleChanged_;
    QLineEdit* titleEdit1;
    QPushButton* Change_Title_BitBtn1;
    QPushButton* Change_Title_Close_BitBtn1;
};

// What the code window reads from and writes to the access gate.
struct GateAccess {
    std::function<QString()> caseTitle;                // the gate's title label
    std::function<void(const QString& code)> setCode;  // the gate's code box
};

class ChangeCodeWindow : public QWidget {
    Q_OBJECT
public:
    ChangeCodeWindow(std::filesystem::path workingFolder, GateAccess gate,
                     QWidget* parent = nullptr);

private:
    void changeCode();

    std::filesystem::path workingFolder_;
    GateAccess gate_;
    QLineEdit* Authcode_Changed_Edit1;
    QPushButton* Change_Authorisation_BitBtn1;
    QPushButton* View_Auth_Code_BitBtn1;
    QPushButton* Change_Authorisation_Close_BitBtn1;
};

}  // namespace vantor::app
