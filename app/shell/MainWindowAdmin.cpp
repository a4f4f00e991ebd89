// F5 opens the admin window, whatever the access level: its commands check
// the level themselves.
#include "app/shell/MainWindow.h"

namespace vantor::app {

void MainWindow::showAdminWindow() {
    if (showAdmin)
        showAdmin();
}

}  // namespace vantor::app
