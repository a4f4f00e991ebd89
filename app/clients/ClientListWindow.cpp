/*
 * Builds a stay-on-top window with two columns: the clients read from the working folder's details
 * file, and the references of the client last clicked. Picking a client writes its name into the
 * main window's box through main_ and reloads the reference column. Picking a reference writes the
 * reference box, and a double click also closes the window. Add and modify only emit signals for
 * the dialogs listening to them, while delete writes to the references file itself and drops the
 * row. Each activation reloads the client list and leaves the reference column as it was.
 */
#include "app/clients/ClientListWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "app/clients/ClientReferences.h"
#include "app/common/FormActivation.h"
#include "app/shell/TitleList.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"

namespace vantor::app {

namespace {

// Shown when the details file is missing, both when the client list is reloaded and when a
// client's references are read.
const QString kNoContactDetails = QStringLiteral("No Contact Details Found !!!!");

// The action is parented to owner, which deletes it along with itself; the object name lets it be
// found by name.
QAction* makeAction(QWidget* owner, const char* name, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

// Moves the window so its centre lands on the centre of the primary screen's available area. With
// an available area of 1920 by 1040 the centre is (960, 520); a 560 by 420 window has rect centre
// (279, 209), so it moves to (681, 311). Without a primary screen it is shown where it already is.
void showCentredAndActive(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    window.activateWindow();
}

// The flags make a separate top-level window that stays above the others, with only a title, close
// and minimise in its frame; main_ holds the callbacks that reach the main window.
ClientListWindow::ClientListWindow(MainClientBoxes main, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      main_(std::move(main)) {
    setObjectName(QStringLiteral("List_All_Clients_Form"));
    setWindowTitle(QStringLiteral("List All Client's"));
    setFixedSize(560, 420);

    Label1 = new QLabel(
        QStringLiteral("This form will only display Client's with contact details !!!!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label1->setGeometry(10, 8, 540, 20);
    auto* nameHeading = new QLabel(QStringLiteral("Client's Name"), this);
    nameHeading->setGeometry(10, 34, 260, 18);
    auto* refHeading = new QLabel(QStringLiteral("Client's Ref"), this);
    refHeading->setGeometry(290, 34, 260, 18);
    // The client column sorts its titles, but the reference column keeps the order it is given,
    // because row 0 must stay the default reference and rows match references() by index.
    List_All_Clients_ListBox1 =
        new TitleList(QStringLiteral("List_All_Clients_ListBox1"), /*sorted=*/true, this);
    List_All_Clients_ListBox1->setGeometry(10, 56, 270, 354);
    List_All_Clients_Refs_ListBox1 =
        new TitleList(QStringLiteral("List_All_Clients_Refs_ListBox1"), /*sorted=*/false, this);
    List_All_Clients_Refs_ListBox1->setGeometry(290, 56, 260, 354);

    // A click or arrow key picks; the focus or a right-click does not.
    connect(List_All_Clients_ListBox1, &TitleList::entrySelected, this,
            richtext::reportingErrors(this, &ClientListWindow::clientPicked));
    connect(List_All_Clients_Refs_ListBox1, &TitleList::entrySelected, this,
            richtext::reportingErrors(this, &ClientListWindow::referencePicked));
    // Only a double click on a reference closes the window after setting it.
    connect(List_All_Clients_Refs_ListBox1, &QAbstractItemView::doubleClicked, this,
            richtext::reportingErrors(this, &ClientListWindow::referenceChosen));

    // The window's menu, on the window and the client column.
    List_All_Clients_PopupMenu1 = new QMenu(this);
    List_All_Clients_PopupMenu1->setObjectName(QStringLiteral("List_All_Clients_PopupMenu1"));
    QAction* add = makeAction(this, "Add_a_new_Ref_to_client1", "Add a new Ref to client");
    List_All_Clients_PopupMenu1->addAction(add);
    connect(add, &QAction::triggered, this,
            richtext::reportingErrors(this, &ClientListWindow::addReferenceToClient));
    // Both the window background and the client column open the same menu, and each maps the click
    // position from its own widget to the screen.
    for (QWidget* area :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(List_All_Clients_ListBox1)}) {
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(area, &QWidget::customContextMenuRequested, this, [this, area](const QPoint& at) {
            List_All_Clients_PopupMenu1->exec(area->mapToGlobal(at));
        });
    }

    // The reference column's menu.
    List_All_Clients_Refs_PopupMenu1 = new QMenu(this);
    List_All_Clients_Refs_PopupMenu1->setObjectName(
        QStringLiteral("List_All_Clients_Refs_PopupMenu1"));
    QAction* modify =
        makeAction(this, "Modify_an_existing_clients_ref1", "Modify an existing clients ref");
    QAction* remove =
        makeAction(this, "Delete_An_Existing_Clients_Ref1", "Delete An Existing Clients Ref");
    List_All_Clients_Refs_PopupMenu1->addAction(modify);
    List_All_Clients_Refs_PopupMenu1->addAction(remove);
    connect(modify, &QAction::triggered, this,
            richtext::reportingErrors(this, &ClientListWindow::modifySelectedReference));
    connect(remove, &QAction::triggered, this,
            richtext::reportingErrors(this, &ClientListWindow::deleteSelectedReference));
    List_All_Clients_Refs_ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Item views report the context-menu position relative to their viewport, so it is mapped from
    // the viewport here.
    connect(List_All_Clients_Refs_ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) {
                List_All_Clients_Refs_PopupMenu1->exec(
                    List_All_Clients_Refs_ListBox1->viewport()->mapToGlobal(at));
            });

    // A menu bar that is never shown: F3 opens the details of the main
    // window's client.
    QAction* details = makeAction(this, "View_Clients_Details1", {});
    // Added to the window with a window-wide shortcut context, the action fires on F3 whenever
    // this window is active, though it appears in no menu.
    details->setShortcut(QKeySequence(Qt::Key_F3));
    details->setShortcutContext(Qt::WindowShortcut);
    addAction(details);
    connect(details, &QAction::triggered, this, richtext::reportingErrors([this] {
        // The callback may be empty, and then F3 does nothing.
        if (main_.viewClientDetails)
            main_.viewClientDetails();
    }));

    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

// The title is read only when a row is selected, so a list with no selection yields nullopt rather
// than a text.
std::optional<QString> ClientListWindow::selectedClient() const {
    if (List_All_Clients_ListBox1->selectedRow() < 0)
        return std::nullopt;
    return List_All_Clients_ListBox1->selectedTitle();
}

int ClientListWindow::selectedReferenceRow() const {
    return List_All_Clients_Refs_ListBox1->selectedRow();
}

// The row indexes the titles as shown, so both must come from the same list; a row of -1 yields an
// empty string.
QString ClientListWindow::selectedReference() const {
    const int row = selectedReferenceRow();
    return row < 0 ? QString() : references().at(row);
}

QStringList ClientListWindow::references() const {
    return List_All_Clients_Refs_ListBox1->titles();
}

// Records which client the rows belong to together with the rows. Delete and the modify dialog
// then write against that client even if the main window's box has been edited since.
void ClientListWindow::showReferences(const QString& client, const QStringList& references) {
    referencesClient_ = client;
    List_All_Clients_Refs_ListBox1->setTitles(references);
}

// Resetting the client makes delete and the modify dialog do nothing until a client's references
// are loaded again.
void ClientListWindow::clearReferences() {
    referencesClient_.reset();
    List_All_Clients_Refs_ListBox1->clearTitles();
}

void ClientListWindow::replaceSelectedReference(const QString& reference) {
    // Replaces the text of the selected row; the row index is passed on as it is, -1 included.
    List_All_Clients_Refs_ListBox1->replaceTitle(selectedReferenceRow(), reference);
}

void ClientListWindow::onActivated() {
    // The reference list keeps what it showed until a client is clicked; the
    // client list is read again and keeps the client selected in it.
    const std::optional<QString> selected = selectedClient();
    // The list is emptied before the read, so when the details file is missing the column stays
    // empty behind the message.
    List_All_Clients_ListBox1->clearTitles();
    const std::optional<QStringList> names = clientListNames(workingFolder());
    if (!names) {
        richtext::prompts().inform(kNoContactDetails);
        return;
    }
    List_All_Clients_ListBox1->setTitles(*names);
    // indexOf gives -1 when the previously selected name is no longer in the file, and that -1 is
    // what is passed on.
    if (selected) {
        List_All_Clients_ListBox1->selectRowQuietly(
            List_All_Clients_ListBox1->titles().indexOf(*selected));
    }
}

void ClientListWindow::clientPicked() {
    const std::optional<QString> client = selectedClient();
    if (!client)
        return;
    // The main window's box is set before the references are read, so it changes even when the
    // details file turns out to be missing.
    main_.setClientName(*client);
    // Clearing first means a failed read leaves no references and no references client, rather
    // than those of the previous client.
    clearReferences();
    const std::optional<QStringList> references =
        clientReferenceList(workingFolder(), *client, AddedReferences::NotDeleted);
    if (!references) {
        richtext::prompts().inform(kNoContactDetails);
        return;
    }
    showReferences(*client, *references);
}

void ClientListWindow::referencePicked() {
    // Ignores the signal when no row is selected.
    if (selectedReferenceRow() >= 0)
        main_.setClientRef(selectedReference());
}

void ClientListWindow::referenceChosen() {
    if (selectedReferenceRow() < 0)
        return;
    main_.setClientRef(selectedReference());
    close();
}

void ClientListWindow::addReferenceToClient() {
    emit addReferenceRequested();
}

void ClientListWindow::modifySelectedReference() {
    const int row = selectedReferenceRow();
    // With no reference selected there is nothing to modify.
    if (row < 0)
        return;
    // Row 0 holds the default reference, which this window refuses to change.
    if (row == 0) {
        richtext::prompts().inform(
            QStringLiteral("You can not MODIFY a default Client's Ref !!!!"));
        return;
    }
    // The dialog listening on this signal reads the row and client again before writing.
    emit modifyReferenceRequested();
}

void ClientListWindow::deleteSelectedReference() {
    const int row = selectedReferenceRow();
    // With no reference selected there is nothing to delete.
    if (row < 0 || !referencesClient_)
        return;
    if (row == 0) {
        richtext::prompts().inform(
            QStringLiteral("You can not DELETE a default Client's Ref !!!!"));
        return;
    }
    // Marks the record deleted in the references file, under the client the rows were loaded for.
    const ReferenceWrite written =
        deleteReference(workingFolder(), *referencesClient_, selectedReference());
    // A references file that was missing has just been created empty, so there is no record to
    // mark and the list is left alone.
    if (written == ReferenceWrite::RefsFileMade)
        return;
    // Any other result drops the row from the shown copy. With rows [default, X1, X2] and X1
    // selected, row 1 is removed and [default, X2] is shown again under the same client.
    QStringList shown = references();
    shown.removeAt(row);
    showReferences(*referencesClient_, shown);
}

}  // namespace vantor::app
