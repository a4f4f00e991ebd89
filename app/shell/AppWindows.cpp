#include "app/shell/AppWindows.h"

#include "app/clients/ClientReferences.h"

namespace vantor::app {

AppWindows::AppWindows(AccessLevel level, std::filesystem::path workingFolder,
                       std::function<void()> endProgram, std::unique_ptr<CapsLockReader> capsLock)
    : level_(level),
      workingFolder_(std::move(workingFolder)),
      gate_(std::make_unique<AccessGate>(level_, workingFolder_, std::move(endProgram),
                                         std::move(capsLock))) {
    QObject::connect(gate_.get(), &AccessGate::codeAccepted, gate_.get(), [this] {
        mainWindow_->show();
        gate_->hide();
        mainWindow_->announceDueReminders();
    });
    mainWindow_->showClientDetails = [this](const QString& clientName) {
        clientDetails_->showFor(clientName);
    };
    mainWindow_->showAllClients = [this] { viewAllClients(); };
}

void AppWindows::viewAllClients() {
    switch (viewAllClientsStep(mainWindow_->workingFolder())) {
        case AllClientsStep::Nothing:
            return;
        case AllClientsStep::FirstClientContact:
            firstClientContact_->showBlocking();
            return;
        case AllClientsStep::ClientList:
            showCentredAndActive(*clientList_);
            return;
    }
}

MainClientBoxes AppWindows::mainClientBoxes() {
    // Called while the windows are created: the lambdas reach mainWindow_ only
    // when the list runs.
    return {[this] { return mainWindow_->recordBoxes().clientName; },
            [this](const QString& name) { mainWindow_->setClientName(name); },
            [this] { return mainWindow_->recordBoxes().clientRef; },
            [this](const QString& reference) { mainWindow_->setClientRef(reference); },
            [this] { return mainWindow_->workingFolder(); },
            // The main window's View_Clients_Details: nothing without a name.
            [this] {
                const QString name = mainWindow_->recordBoxes().clientName;
                if (!name.isEmpty())
                    clientDetails_->showFor(name);
            }};
}

AppWindows::~AppWindows() = default;

void AppWindows::showGate() {
    if (!gate_->programEnding())
        gate_->show();
}

}  // namespace vantor::app
