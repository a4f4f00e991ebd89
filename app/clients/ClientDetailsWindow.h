#pragma once
// The client contact details window: shows, creates, modifies and marks
// deleted the contact-details record of the client named in the main window,
// and starts an e-mail to the client. ClientDetailsBase holds the controls
// and commands it shares with the installation's first-client-contact window.

#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/clients/ClientDetails.h"

class QLineEdit;
class QPushButton;

namespace vantor::app {

class ClientDetailsBase : public QWidget {
    Q_OBJECT
public:
    std::filesystem::path workingFolder() const { return workingFolder_; }

protected:
    ClientDetailsBase(std::filesystem::path workingFolder, Qt::WindowFlags flags, QWidget* parent);

    ClientDetailsBoxes boxes() const;
    void setBoxes(const ClientDetailsBoxes& boxes);
    void emptyEditsButName();
    void setButtons(const DetailsButtons& buttons);
    // The record the edits make, or nothing (and the user told) when an edit
    // holds a character the file cannot store.
    std::optional<store::ClientDetailsRecord> recordOrRefuse(std::string_view deletedMark) const;

    virtual void onActivated() = 0;
    virtual void newClientDetails() = 0;
    virtual void modifyClientDetails() {}
    virtual void deleteClientDetails() {}
    virtual void sendEmail() {}
    void closeWindow() { hide(); }
    // Asks with Yes and Cancel, as every command of these windows does.
    static bool confirmed(const QString& question);
    static const QString kCreateQuestion;

    std::filesystem::path workingFolder_;
    std::array<QLineEdit*, kDetailsEditCount> edits_{};
    QLineEdit* Clients_name_Edit1 = nullptr;
    QLineEdit* Email_address_Edit1 = nullptr;
    QLineEdit* Record_Count_edit1 = nullptr;
    QLineEdit* record_deleted_edit1 = nullptr;
    QPushButton* Close_button1 = nullptr;
    QPushButton* New_Clients_contact_details_button1 = nullptr;
    QPushButton* Modify_Existing_Clients_details_button1 = nullptr;
    QPushButton* Delete_Existing_clients_details_button1 = nullptr;
    QPushButton* Send_email_Button1 = nullptr;

private:
    void buildLayout();
};

class ClientDetailsWindow : public ClientDetailsBase {
    Q_OBJECT
public:
    // `firstArgument` is the program's first command-line argument (empty
    // when there is none); it decides the buttons enabled after New.
    ClientDetailsWindow(QString firstArgument, std::filesystem::path workingFolder,
                        QWidget* parent = nullptr);

    // Puts the name into the client name edit and shows the window, which
    // fills itself as it becomes active. Does nothing for an empty name, as
    // the client list's menu command does; the main window's button refuses
    // an empty name itself.
    void showFor(const QString& clientName);

    // The 1-based position of the record shown, 0 when none.
    std::size_t shownPosition() const { return position_; }

    void onActivated() override;

private:
    void newClientDetails() override;
    void modifyClientDetails() override;
    void deleteClientDetails() override;
    void sendEmail() override;
    // Steps of the fill that follow the button reset.
    void fillFromFile();
    // The position Modify and Delete may overwrite, or nothing (the user
    // told) when the window shows no record of the named client.
    std::optional<std::size_t> positionToOverwrite(const QString& command) const;

    QString firstArgument_;
    std::size_t position_ = 0;
    // The name the record at position_ carried when it was found.
    std::string foundName_;
};

}  // namespace vantor::app
