/*
 * Two windows that rewrite parts of the access-code file in the working folder. The title window
 * loads the stored title into its box when built; on Change it stores the new title, passes it to
 * titleChanged and closes. The code window rejects codes that isRefusedNewCode refuses, stores a
 * new code together with the gate's current title, closes, then hands the code to the gate. A
 * store that returns false leaves either window open with what was typed.
 */
#include "app/admin/ChangeTitleAndCode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/admin/AdminSupport.h"
#include "app/common/FormActivation.h"
#include "app/shell/AccessGate.h"
#include "platform/FileAttributes.h"
#include "richtext/Ansi.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/Prompts.h"
#include "store/AccessCodeFile.h"

namespace vantor::app {

namespace {

// The edit boxes take at most 60 title characters and 10 code characters.
constexpr int kTitleCapacity = 60;
constexpr int kCodeCapacity = 10;

// Only names the button; the caller places it in a layout.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

ChangeTitleWindow::ChangeTitleWindow(std::filesystem::path workingFolder,
                                     std::function<void(const QString&)> titleChanged,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      workingFolder_(std::move(workingFolder)),
      titleChanged_(std::move(titleChanged)) {
    setObjectName(QStringLiteral("Change_Title_Form1"));
    setWindowTitle(QStringLiteral("Change Title"));
    titleEdit1 = new QLineEdit(this);
    titleEdit1->setObjectName(QStringLiteral("titleEdit1"));
    titleEdit1->setMaxLength(kTitleCapacity);
    titleEdit1->setMinimumWidth(420);
    Change_Title_BitBtn1 = makeButton(this, "Change_Title_BitBtn1", QStringLiteral("Change"));
    Change_Title_Close_BitBtn1 =
        makeButton(this, "Change_Title_Close_BitBtn1", QStringLiteral("Close"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Change_Title: "), this));
    layout->addWidget(titleEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Change_Title_BitBtn1);
    buttons->addWidget(Change_Title_Close_BitBtn1);
    layout->addLayout(buttons);

    connect(Change_Title_BitBtn1, &QPushButton::clicked, this, &ChangeTitleWindow::changeTitle);
    connect(Change_Title_Close_BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // Each activation puts focus in the title box.
    new FormActivation(this, [this] { titleEdit1->setFocus(); });
    richtext::behaveAsDialog(this, {Change_Title_BitBtn1, Change_Title_Close_BitBtn1});

    // The stored title, read once at start.
    const store::AccessCodeFile file(workingFolder_);
    // The file is read with its attributes cleared and marked hidden again afterwards; with no
    // file the box starts empty.
    if (file.exists()) {
        platform::fileAttributes().clear(file.path());
        // The stored title bytes are converted from the ANSI code page to a QString.
        titleEdit1->setText(richtext::fromAnsi(file.read().case_title));
        platform::fileAttributes().setHidden(file.path());
    }
}

void ChangeTitleWindow::changeTitle() {
    // Trims again to 60 characters, whatever the box holds.
    const QString newTitle = titleEdit1->text().left(kTitleCapacity);
    // With no access-code file nothing is written, yet the new title is still shown through
    // titleChanged and the window closes; with the file, a failed store keeps the window open.
    if (store::AccessCodeFile(workingFolder_).exists() && !storeCaseTitle(workingFolder_, newTitle))
        return;
    if (titleChanged_)
        titleChanged_(newTitle);
    close();
}

ChangeCodeWindow::ChangeCodeWindow(std::filesystem::path workingFolder, GateAccess gate,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      workingFolder_(std::move(workingFolder)),
      gate_(std::move(gate)) {
    setObjectName(QStringLiteral("Change_Authorisation_Form"));
    setWindowTitle(QStringLiteral("Change Authorisation Code"));
    Authcode_Changed_Edit1 = new QLineEdit(this);
    Authcode_Changed_Edit1->setObjectName(QStringLiteral("Authcode_Changed_Edit1"));
    Authcode_Changed_Edit1->setMaxLength(kCodeCapacity);
    // Password echo with character 42, '*', masks the code until View toggles it.
    Authcode_Changed_Edit1->setEchoMode(QLineEdit::Password);
    Authcode_Changed_Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Change_Authorisation_BitBtn1 =
        makeButton(this, "Change_Authorisation_BitBtn1", QStringLiteral("Change"));
    View_Auth_Code_BitBtn1 = makeButton(this, "View_Auth_Code_BitBtn1", QStringLiteral("View"));
    Change_Authorisation_Close_BitBtn1 =
        makeButton(this, "Change_Authorisation_Close_BitBtn1", QStringLiteral("Close"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Changed Authorisation Code: "), this));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(Authcode_Changed_Edit1);
    codeRow->addWidget(View_Auth_Code_BitBtn1);
    layout->addLayout(codeRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Change_Authorisation_BitBtn1);
    buttons->addWidget(Change_Authorisation_Close_BitBtn1);
    layout->addLayout(buttons);

    connect(Change_Authorisation_BitBtn1, &QPushButton::clicked, this,
            &ChangeCodeWindow::changeCode);
    richtext::behaveAsDialog(
        this, {Change_Authorisation_BitBtn1, Change_Authorisation_Close_BitBtn1});
    connect(View_Auth_Code_BitBtn1, &QPushButton::clicked, this,
            [this] { toggleCodeView(*Authcode_Changed_Edit1); });
    connect(Change_Authorisation_Close_BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    new FormActivation(this, [this] { Authcode_Changed_Edit1->setFocus(); });
}

void ChangeCodeWindow::changeCode() {
    const QString code = Authcode_Changed_Edit1->text();
    // A refused code gets a message and the window stays open with it.
    if (isRefusedNewCode(code)) {
        richtext::prompts().inform(
            QStringLiteral("You must enter a valid authorisation code !!!!"));
        return;
    }
    const store::AccessCodeFile file(workingFolder_);
    // With no access-code file the press does nothing at all: no message, and the window stays
    // open.
    if (!file.exists())
        return;
    // The gate's current title is written with the new code so the file keeps the title shown;
    // with no caseTitle callback an empty title is written.
    if (!storeAccessCode(workingFolder_, code, gate_.caseTitle ? gate_.caseTitle() : QString()))
        return;
    // The gate's code box gets the new code only after a successful store, so it never shows a
    // code the file lacks.
    close();
    if (gate_.setCode)
        gate_.setCode(code);
}

}  // namespace vantor::app
