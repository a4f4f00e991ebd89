#pragma once
// Every window of the main program, created at start in a fixed order and
// kept for the whole run. All stay hidden except the access gate, which hands
// over to the main record window once the code matches.

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/admin/AdminWindow.h"
#include "app/admin/ChangeTitleAndCode.h"
#include "app/admin/ClosedFilesRemovalWindow.h"
#include "app/admin/DatabaseResetWindow.h"
#include "app/admin/InstallerWindow.h"
#include "app/clients/AddClientRefDialog.h"
#include "app/clients/ClientDetailsWindow.h"
#include "app/clients/ClientListWindow.h"
#include "app/clients/FirstClientContactWindow.h"
#include "app/clients/ModifyClientRefDialog.h"
#include "app/html/HtmlWindows.h"
#include "app/html/LinkWindows.h"
#include "app/printing/DocumentPrinting.h"
#include "app/shell/AccessGate.h"
#include "app/shell/AccessLevel.h"
#include "app/shell/CapsLock.h"
#include "app/shell/MainWindow.h"
#include "richtext/NotesEdit.h"
#include "platform/Paths.h"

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

    AccessGate& gate() const { return *gate_; }
    MainWindow& mainWindow() const { return *mainWindow_; }
    ClientDetailsWindow& clientDetailsForm() const { return *clientDetails_; }
    ClientListWindow& clientListForm() const { return *clientList_; }
    FirstClientContactWindow& firstClientContactForm() const { return *firstClientContact_; }
    CreateHtmlLinkFileWindow& htmlCreationForm() const { return *htmlCreation_; }
    HtmlFileNameWindow& htmlFileNameForm() const { return *htmlFileName_; }
    MainMenuWindow& mainMenuForm() const { return *mainMenu_; }
    InsertLinkWindow& insertLinkForm() const { return *insertLink_; }
    InDocumentLinkWindow& inDocumentLinkForm() const { return *inDocumentLink_; }
    PrintListWindow& printListForm() const { return *printList_; }
    AdminWindow& adminForm() const { return *admin_; }
    ChangeTitleWindow& changeTitleForm() const { return *changeTitle_; }
    ChangeCodeWindow& changeCodeForm() const { return *changeCode_; }
    DatabaseResetWindow& databaseResetForm() const { return *databaseReset_; }
    ClosedFilesRemovalWindow& closedFilesRemovalForm() const { return *closedFilesRemoval_; }
    InstallerWindow& installerForm() const { return *installer_; }

private:
    // The main window's "View All Client's" and what the client list uses of it.
    void viewAllClients();
    MainClientBoxes mainClientBoxes();
    HtmlMainSource htmlMainSource();
    // What the admin window opens, and what the title window changes.
    AdminCommands adminCommands();
    void showNewCaseTitle(const QString& title);

    AccessLevel level_;
    std::filesystem::path workingFolder_;
    std::function<void()> endProgram_;

    // The windows, in the order of creation (and destroyed in reverse, so a
    // window may keep a reference to any created before it). A new window is
    // one more line here.
    std::unique_ptr<AccessGate> gate_;
    std::unique_ptr<MainWindow> mainWindow_ = std::make_unique<MainWindow>(*gate_, level_);
    std::unique_ptr<ClientDetailsWindow> clientDetails_ = std::make_unique<ClientDetailsWindow>(
        QCoreApplication::arguments().value(1), workingFolder_);
    std::unique_ptr<ClientListWindow> clientList_ =
        std::make_unique<ClientListWindow>(mainClientBoxes());
    std::unique_ptr<AddClientRefDialog> addClientRef_ =
        std::make_unique<AddClientRefDialog>(*clientList_);
    std::unique_ptr<ModifyClientRefDialog> modifyClientRef_ =
        std::make_unique<ModifyClientRefDialog>(*clientList_);
    std::unique_ptr<FirstClientContactWindow> firstClientContact_ =
        std::make_unique<FirstClientContactWindow>(workingFolder_);
    std::unique_ptr<HtmlFileNameWindow> htmlFileName_ = std::make_unique<HtmlFileNameWindow>(
        htmlMainSource(), [this] { htmlCreation_->clearList(); });
    std::unique_ptr<CreateHtmlLinkFileWindow> htmlCreation_ =
        std::make_unique<CreateHtmlLinkFileWindow>(htmlMainSource(), *htmlFileName_);
    std::unique_ptr<MainMenuWindow> mainMenu_ = std::make_unique<MainMenuWindow>();
    std::unique_ptr<InsertLinkWindow> insertLink_ = std::make_unique<InsertLinkWindow>(
        workingFolder_,
        [this](const QString& link) { mainWindow_->notes()->insertLinkText(link); });
    std::unique_ptr<InDocumentLinkWindow> inDocumentLink_ = std::make_unique<InDocumentLinkWindow>(
        [this] { return mainWindow_->recordBoxes().filePath; },
        [this] { return mainWindow_->recordBoxes().fileName; });
    std::unique_ptr<PrintListWindow> printList_ =
        std::make_unique<PrintListWindow>(mainWindow_.get());
    std::unique_ptr<AdminWindow> admin_ = std::make_unique<AdminWindow>(level_, adminCommands());
    // The windows the admin window opens are its children (so the window
    // manager keeps them above it); declared after it, they are destroyed
    // first and leave it before it goes.
    std::unique_ptr<ChangeTitleWindow> changeTitle_ = std::make_unique<ChangeTitleWindow>(
        workingFolder_, [this](const QString& title) { showNewCaseTitle(title); }, admin_.get());
    std::unique_ptr<ChangeCodeWindow> changeCode_ = std::make_unique<ChangeCodeWindow>(
        workingFolder_,
        GateAccess{[this] { return gate_->caseTitleText(); },
                   [this](const QString& code) { gate_->setAuthorisationCode(code); }},
        admin_.get());
    std::unique_ptr<DatabaseResetWindow> databaseReset_ =
        std::make_unique<DatabaseResetWindow>(endProgram_, admin_.get());
    std::unique_ptr<ClosedFilesRemovalWindow> closedFilesRemoval_ =
        std::make_unique<ClosedFilesRemovalWindow>(
            ShownClient{[this] { return mainWindow_->recordBoxes().clientName; },
                        [this] { return mainWindow_->recordBoxes().clientRef; }},
            endProgram_, admin_.get());
    std::unique_ptr<InstallerWindow> installer_ = std::make_unique<InstallerWindow>(
        workingFolder_, [] { return platform::listDrives(platform::productFolder()); },
        [this](const QString&) { firstClientContact_->showBlocking(); }, admin_.get());
};

}  // namespace vantor::app
