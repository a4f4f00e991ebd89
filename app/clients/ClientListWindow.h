#pragma once
// The client list: every client with contact details, sorted, and the
// selected client's references in file order. Clicks put the client and
// reference into the main window's boxes; the reference list's menu modifies
// and deletes references added by hand, the window's menu adds one. Created
// at start, shown without blocking the main window.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace vantor::app {

class TitleList;

// The main window's client boxes and the one command of it the list reaches.
struct MainClientBoxes {
    std::function<QString()> clientName;
    std::function<void(const QString&)> setClientName;
    std::function<QString()> clientRef;
    std::function<void(const QString&)> setClientRef;
    std::function<std::filesystem::path()> workingFolder;
    // The main window's View_Clients_Details: the details of its named client.
    std::function<void()> viewClientDetails;
};

class ClientListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClientListWindow(MainClientBoxes main, QWidget* parent = nullptr);

    const MainClientBoxes& main() const { return main_; }
    std::filesystem::path workingFolder() const { return main_.workingFolder(); }

    // The client selected in the client list; nothing when none is.
    std::optional<QString> selectedClient() const;
    // The client whose references the reference list shows; it stays when
    // the client list is rebuilt, and the main window's box may be edited.
    const std::optional<QString>& referencesClient() const { return referencesClient_; }
    // The selected entry of the reference list, or -1, and its text.
    int selectedReferenceRow() const;
    QString selectedReference() const;
    QStringList references() const;
    void showReferences(const QString& client, const QStringList& references);
    void replaceSelectedReference(const QString& reference);

    // Handlers.
    void onActivated();
    void clientPicked();
    void referencePicked();
    void referenceChosen();
    void addReferenceToClient();
    void modifySelectedReference();
    void deleteSelectedReference();

signals:
    // The add and modify dialogs open on these.
    void addReferenceRequested();
    void modifyReferenceRequested();

private:
    void clearReferences();

    MainClientBoxes main_;
    std::optional<QString> referencesClient_;
    QLabel* Label1;
    TitleList* List_All_Clients_ListBox1;
    TitleList* List_All_Clients_Refs_ListBox1;
    QMenu* List_All_Clients_PopupMenu1;
    QMenu* List_All_Clients_Refs_PopupMenu1;
};

// Shows a window of the client list family centred on the desktop and makes
// it the active one.
void showCentredAndActive(QWidget& window);

}  // namespace vantor::app
