/*
 * Builds the new-case form and turns a click on Create into either a warning box or a written
 * case. The three line edits and the Create button are children of the dialog, so Qt deletes them
 * with it. createCase checks the fields, and only when nothing is refused does it write the case
 * and accept. That acceptance is what makes exec() return Accepted to the caller.
 */
#include "packaging/drive/NewCaseDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/admin/Installation.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"

namespace vantor::drive {

NewCaseDialog::NewCaseDialog(std::filesystem::path folder, std::filesystem::path dataFolder,
                             QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), dataFolder_(std::move(dataFolder)),
      title_(new QLineEdit(this)), code_(new QLineEdit(this)), codeAgain_(new QLineEdit(this)),
      create_(nullptr) {
    setObjectName(QStringLiteral("NewCaseDialog"));
    setWindowTitle(QStringLiteral("New Vantorwick Case"));

    auto* where = new QLabel(
        QStringLiteral("A new, empty case in:\n%1").arg(QString::fromStdString(folder_.string())),
        this);
    where->setObjectName(QStringLiteral("folderLabel"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);

    title_->setObjectName(QStringLiteral("caseTitleEdit"));
    // Lengths are capped at the app's limits for a case title and an access code.
    title_->setMaxLength(static_cast<int>(app::kLongestCaseTitle));
    for (QLineEdit* edit : {code_, codeAgain_}) {
        edit->setMaxLength(static_cast<int>(app::kLongestAccessCode));
        edit->setEchoMode(QLineEdit::Password);
    }
    code_->setObjectName(QStringLiteral("accessCodeEdit"));
    codeAgain_->setObjectName(QStringLiteral("accessCodeAgainEdit"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Case &title:"), title_);
    form->addRow(QStringLiteral("&Access code:"), code_);
    form->addRow(QStringLiteral("Access code a&gain:"), codeAgain_);

    auto* buttons = new QDialogButtonBox(this);
    create_ = buttons->addButton(QStringLiteral("&Create"), QDialogButtonBox::AcceptRole);
    create_->setObjectName(QStringLiteral("createButton"));
    create_->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Accepting is the create command's to do, once the case is written.
    connect(create_, &QPushButton::clicked, this,
            richtext::reportingErrors(this, &NewCaseDialog::createCase));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addLayout(form);
    layout->addWidget(buttons);
    title_->setFocus();
}

void NewCaseDialog::createCase() {
    const auto title = richtext::toAnsi(title_->text());
    const auto code = richtext::toAnsi(code_->text());
    const auto codeAgain = richtext::toAnsi(codeAgain_->text());
    // The first problem found is the one reported: an unencodable title, then an unencodable code,
    // then the rules of app::newCaseRefusal.
    std::optional<std::string> refusal;
    if (!title)
        refusal = "The case title holds a character that cannot be stored.";
    else if (!code || !codeAgain)
        refusal = "The access code holds a character that cannot be stored.";
    else
        refusal = app::newCaseRefusal(*title, *code, *codeAgain);
    // A refusal shows a warning and clears both code fields. Focus goes back to the title when it
    // is empty or could not be encoded, otherwise to the first code field.
    if (refusal) {
        richtext::prompts().ask({QString::fromStdString(*refusal), windowTitle(),
                                 richtext::Buttons::Ok, richtext::Icon::Warning, {}});
        // Typed again from the start, as the gate would have it.
        code_->clear();
        codeAgain_->clear();
        (title_->text().isEmpty() || !title ? title_ : code_)->setFocus();
        return;
    }
    // This is reached only with all three fields converted and no refusal, so the dereferences
    // hold values. If createEmptyCase throws, accept() is not reached and the dialog stays open.
    app::createEmptyCase(folder_, dataFolder_, *title, *code);
    accept();
}

}  // namespace vantor::drive
