#pragma once
// Every window of the main program, created at start in a fixed order and
// kept for the whole run. All stay hidden except the access gate, which hands
// over to the main record window once the code matches.

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/clients/TAdd_New_Clients_Ref_Form1.h"
#include "app/clients/TInstallations_First_Client_Contact_Form.h"
#include "app/clients/TList_All_Clients_Form.h"
#include "app/clients/TModify_Existing_Clients_Ref_Form1.h"
#include "app/clients/Tclients_details_form1.h"
#include "app/shell/AccessLevel.h"
#include "app/shell/CapsLock.h"
#include "app/shell/TForm1.h"
#include "app/shell/TForm2.h"

namespace vantor::app {

class AppWindows {
public:
    // `endProgram` ends the whole program; quitEventLoop in the application.
    AppWindows(AccessLevel level, std::filesystem::path workingFolder,
               std::function<void()> endProgram = quitEventLoop,
               std::unique_ptr<CapsLockReader> capsLock = systemCapsLockReader());
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the gate, unless it has already ended the program (not installed).
    void showGate();

    TForm1& gate() const { return *Form1; }
    TForm2& mainWindow() const { return *Form2; }
    Tclients_details_form1& clientDetailsForm() const { return *clients_details_form1; }
    TList_All_Clients_Form& clientListForm() const { return *List_All_Clients_Form; }
    TInstallations_First_Client_Contact_Form& firstClientContactForm() const {
        return *Installations_First_Client_Contact_Form;
    }

private:
    // The main window's "View All Client's" and what the client list uses of it.
    void viewAllClients();
    MainClientBoxes mainClientBoxes();

    AccessLevel level_;
    std::filesystem::path workingFolder_;

    // The windows, in the order of creation (and destroyed in reverse, so a
    // window may keep a reference to any created before it). A new window is
    // one more line here.
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2 = std::make_unique<TForm2>(*Form1, level_);
    std::unique_ptr<Tclients_details_form1> clients_details_form1 =
        std::make_unique<Tclients_details_form1>(QCoreApplication::arguments().value(1),
                                                 workingFolder_);
    std::unique_ptr<TList_All_Clients_Form> List_All_Clients_Form =
        std::make_unique<TList_All_Clients_Form>(mainClientBoxes());
    std::unique_ptr<TAdd_New_Clients_Ref_Form1> Add_New_Clients_Ref_Form1 =
        std::make_unique<TAdd_New_Clients_Ref_Form1>(*List_All_Clients_Form);
    std::unique_ptr<TModify_Existing_Clients_Ref_Form1> Modify_Existing_Clients_Ref_Form1 =
        std::make_unique<TModify_Existing_Clients_Ref_Form1>(*List_All_Clients_Form);
    std::unique_ptr<TInstallations_First_Client_Contact_Form>
        Installations_First_Client_Contact_Form =
            std::make_unique<TInstallations_First_Client_Contact_Form>(workingFolder_);
};

}  // namespace vantor::app
