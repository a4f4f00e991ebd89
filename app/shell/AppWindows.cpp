#include "app/shell/AppWindows.h"

#include "app/clients/ClientReferences.h"

namespace vantor::app {

AppWindows::AppWindows(AccessLevel level, std::filesystem::path workingFolder,
                       std::function<void()> endProgram, std::unique_ptr<CapsLockReader> capsLock)
    : level_(level),
      workingFolder_(std::move(workingFolder)),
      Form1(std::make_unique<TForm1>(level_, workingFolder_, std::move(endProgram),
                                     std::move(capsLock))) {
    QObject::connect(Form1.get(), &TForm1::codeAccepted, Form1.get(), [this] {
        Form2->show();
        Form1->hide();
    });
    Form2->showClientDetails = [this](const QString& clientName) {
        clients_details_form1->showFor(clientName);
    };
    Form2->showAllClients = [this] { viewAllClients(); };
}

void AppWindows::viewAllClients() {
    switch (viewAllClientsStep(Form2->workingFolder())) {
        case AllClientsStep::Nothing:
            return;
        case AllClientsStep::FirstClientContact:
            Installations_First_Client_Contact_Form->showBlocking();
            return;
        case AllClientsStep::ClientList:
            showCentredAndActive(*List_All_Clients_Form);
            return;
    }
}

MainClientBoxes AppWindows::mainClientBoxes() {
    // Called while the windows are created: the lambdas reach Form2 only
    // when the list runs.
    return {[this] { return Form2->recordBoxes().clientName; },
            [this](const QString& name) { Form2->setClientName(name); },
            [this] { return Form2->recordBoxes().clientRef; },
            [this](const QString& reference) { Form2->setClientRef(reference); },
            [this] { return Form2->workingFolder(); },
            // The main window's View_Clients_Details: nothing without a name.
            [this] {
                const QString name = Form2->recordBoxes().clientName;
                if (!name.isEmpty())
                    clients_details_form1->showFor(name);
            }};
}

AppWindows::~AppWindows() = default;

void AppWindows::showGate() {
    if (!Form1->programEnding())
        Form1->show();
}

}  // namespace vantor::app
