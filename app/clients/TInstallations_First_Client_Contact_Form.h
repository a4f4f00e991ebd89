#pragma once
// The installation's first-client-contact window: the details window's
// layout for entering the first client right after an installation or while
// the details file is still empty. It reads nothing, only appends, and is
// left by Close, F3 or a successful New.

#include <filesystem>

#include "app/clients/Tclients_details_form1.h"

namespace vantor::app {

class TInstallations_First_Client_Contact_Form : public ClientDetailsWindow {
    Q_OBJECT
public:
    explicit TInstallations_First_Client_Contact_Form(std::filesystem::path workingFolder,
                                                      QWidget* parent = nullptr);

    // Shows the window so that it blocks every other window until it is left.
    void showBlocking();

    void FormActivate() override;

private:
    void New_Clients_contact_details_button1Click() override;
};

}  // namespace vantor::app
