#pragma once
// The access gate: asks for the installation's access code before the main
// record window is shown. The code box's text becomes the user's stamp name
// for the rest of the run; at administrator level the gate also writes a new
// access code or case title into vantorwick.dll and restarts the product.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/shell/AccessLevel.h"
#include "app/shell/CapsLock.h"
#include "app/shell/GateState.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vantor::app {

// Ends the program (richtext::endProgram): at once when the event loop runs,
// whatever boxes are open; decided during start-up, the loop is never entered.
void quitEventLoop();

// The code box texts the creation button refuses.
bool isRefusedNewCode(const QString& code);

// Tells the user that a character cannot be stored in the access-code file.
void tellUnstorable(QChar character);

// The two writes of the access-code file vantorwick.dll, which must exist;
// the data files are backed up first. A new case title (cut to 60) keeps the
// stored code; a new code (transformed, cut to 10) is written with `title`.
// False, and the user told, when a text holds a character the file cannot
// store; nothing is written then.
bool storeCaseTitle(const std::filesystem::path& workingFolder, const QString& title);
bool storeAccessCode(const std::filesystem::path& workingFolder, const QString& code,
                     const QString& title);

// Starts the restart program Restart_Vantorwick.dll from the working folder,
// which brings the product back once this program has ended.
void startRestartProgram(const std::filesystem::path& workingFolder);

class AccessGate : public QWidget, public GateState {
    Q_OBJECT
public:
    static constexpr int kHeight = 475;          // the creation controls out of view
    static constexpr int kAdminHeight = 595;     // the creation controls in view
    static constexpr int kTitleBandWidth = 512;  // the title label is centred in it

    // `endProgram` ends the whole program (quitEventLoop in the application).
    AccessGate(AccessLevel level, std::filesystem::path workingFolder,
               std::function<void()> endProgram,
               std::unique_ptr<CapsLockReader> capsLock = systemCapsLockReader(),
               QWidget* parent = nullptr);
    ~AccessGate() override;

    // The code box: the user's stamp name, and where a changed code is put.
    QString authorisationCode() const override;
    void setAuthorisationCode(const QString& code);
    // The installation's case title as the gate shows it.
    QString caseTitleText() const override;
    void showCaseTitle(const QString& title);

    // Whether the gate has asked for the program to end.
    bool programEnding() const { return programEnding_; }

signals:
    // The typed code matched: the main window takes over.
    void codeAccepted();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initialise();
    void onActivated();
    void showCapsLockState();
    void showAdminControls();
    void checkAccessCode();
    void createAccessCode();
    void createCaseTitle();

    void restartProduct();
    void endProgram();

    AccessLevel level_;
    std::filesystem::path workingFolder_;
    std::function<void()> endProgram_;
    std::unique_ptr<CapsLockReader> capsLock_;
    bool programEnding_ = false;

    QLabel* Image1;
    QLabel* Label3;
    QLabel* Titlelabel;
    QLabel* Label1;
    QLineEdit* AuthEdit1;
    QLabel* Label2;
    QPushButton* AuthButton1;
    QPushButton* Button1;
    QLineEdit* titleEdit1;
    QPushButton* CreateTitleButton;
    QAction* Admin_Display;
    QTimer* Timer1;
};

}  // namespace vantor::app
