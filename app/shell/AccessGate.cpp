/*
 * Builds the access gate window at fixed pixel positions, checks the typed code against the
 * access-code file and, at administrator level, writes a new code or case title and then restarts
 * the product. The free functions do the file writes and the restart, so the gate's slots only
 * read their boxes and call them. A wrong or refused code, a missing file and a closed window end
 * the program through endProgram, which calls the given ending function once at most; a matching
 * code emits codeAccepted instead. The constructor wires the controls and then runs initialise,
 * which shows the stored case title or ends the program.
 */
#include "app/shell/AccessGate.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/admin/AdminSupport.h"
#include "platform/Launcher.h"
#include "platform/Programs.h"
#include "richtext/Ansi.h"
#include "richtext/ProgramEnd.h"
#include "richtext/Prompts.h"
#include "store/AccessCodeFile.h"

namespace vantor::app {

namespace {

// The window and the title band share one width, so every label built by centredLabel spans the
// whole window.
constexpr int kWidth = AccessGate::kTitleBandWidth;
// These capacities are both the lengths the boxes accept and the lengths written to the file: 60
// characters of case title and 10 of code.
constexpr int kCaseTitleCapacity = 60;
constexpr int kCodeCapacity = 10;

const QString kCaption = QStringLiteral("Vantorwick v1.3r9");

// Draws the 512 by 170 band at the top of the gate, with a rule 56 pixels in from each side and
// the name centred above it.
QPixmap productPicture() {
    QPixmap picture(kWidth, 170);
    picture.fill(QColor(18, 32, 64));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(196, 160, 72), 3));
    painter.drawLine(56, 120, kWidth - 56, 120);
    QFont font = painter.font();
    font.setPointSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 30, kWidth, 80), Qt::AlignCenter, QStringLiteral("Vantorwick"));
    return picture;
}

// The label is as wide as the window, so centring its text centres it in the window.
QLabel* centredLabel(const QString& text, int top, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, top, kWidth, height);
    return label;
}

}  // namespace

void tellUnstorable(QChar character) {
    richtext::prompts().inform(
        QObject::tr("The character \"%1\" cannot be stored in the access code file !!!!")
            .arg(character));
}

bool storeCaseTitle(const std::filesystem::path& workingFolder, const QString& title) {
    // The title is cut before conversion, so a character past the 60th can never make the store
    // fail.
    const QString cut = title.left(kCaseTitleCapacity);
    const auto bytes = richtext::toAnsi(cut);
    if (!bytes) {
        tellUnstorable(*richtext::firstUnstorableCharacter(cut));
        return false;
    }
    const store::AccessCodeFile file(workingFolder);
    backUpDataFiles(workingFolder);
    // The rest of the record is read back and kept, so only the case title changes.
    store::AccessCodeRecord record = file.read();
    record.case_title = *bytes;
    file.write(record);
    return true;
}

bool storeAccessCode(const std::filesystem::path& workingFolder, const QString& code,
                     const QString& title) {
    const QString cutTitle = title.left(kCaseTitleCapacity);
    const auto typed = richtext::toAnsi(code);
    const auto titleBytes = richtext::toAnsi(cutTitle);
    if (!typed || !titleBytes) {
        // When both texts fail, the code's character is named, since the title is searched only
        // after the code has converted.
        tellUnstorable(*richtext::firstUnstorableCharacter(typed ? cutTitle : code));
        return false;
    }
    backUpDataFiles(workingFolder);
    // The whole record is replaced, so the title passed in becomes the stored one;
    // createAccessCode passes the title the label shows.
    store::AccessCodeFile(workingFolder)
        .write({store::transformAccessCode(*typed).substr(0, kCodeCapacity), *titleBytes});
    return true;
}

void startRestartProgram(const std::filesystem::path& workingFolder) {
    // The working folder ends in a separator, as the system writes it.
    std::string folder = workingFolder.string();
    // For example "/opt/app" becomes "/opt/app/" before the program name is added; an empty folder
    // stays empty and gives the bare name.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string restart = folder + "Restart_Vantorwick.dll";
    // An installed system keeps the programs on PATH, away from the drive.
    if (!platform::resolveProgram(restart, workingFolder)) {
        // Only when resolveProgram gives nothing for the folder's program is PATH searched; the
        // found path is quoted as one argument, since it may hold spaces.
        if (const auto installed = platform::findOnPath("Restart_Vantorwick")) {
            platform::launcher().runCommandLine(platform::quoteArgument(installed->string()));
            return;
        }
    }
    // Otherwise, or when PATH has no such program, the folder's path is run unquoted.
    platform::launcher().runCommandLine(restart);
}

void quitEventLoop() {
    richtext::endProgram();
}

bool isRefusedNewCode(const QString& code) {
    // Only these three spellings are refused besides the empty text; "aDmin", for instance, is
    // accepted.
    return code.isEmpty() || code == QLatin1String("Admin") || code == QLatin1String("ADMIN") ||
           code == QLatin1String("admin");
}

AccessGate::AccessGate(AccessLevel level, std::filesystem::path workingFolder,
                       std::function<void()> endProgram, std::unique_ptr<CapsLockReader> capsLock,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      level_(level),
      workingFolder_(std::move(workingFolder)),
      endProgram_(std::move(endProgram)),
      capsLock_(std::move(capsLock)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, 170);
    Image1->setPixmap(productPicture());

    Label3 = centredLabel(QStringLiteral("Legally Confidential"), 180, 26, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont headingFont = Label3->font();
    headingFont.setPointSize(14);
    headingFont.setBold(true);
    Label3->setFont(headingFont);

    Titlelabel = new QLabel(this);
    Titlelabel->setObjectName(QStringLiteral("Titlelabel"));
    Titlelabel->setToolTip(QStringLiteral("Case Title"));
    Titlelabel->move(0, 214);

    Label1 = centredLabel(QStringLiteral("Please Enter Authorisation Code !!!!"), 252, 22, this);
    Label1->setObjectName(QStringLiteral("Label1"));

    AuthEdit1 = new QLineEdit(this);
    AuthEdit1->setObjectName(QStringLiteral("AuthEdit1"));
    AuthEdit1->setAccessibleName(QStringLiteral("Authorisation Code"));
    AuthEdit1->setGeometry(181, 282, 150, 24);
    // The box takes at most 10 characters, the stored code's length, and masks each one.
    AuthEdit1->setMaxLength(kCodeCapacity);
    AuthEdit1->setEchoMode(QLineEdit::Password);
    AuthEdit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'

    Label2 = centredLabel(QStringLiteral("Caps Lock Off"), 314, 20, this);
    Label2->setObjectName(QStringLiteral("Label2"));

    AuthButton1 = new QPushButton(QStringLiteral("Authorisation"), this);
    AuthButton1->setObjectName(QStringLiteral("AuthButton1"));
    AuthButton1->setGeometry(181, 346, 150, 30);

    Button1 = new QPushButton(QStringLiteral("Create Authorisation Code"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(156, 486, 200, 30);

    titleEdit1 = new QLineEdit(this);
    titleEdit1->setObjectName(QStringLiteral("titleEdit1"));
    titleEdit1->setGeometry(56, 524, 400, 24);
    titleEdit1->setMaxLength(kCaseTitleCapacity);

    CreateTitleButton = new QPushButton(QStringLiteral("Create Case Title"), this);
    CreateTitleButton->setObjectName(QStringLiteral("CreateTitleButton"));
    CreateTitleButton->setGeometry(156, 556, 200, 30);

    Admin_Display = new QAction(this);
    Admin_Display->setObjectName(QStringLiteral("Admin_Display"));
    // F5 works only while the gate is the active window, and only at administrator level, since
    // initialise enables the action just then.
    Admin_Display->setShortcut(Qt::Key_F5);
    Admin_Display->setShortcutContext(Qt::WindowShortcut);
    addAction(Admin_Display);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The caps-lock label is polled every 20 ms, but only while the gate is shown.
    Timer1->setInterval(20);

    connect(AuthButton1, &QPushButton::clicked, this, &AccessGate::checkAccessCode);
    connect(AuthEdit1, &QLineEdit::returnPressed, this, &AccessGate::checkAccessCode);
    connect(Button1, &QPushButton::clicked, this, &AccessGate::createAccessCode);
    connect(CreateTitleButton, &QPushButton::clicked, this, &AccessGate::createCaseTitle);
    connect(Admin_Display, &QAction::triggered, this, &AccessGate::showAdminControls);
    connect(Timer1, &QTimer::timeout, this, &AccessGate::showCapsLockState);

    setFixedSize(kWidth, kHeight);
    // The window is centred on its screen's available area; without a screen it keeps its default
    // position.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // initialise may end the program from inside the constructor; endProgram_ is already set by
    // then, since members are initialised first.
    initialise();
}

AccessGate::~AccessGate() = default;

QString AccessGate::authorisationCode() const {
    return AuthEdit1->text();
}

void AccessGate::setAuthorisationCode(const QString& code) {
    AuthEdit1->setText(code);
}

QString AccessGate::caseTitleText() const {
    return Titlelabel->text();
}

void AccessGate::initialise() {
    const bool administrator = level_ == AccessLevel::Administrator;
    AuthButton1->setEnabled(true);
    for (QWidget* control : {static_cast<QWidget*>(Button1), static_cast<QWidget*>(titleEdit1),
                             static_cast<QWidget*>(CreateTitleButton)}) {
        // Without administrator level, Button1, the title box and its button are disabled and
        // hidden.
        control->setEnabled(administrator);
        control->setVisible(administrator);
    }
    QPalette titlePalette = titleEdit1->palette();
    // The title box's background takes the button colour when not administrator, so it reads as
    // inactive.
    titlePalette.setColor(QPalette::Base, administrator ? palette().color(QPalette::Base)
                                                        : palette().color(QPalette::Button));
    titleEdit1->setPalette(titlePalette);
    Admin_Display->setEnabled(administrator);
    // Resets to the short height, so the creation controls start out of view until F5.
    setFixedHeight(kHeight);

    const store::AccessCodeFile file(workingFolder_);
    // Without the access-code file no code can be checked, so the user is told and the program
    // ends; the case title is read only when the file exists.
    if (!file.exists()) {
        richtext::prompts().inform(QStringLiteral("Not Installed Properly !!!!"));
        endProgram();
        return;
    }
    showCaseTitle(richtext::fromAnsi(file.read().case_title));
}

void AccessGate::onActivated() {
    AuthEdit1->setFocus();
}

void AccessGate::changeEvent(QEvent* event) {
    // Every time the gate becomes the active window the code box takes the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivated();
    QWidget::changeEvent(event);
}

void AccessGate::closeEvent(QCloseEvent* event) {
    // Closing the gate ends the whole program instead of just hiding the window.
    event->accept();
    endProgram();
}

// The caps-lock display only matters while the gate is in view.
void AccessGate::showEvent(QShowEvent* event) {
    showCapsLockState();
    Timer1->start();
    QWidget::showEvent(event);
}

void AccessGate::hideEvent(QHideEvent* event) {
    Timer1->stop();
    QWidget::hideEvent(event);
}

void AccessGate::showCapsLockState() {
    Label2->setText(capsLockLabelText(capsLock_->read()));
}

void AccessGate::showAdminControls() {
    // Toggles between the two heights: 475 keeps the creation controls below the window's edge and
    // 595 shows them.
    setFixedHeight(height() == kAdminHeight ? kHeight : kAdminHeight);
}

void AccessGate::checkAccessCode() {
    const store::AccessCodeFile file(workingFolder_);
    // The case title is read again on every check, so the label follows the file even if it
    // changed after start.
    showCaseTitle(richtext::fromAnsi(file.read().case_title));
    // A character without a Windows-1252 form cannot be in a stored code.
    const auto typed = richtext::toAnsi(AuthEdit1->text());
    if (!typed || !file.codeMatches(*typed)) {
        // The gate is minimised before the message, and a wrong code ends the program: there is no
        // second try.
        showMinimized();
        richtext::prompts().inform(QStringLiteral("Authorisation Code Incorrect"));
        endProgram();
        return;
    }
    emit codeAccepted();
}

void AccessGate::createAccessCode() {
    const QString code = AuthEdit1->text();
    // A refused code ends the program rather than letting the user type again.
    if (isRefusedNewCode(code)) {
        richtext::prompts().inform(
            QStringLiteral("You must enter a valid authorisation code !!!!"));
        endProgram();
        return;
    }
    // With the file missing nothing is written but the product is still restarted; when a
    // character cannot be stored the gate stays open and nothing is written.
    if (store::AccessCodeFile(workingFolder_).exists() &&
        !storeAccessCode(workingFolder_, code, Titlelabel->text()))
        return;
    restartProduct();
}

void AccessGate::createCaseTitle() {
    const store::AccessCodeFile file(workingFolder_);
    // Without the file the button does nothing.
    if (!file.exists())
        return;
    // The cut happens here too, so the label shows exactly what storeCaseTitle writes: a
    // 75-character entry shows and stores its first 60.
    const QString newTitle = titleEdit1->text().left(kCaseTitleCapacity);
    if (!storeCaseTitle(workingFolder_, newTitle))
        return;
    showCaseTitle(newTitle);
    restartProduct();
}

void AccessGate::showCaseTitle(const QString& title) {
    Titlelabel->setText(title);
    Titlelabel->adjustSize();
    // Centres the resized label in the 512-pixel band, keeping its row: a label 200 pixels wide
    // moves to x = 156.
    Titlelabel->move((kTitleBandWidth - Titlelabel->width()) / 2, Titlelabel->y());
}

void AccessGate::restartProduct() {
    // The restart program is started before endProgram, since the event loop may quit as soon as
    // endProgram runs.
    startRestartProgram(workingFolder_);
    endProgram();
}

void AccessGate::endProgram() {
    // Later calls return at once, so endProgram_ runs only once however many paths ask for the
    // end; programEnding() reports the flag.
    if (programEnding_)
        return;
    programEnding_ = true;
    endProgram_();
}

}  // namespace vantor::app
