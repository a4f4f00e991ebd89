/*
 * Builds the admin window as a column of buttons and provides showOverAdminWindow for the windows
 * its commands open. Each press runs either an AdminCommands callback or a member that first tests
 * the access level; every handler is wrapped by reportingErrors. The level is fixed at
 * construction and tested again on every press of the three guarded buttons. A callback left empty
 * makes its button do nothing.
 */
#include "app/admin/AdminWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/admin/AdminSupport.h"
#include "app/common/FormActivation.h"
#include "platform/Launcher.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"

namespace vantor::app {

using richtext::reportingErrors;

namespace {

// The window becomes the button's parent, so Qt deletes the button with the window; the fixed
// minimum size keeps the column's buttons the same size.
QPushButton* addButton(QWidget* window, QVBoxLayout* layout, const char* name,
                       const QString& caption) {
    auto* button = new QPushButton(caption, window);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(220, 32);
    layout->addWidget(button);
    return button;
}

}  // namespace

void showOverAdminWindow(QWidget& window) {
    // The child opens 48 pixels right of and below the owner's frame corner: an owner at (100, 80)
    // puts the child at (148, 128).
    constexpr int kOffset = 48;
    // Only a dialog is marked as belonging to its owner for the window
    // manager (transient for it), which then keeps it above the owner.
    if (window.windowType() != Qt::Dialog)
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Widening comes before positioning, so the centring below uses the final width.
    const int captionWidth = richtext::captionFittingWidth(window.windowTitle());
    if (window.minimumWidth() < captionWidth)
        window.setMinimumWidth(captionWidth);
    if (window.width() < captionWidth)
        window.resize(captionWidth, window.height());
    const QWidget* owner = window.parentWidget();
    // A hidden or absent owner gives no corner to offset from, so the window is centred on the
    // primary screen's free area; with no screen it stays where it is.
    if (owner != nullptr && owner->isVisible()) {
        window.move(owner->frameGeometry().topLeft() + QPoint(kOffset, kOffset));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    // Raising and activating follow show, so a window reopened behind others comes to the front
    // with focus.
    window.show();
    window.raise();
    window.activateWindow();
}

// The hints ask for a title bar without the default caption buttons.
AdminWindow::AdminWindow(AccessLevel level, AdminCommands commands, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      level_(level),
      commands_(std::move(commands)) {
    setObjectName(QStringLiteral("Admin_Form1"));
    setWindowTitle(QStringLiteral("Admin Form"));

    auto* layout = new QVBoxLayout(this);
    Set_Title_BitBtn1 = addButton(this, layout, "Set_Title_BitBtn1", QStringLiteral("Set Title"));
    Set_Authorisation_Code_BitBtn1 = addButton(this, layout, "Set_Authorisation_Code_BitBtn1",
                                               QStringLiteral("Set Authorisation Code"));
    Reset_Database_BitBtn1 =
        addButton(this, layout, "Reset_Database_BitBtn1", QStringLiteral("Reset Database"));
    Shred_Files_BitBtn1 =
        addButton(this, layout, "Shred_Files_BitBtn1", QStringLiteral("Delete Files"));
    Install_BitBtn1 =
        addButton(this, layout, "Install_BitBtn1", QStringLiteral("Install Vantorwick"));
    Browser_Button = addButton(this, layout, "Browser_Button", QStringLiteral("Browser"));

    // F5 here closes the window, as F5 in the main window opened it.
    Close_Admin_Form = new QAction(this);
    Close_Admin_Form->setObjectName(QStringLiteral("Close_Admin_Form"));
    Close_Admin_Form->setShortcut(Qt::Key_F5);
    // Window context: F5 fires only while this window is active, so F5 pressed in the main window
    // is not taken here.
    Close_Admin_Form->setShortcutContext(Qt::WindowShortcut);
    addAction(Close_Admin_Form);

    // Changing the title or the code is open to any level, so these two handlers call their
    // commands with no access test.
    connect(Set_Title_BitBtn1, &QPushButton::clicked, this, reportingErrors([this] {
                if (commands_.showChangeTitle)
                    commands_.showChangeTitle();
            }));
    connect(Set_Authorisation_Code_BitBtn1, &QPushButton::clicked, this, reportingErrors([this] {
                if (commands_.showChangeCode)
                    commands_.showChangeCode();
            }));
    connect(Reset_Database_BitBtn1, &QPushButton::clicked, this,
            reportingErrors(this, &AdminWindow::resetDatabase));
    connect(Shred_Files_BitBtn1, &QPushButton::clicked, this,
            reportingErrors(this, &AdminWindow::deleteFiles));
    connect(Install_BitBtn1, &QPushButton::clicked, this,
            reportingErrors(this, &AdminWindow::installProduct));
    connect(Browser_Button, &QPushButton::clicked, this,
            reportingErrors(this, &AdminWindow::startNotesBrowser));
    connect(Close_Admin_Form, &QAction::triggered, this, &QWidget::close);

    // The window has no edit box, so activation puts focus on the window itself.
    new FormActivation(this, [this] { setFocus(); });
}

// The level test runs first and tells the user when it falls short, even when no command is set;
// the command runs only when both hold.
void AdminWindow::resetDatabase() {
    if (requireAdministrator(level_) && commands_.showDatabaseReset)
        commands_.showDatabaseReset();
}

void AdminWindow::deleteFiles() {
    if (requireAdministrator(level_) && commands_.showClosedFilesRemoval)
        commands_.showClosedFilesRemoval();
}

void AdminWindow::installProduct() {
    if (requireAdministrator(level_) && commands_.showInstaller)
        commands_.showInstaller();
}

// The path and the empty argument string are passed as they stand.
void AdminWindow::startNotesBrowser() {
    // An outside program: started when present, its absence not reported.
    platform::launcher().openWith("R:\\NotesBrowser.exe", "");
}

}  // namespace vantor::app
