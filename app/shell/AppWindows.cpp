/*
 * Owns every window of the program and creates them in member-declaration order, then wires them
 * together. The constructor body runs after all members exist. It hands the gate's code acceptance
 * over to the main window and gives the main window its client, admin and publishing hooks.
 * adminCommands, mainClientBoxes and htmlMainSource run during member initialisation, before later
 * windows exist. Because of that, they return lambdas that capture this and reach the windows only
 * when those lambdas are called.
 */
#include "app/shell/AppWindows.h"

#include "app/clients/ClientReferences.h"

namespace vantor::app {

AppWindows::AppWindows(AccessLevel level, std::filesystem::path workingFolder,
                       std::function<void()> endProgram, std::unique_ptr<CapsLockReader> capsLock)
    : level_(level),
      workingFolder_(std::move(workingFolder)),
      endProgram_(std::move(endProgram)),
      gate_(
          std::make_unique<AccessGate>(level_, workingFolder_, endProgram_, std::move(capsLock))) {
    // The gate is both sender and context object, so the connection ends when the gate is
    // destroyed. The reminders are announced only after the main window is shown and the gate
    // hidden.
    QObject::connect(gate_.get(), &AccessGate::codeAccepted, gate_.get(), [this] {
        mainWindow_->show();
        gate_->hide();
        mainWindow_->announceDueReminders();
    });
    mainWindow_->showClientDetails = [this](const QString& clientName) {
        clientDetails_->showFor(clientName);
    };
    mainWindow_->showAllClients = [this] { viewAllClients(); };
    // By the time the constructor body runs, every member initialiser has finished, so all five
    // pointers are non-null.
    mainWindow_->setPublishingWindows({htmlCreation_.get(), mainMenu_.get(), insertLink_.get(),
                                       inDocumentLink_.get(), printList_.get()});
    mainWindow_->showAdmin = [this] { showCentredAndActive(*admin_); };
}

// The five lambdas are handed to the AdminWindow constructor. changeTitle_ and the windows after
// it are declared later, so they are only reached through this when a command runs.
AdminCommands AppWindows::adminCommands() {
    // Called while the windows are created: the lambdas reach the windows
    // only when a button is pressed.
    return {[this] { showOverAdminWindow(*changeTitle_); },
            [this] { showOverAdminWindow(*changeCode_); },
            [this] { showOverAdminWindow(*databaseReset_); },
            [this] { showOverAdminWindow(*closedFilesRemoval_); },
            [this] {
                // The installer's fields are emptied before each showing, so each opening starts
                // blank.
                installer_->emptyFields();
                showOverAdminWindow(*installer_);
            }};
}

// Passed to ChangeTitleWindow. It keeps the gate's title label and the main caption in step from
// the same text.
void AppWindows::showNewCaseTitle(const QString& title) {
    gate_->showCaseTitle(title);
    mainWindow_->setWindowTitle(mainCaption(title));
}

// viewAllClientsStep decides from the main window's working folder. It either does nothing, opens
// the first-contact window modally, or brings up the client list.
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
                // The name is read when the command runs, not when the bundle is built.
                const QString name = mainWindow_->recordBoxes().clientName;
                if (!name.isEmpty())
                    clientDetails_->showFor(name);
            }};
}

// Called twice during construction, once each for htmlFileName_ and htmlCreation_, so each window
// gets its own bundle.
HtmlMainSource AppWindows::htmlMainSource() {
    // Called while the windows are created: the lambdas reach mainWindow_ only
    // when a window runs.
    return {mainWindow_.get(), [this] { return mainWindow_->recordBoxes().clientName; },
            [this] { return mainWindow_->recordBoxes().filePath; },
            [this] { return mainWindow_->recordBoxes().fileName; },
            [this] { return mainWindow_->browserProgram(); }};
}

// Members are destroyed in reverse declaration order, so the admin child windows go before admin_
// and every window goes before the gate.
AppWindows::~AppWindows() = default;

// programEnding is checked first, so a gate that has already ended the program is not shown again.
void AppWindows::showGate() {
    if (!gate_->programEnding())
        gate_->show();
}

}  // namespace vantor::app
