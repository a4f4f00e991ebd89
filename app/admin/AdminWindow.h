#pragma once
// The admin window: the doorway to the administration windows, opened with
// F5 from the main window by any user. Changing the title or the code and the
// notes browser are open to all; resetting data, deleting a client's closed
// files and installing need the administrator level, tested on every press.

#include <QWidget>
#include <functional>

#include "app/shell/AccessLevel.h"

class QPushButton;
class QAction;

namespace vantor::app {

// The windows the admin window opens; the application wires them.
struct AdminCommands {
    std::function<void()> showChangeTitle;
    std::function<void()> showChangeCode;
    std::function<void()> showDatabaseReset;
    std::function<void()> showClosedFilesRemoval;
    // Empties the installer's fields and shows it.
    std::function<void()> showInstaller;
};

// Shows a window the admin window opens and owns (its parent): the window
// manager keeps it above the admin window, it opens down and to the right of
// the admin window's corner so that both stay in view, and it is wide enough
// for its whole caption.
void showOverAdminWindow(QWidget& window);

class AdminWindow : public QWidget {
    Q_OBJECT
public:
    AdminWindow(AccessLevel level, AdminCommands commands, QWidget* parent = nullptr);

private:
    void resetDatabase();
    void deleteFiles();
    void installProduct();
    void startNotesBrowser();

    AccessLevel level_;
    AdminCommands commands_;

    QPushButton* Set_Title_BitBtn1;
    QPushButton* Set_Authorisation_Code_BitBtn1;
    QPushButton* Reset_Database_BitBtn1;
    QPushButton* Shred_Files_BitBtn1;
    QPushButton* Install_BitBtn1;
    QPushButton* Browser_Button;
    QAction* Close_Admin_Form;
};

}  // namespace vantor::app
