/*
 * Qt front end for install. InstallerWindow collects the installation details and a target drive,
 * checks them, backs up data files already on the drive, and runs install on the UI thread.
 * InstallationProgressWindow shows the percentage and the current file during the install. The
 * drive list is read again each time the window is shown. The hidden Drive_Edit1 holds the chosen
 * mount point so a refresh can keep the same drive, and the hidden Date_Edit1 mirrors the picker's
 * date as the text install writes.
 */
#include "app/admin/InstallerWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/admin/AdminSupport.h"
#include "app/admin/Installation.h"
#include "app/common/FormActivation.h"
#include "app/shell/AccessGate.h"
#include "platform/Clock.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"
#include "store/Backup.h"

namespace vantor::app {

namespace {

// A limit of 0 or less leaves QLineEdit's default maximum length.
QLineEdit* makeEdit(QWidget* parent, const char* name, int limit = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (limit > 0)
        edit->setMaxLength(limit);
    return edit;
}

// Qt's "MM" is the zero-padded month, so day and month always have two digits.
QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

// CustomizeWindowHint with only the title hint shows a title bar without close or minimise
// buttons, and the window stays above others.
InstallationProgressWindow::InstallationProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Installation_Progression_Form1"));
    setWindowTitle(QStringLiteral("Installation Progression"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Installation Progression. "), this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Range 0 to 100 matches InstallProgress::percent.
    ProgressBar1->setRange(0, 100);
    layout->addWidget(ProgressBar1);
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("fileLabel"));
    fileLabel_->setMinimumWidth(420);
    layout->addWidget(fileLabel_);
}

// Called from install's progress callback. User input is excluded so clicks cannot start the
// Install handler again while a copy runs.
void InstallationProgressWindow::showProgress(int percent, const QString& file) {
    ProgressBar1->setValue(percent);
    fileLabel_->setText(file);
    // The copy runs on this thread: let the bar be drawn.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

InstallerWindow::InstallerWindow(std::filesystem::path sourceFolder, DriveLister listDrives,
                                 std::function<void(const QString&)> showFirstClientContact,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(std::move(sourceFolder)),
      listDrives_(std::move(listDrives)),
      showFirstClientContact_(std::move(showFirstClientContact)) {
    setObjectName(QStringLiteral("Install_Vantorwick_Form1"));
    setWindowTitle(QStringLiteral("Install Vantorwick"));

    Client_Edit1 = makeEdit(this, "Client_Edit1");
    Solicitor_Edit1 = makeEdit(this, "Solicitor_Edit1");
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Date_Edit1 = makeEdit(this, "Date_Edit1");
    Date_Edit1->hide();
    // The title and code limits match kLongestCaseTitle and kLongestAccessCode, but QLineEdit
    // counts characters, not bytes.
    Number_of_USBs_sent_Edit1 = makeEdit(this, "Number_of_USBs_sent_Edit1", 2);
    USB_ID_Edit1 = makeEdit(this, "USB_ID_Edit1", 12);
    titleEdit1 = makeEdit(this, "titleEdit1", 60);
    Authcode_Edit1 = makeEdit(this, "Authcode_Edit1", 10);
    Authcode_Edit1->setEchoMode(QLineEdit::Password);
    Authcode_Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setMinimumWidth(320);
    Drive_Edit1 = makeEdit(this, "Drive_Edit1");
    Drive_Edit1->hide();

    View_Auth_Code_BitBtn1 = new QPushButton(QStringLiteral("View"), this);
    View_Auth_Code_BitBtn1->setObjectName(QStringLiteral("View_Auth_Code_BitBtn1"));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(Authcode_Edit1);
    codeRow->addWidget(View_Auth_Code_BitBtn1);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Client: "), Client_Edit1);
    fields->addRow(QStringLiteral("Solicitor: "), Solicitor_Edit1);
    fields->addRow(QStringLiteral("Date Issued:"), DateTimePicker1);
    fields->addRow(QStringLiteral("Number of USB's sent: "), Number_of_USBs_sent_Edit1);
    fields->addRow(QStringLiteral("USB ID: "), USB_ID_Edit1);
    fields->addRow(QStringLiteral("Case Title: "), titleEdit1);
    fields->addRow(QStringLiteral("Authorisation Code: "), codeRow);
    fields->addRow(QStringLiteral("Installation Drive: "), DriveComboBox1);

    Install_BitBtn2 = new QPushButton(QStringLiteral("Install"), this);
    Install_BitBtn2->setObjectName(QStringLiteral("Install_BitBtn2"));
    Close_Install_Vantor_Form_BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    Close_Install_Vantor_Form_BitBtn1->setObjectName(
        QStringLiteral("Close_Install_Vantor_Form_BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Install_BitBtn2);
    buttons->addWidget(Close_Install_Vantor_Form_BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Date_Edit1);
    layout->addWidget(Drive_Edit1);
    layout->addLayout(buttons);

    // Created once and reused; installProduct shows it and closes it around each install.
    progress_ = new InstallationProgressWindow(this);

    connect(DateTimePicker1, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { Date_Edit1->setText(dateText(date)); });
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, &InstallerWindow::driveChosen);
    connect(View_Auth_Code_BitBtn1, &QPushButton::clicked, this,
            [this] { toggleCodeView(*Authcode_Edit1); });
    connect(Install_BitBtn2, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &InstallerWindow::installProduct));
    connect(Close_Install_Vantor_Form_BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    new FormActivation(this, [this] { Client_Edit1->setFocus(); });

    // Creation: today's date, the drive list with the system drive chosen,
    // the fields empty.
    const platform::LocalDateTime now = platform::clock().now();
    const QDate today(now.year, now.month, now.day);
    DateTimePicker1->setDate(today);
    Date_Edit1->setText(dateText(today));
    refreshDrives();
    // If several drives have the System role, the last one is chosen; with none, refreshDrives's
    // choice stands.
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        if (drives_[i].role == platform::DriveRole::System)
            DriveComboBox1->setCurrentIndex(static_cast<int>(i));
    }
    emptyFields();
}

void InstallerWindow::emptyFields() {
    for (QLineEdit* edit : {Client_Edit1, Solicitor_Edit1, Number_of_USBs_sent_Edit1, USB_ID_Edit1,
                            titleEdit1, Authcode_Edit1})
        edit->clear();
}

void InstallerWindow::refreshDrives() {
    // The mount point chosen before the refresh is read first. If it is still listed, its new
    // index is kept; otherwise the first drive is chosen, or -1 when there are none.
    const QString chosen = Drive_Edit1->text();
    drives_ = listDrives_ ? listDrives_() : std::vector<platform::Drive>{};
    // Blocking the combo's signals stops clear and addItem from calling driveChosen with passing
    // indices; driveChosen is called once afterwards instead.
    const QSignalBlocker blocker(DriveComboBox1);
    DriveComboBox1->clear();
    int keep = drives_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        DriveComboBox1->addItem(QString::fromStdString(platform::driveText(drives_[i])));
        if (QString::fromStdString(drives_[i].mountPoint.string()) == chosen)
            keep = static_cast<int>(i);
    }
    DriveComboBox1->setCurrentIndex(keep);
    driveChosen(keep);
}

void InstallerWindow::showEvent(QShowEvent* event) {
    // Sticks come and go while the program runs.
    refreshDrives();
    QWidget::showEvent(event);
}

void InstallerWindow::driveChosen(int index) {
    // An index out of range, such as -1 with no drives, empties the hidden field.
    Drive_Edit1->setText(index >= 0 && index < static_cast<int>(drives_.size())
                             ? QString::fromStdString(drives_[index].mountPoint.string())
                             : QString());
}

void InstallerWindow::installProduct() {
    const int index = DriveComboBox1->currentIndex();
    if (index < 0 || index >= static_cast<int>(drives_.size())) {
        richtext::prompts().inform(tr("No drive to install onto is chosen !!!!"));
        return;
    }
    // A copy is taken, so the chosen drive does not change if drives_ is replaced later.
    const platform::Drive drive = drives_[index];
    if (drive.role == platform::DriveRole::Product) {
        richtext::prompts().inform(
            QStringLiteral("You Can Not Install Vantorwick Onto A Reserved Drive !!!!"));
        return;
    }
    if (drive.role == platform::DriveRole::System) {
        richtext::prompts().inform(
            QStringLiteral("You Can Not Install Vantorwick Onto Your System Drive !!!!"));
        return;
    }
    const std::filesystem::path target = drive.mountPoint;
    // Checked before asking, so the question can mention the backup.
    const bool replacesData = holdsDataFiles(target);
    QString question =
        QStringLiteral("Do You Really Want To Install Vantorwick To This Drive !!!!");
    if (replacesData)
        question +=
            tr("\n\nThe drive already holds data files: a copy of them is kept first in "
               "its hidden folder \"backup\".");
    if (richtext::prompts().ask(
            {question, {}, richtext::Buttons::YesCancel, richtext::Icon::None, {}}) !=
        richtext::Answer::Yes)
        return;
    // The code is checked only after the user confirms.
    if (isRefusedNewCode(Authcode_Edit1->text())) {
        richtext::prompts().inform(
            QStringLiteral("You must enter a valid authorisation code !!!!"));
        return;
    }

    InstallationDetails details;
    const std::pair<QLineEdit*, std::string*> fields[] = {
        {Client_Edit1, &details.client},   {Solicitor_Edit1, &details.solicitor},
        {Date_Edit1, &details.dateIssued}, {Number_of_USBs_sent_Edit1, &details.numberSent},
        {USB_ID_Edit1, &details.usbId},    {titleEdit1, &details.caseTitle},
        {Authcode_Edit1, &details.code}};
    // Each field is converted to Windows-1252. The first field with an unstorable character is
    // named and focused, and the install stops before anything is written.
    for (const auto& [edit, value] : fields) {
        const auto bytes = richtext::toAnsi(edit->text());
        if (!bytes) {
            tellUnstorable(*richtext::firstUnstorableCharacter(edit->text()));
            edit->setFocus();
            return;
        }
        *value = *bytes;
    }

    // The backup runs before install empties the data files, and only when some were found.
    if (replacesData)
        store::backupDataFiles(target, platform::clock().now());
    progress_->show();
    progress_->showProgress(0, {});
    // The progress window is closed on both paths; the exception is thrown on to the handler
    // wrapping this slot.
    try {
        install(source_, target, details, [this](const InstallProgress& p) {
            progress_->showProgress(p.percent(), QString::fromStdString(p.file));
        });
    } catch (...) {
        progress_->close();
        throw;
    }
    progress_->close();
    // Reached only after a successful install, with the client as typed.
    if (showFirstClientContact_)
        showFirstClientContact_(Client_Edit1->text());
}

}  // namespace vantor::app
