#pragma once
// The installer: copies the product from the working folder onto another
// drive with its own access code and case title, empty data files, the
// setting, marker and batch files, an autorun file and a file describing the
// stick; then opens the first-client-contact window. The drives are the
// mounted file systems the user can write to; the product's own (R:) and the
// system's (C:) are refused.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Drives.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vantor::app {

// "Installation Progression": the bar follows the bytes written.
class InstallationProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit InstallationProgressWindow(QWidget* parent = nullptr);
    void showProgress(int percent, const QString& file);

private:
    QProgressBar* ProgressBar1;
    QLabel* fileLabel_;
};

using DriveLister = std::function<std::vector<platform::Drive>()>;

class InstallerWindow : public QWidget {
    Q_OBJECT
public:
    InstallerWindow(std::filesystem::path sourceFolder, DriveLister listDrives,
                    std::function<void(const QString& clientName)> showFirstClientContact,
                    QWidget* parent = nullptr);

    // Empties the fields for client, solicitor, number, identifier, title and
    // code (the admin window does so before showing the window).
    void emptyFields();
    // Lists the drives again, keeping the chosen one when it is still there.
    void refreshDrives();

    InstallationProgressWindow& progressWindow() const { return *progress_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void installProduct();
    void driveChosen(int index);

    std::filesystem::path source_;
    DriveLister listDrives_;
    std::function<void(const QString&)> showFirstClientContact_;
    std::vector<platform::Drive> drives_;

    QLineEdit* Client_Edit1;
    QLineEdit* Solicitor_Edit1;
    QDateEdit* DateTimePicker1;
    QLineEdit* Date_Edit1;
    QLineEdit* Number_of_USBs_sent_Edit1;
    QLineEdit* USB_ID_Edit1;
    QLineEdit* titleEdit1;
    QLineEdit* Authcode_Edit1;
    QComboBox* DriveComboBox1;
    QLineEdit* Drive_Edit1;
    QPushButton* Install_BitBtn2;
    QPushButton* View_Auth_Code_BitBtn1;
    QPushButton* Close_Install_Vantor_Form_BitBtn1;
    InstallationProgressWindow* progress_;
};

}  // namespace vantor::app
