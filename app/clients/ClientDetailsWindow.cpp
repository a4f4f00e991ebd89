/*
 * Builds the contact-details window from kDetailsEdits, one labelled edit per record field, and
 * runs its commands against the client files in the working folder. Each activation enables every
 * button and refills the edits from the record found by the name in the name edit, keeping that
 * record's 1-based position in position_ and its name in foundName_. Modify and Delete first
 * check, through positionToOverwrite, that the record at that position still carries that name;
 * New appends a record and then refills. Every command builds the record from the edits before
 * asking, so text that cannot be stored is refused before any confirmation.
 */
#include "app/clients/ClientDetailsWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "app/common/FormActivation.h"
#include "platform/Launcher.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/Prompts.h"
#include "store/ClientFiles.h"

namespace vantor::app {

namespace {

using richtext::Answer;
using richtext::Buttons;
using richtext::Icon;
using richtext::Message;
using richtext::prompts;

const QString kNoContactDetails = QStringLiteral("No Contact Details Found !!!!");

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Without auto-default, pressing Enter in an edit does not click one of these buttons.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

const QString ClientDetailsBase::kCreateQuestion =
    QStringLiteral("Do you really want to, CREATE, a new client's contact details !!!!");

// Only Yes confirms; Cancel or dismissing the question returns false.
bool ClientDetailsBase::confirmed(const QString& question) {
    return prompts().ask(Message{question, {}, Buttons::YesCancel, Icon::None, {}}) == Answer::Yes;
}

ClientDetailsBase::ClientDetailsBase(std::filesystem::path workingFolder, Qt::WindowFlags flags,
                                     QWidget* parent)
    : QWidget(parent, flags), workingFolder_(std::move(workingFolder)) {
    buildLayout();
}

void ClientDetailsBase::buildLayout() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (std::size_t i = 0; i < kDetailsEditCount; ++i, ++row) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(kDetailsEdits[i].objectName);
        // Limiting the length to the field's capacity keeps typed text within what the record
        // field holds.
        edit->setMaxLength(kDetailsEdits[i].capacity);
        grid->addWidget(new QLabel(kDetailsEdits[i].label, this), row, 0);
        grid->addWidget(edit, row, 1);
        edits_[i] = edit;
    }
    // These named pointers alias entries of edits_; both refer to the same widgets.
    Clients_name_Edit1 = edits_[kNameEdit];
    Email_address_Edit1 = edits_[kEmailEdit];

    Record_Count_edit1 = new QLineEdit(this);
    Record_Count_edit1->setObjectName("Record_Count_edit1");
    Record_Count_edit1->setReadOnly(true);
    grid->addWidget(new QLabel("Record no: ", this), row, 0);
    // Each extra row increments row, so the button layout lands on the row below the last one.
    grid->addWidget(Record_Count_edit1, row++, 1);
    record_deleted_edit1 = new QLineEdit(this);
    record_deleted_edit1->setObjectName("record_deleted_edit1");
    record_deleted_edit1->setReadOnly(true);
    record_deleted_edit1->setMaxLength(7);
    grid->addWidget(new QLabel("Record del: ", this), row, 0);
    grid->addWidget(record_deleted_edit1, row++, 1);

    auto* buttons = new QHBoxLayout;
    Close_button1 = makeButton(this, "Close_button1", "Close (F3)");
    New_Clients_contact_details_button1 =
        makeButton(this, "New_Clients_contact_details_button1", "&New");
    Modify_Existing_Clients_details_button1 =
        makeButton(this, "Modify_Existing_Clients_details_button1", "&Modify");
    Delete_Existing_clients_details_button1 =
        makeButton(this, "Delete_Existing_clients_details_button1", "&Delete");
    Send_email_Button1 = makeButton(this, "Send_email_Button1", "&Send Email");
    for (QPushButton* b : {Close_button1, New_Clients_contact_details_button1,
                           Modify_Existing_Clients_details_button1,
                           Delete_Existing_clients_details_button1, Send_email_Button1})
        buttons->addWidget(b);
    grid->addLayout(buttons, row, 0, 1, 2);

    connect(Close_button1, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { closeWindow(); }));
    connect(New_Clients_contact_details_button1, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { newClientDetails(); }));
    connect(Modify_Existing_Clients_details_button1, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { modifyClientDetails(); }));
    connect(Delete_Existing_clients_details_button1, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { deleteClientDetails(); }));
    connect(Send_email_Button1, &QPushButton::clicked, this,
            richtext::reportingErrors([this] { sendEmail(); }));

    auto* closeKey = new QAction(this);
    closeKey->setObjectName("CloseF3");
    closeKey->setShortcut(QKeySequence(Qt::Key_F3));
    // As a window shortcut, F3 works while any widget in this window has focus.
    closeKey->setShortcutContext(Qt::WindowShortcut);
    addAction(closeKey);
    connect(closeKey, &QAction::triggered, this,
            richtext::reportingErrors([this] { closeWindow(); }));

    // The window is at least 460 pixels wide; its height comes from the layout's size hint.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // onActivated is pure virtual here. The call goes through the lambda, so it reaches the
    // derived window's override once that window exists.
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

ClientDetailsBoxes ClientDetailsBase::boxes() const {
    ClientDetailsBoxes b;
    for (std::size_t i = 0; i < kDetailsEditCount; ++i)
        b.texts[i] = edits_[i]->text();
    return b;
}

void ClientDetailsBase::setBoxes(const ClientDetailsBoxes& b) {
    for (std::size_t i = 0; i < kDetailsEditCount; ++i)
        edits_[i]->setText(b.texts[i]);
}

// The name edit is kept so that a failed lookup still shows the name that was searched for.
void ClientDetailsBase::emptyEditsButName() {
    for (std::size_t i = 0; i < kDetailsEditCount; ++i) {
        if (i != kNameEdit)
            edits_[i]->clear();
    }
}

void ClientDetailsBase::setButtons(const DetailsButtons& b) {
    New_Clients_contact_details_button1->setEnabled(b.newRecord);
    Modify_Existing_Clients_details_button1->setEnabled(b.modify);
    Delete_Existing_clients_details_button1->setEnabled(b.remove);
}

std::optional<store::ClientDetailsRecord> ClientDetailsBase::recordOrRefuse(
    std::string_view deletedMark) const {
    DetailsToRecord converted = recordFromBoxes(boxes(), deletedMark);
    // The refusal is shown here, so callers only need to return on an empty result.
    if (!converted.record)
        prompts().inform(converted.refusal);
    return converted.record;
}

ClientDetailsWindow::ClientDetailsWindow(QString firstArgument, std::filesystem::path workingFolder,
                                         QWidget* parent)
    : ClientDetailsBase(std::move(workingFolder),
                        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint,
                        parent),
      firstArgument_(std::move(firstArgument)) {
    setObjectName("clients_details_form1");
    setWindowTitle("Client's Details");
}

void ClientDetailsWindow::showFor(const QString& clientName) {
    if (clientName.isEmpty())
        return;
    // The name is set before show, because the fill that runs on activation reads it from this
    // edit.
    Clients_name_Edit1->setText(clientName);
    show();
    activateWindow();
}

void ClientDetailsWindow::onActivated() {
    // position_ is reset before the fill, so a fill that finds nothing leaves nothing for Modify
    // or Delete to overwrite.
    position_ = 0;
    setButtons({true, true, true});
    Send_email_Button1->setEnabled(true);
    fillFromFile();
}

void ClientDetailsWindow::fillFromFile() {
    const store::ClientFiles files(workingFolder_);
    // When the file is missing, the edits keep whatever they held and position_ stays 0.
    if (!files.detailsFile().exists()) {
        prompts().inform(kNoContactDetails);
        return;
    }
    // A name the file cannot hold is the name of none of its clients.
    const std::optional<std::string> name = richtext::toAnsi(Clients_name_Edit1->text());
    const std::optional<store::FoundClient> found = name ? files.findDetails(*name) : std::nullopt;
    if (!found) {
        emptyEditsButName();
        prompts().inform(kNoContactDetails);
        return;
    }
    setBoxes(boxesFromRecord(found->details));
    record_deleted_edit1->setText(richtext::fromAnsi(found->details.deleted_mark));
    // findDetails gives a 0-based position: a record found at 2 makes position_ 3, and the count
    // edit reads "3 of N".
    position_ = found->position + 1;
    foundName_ = found->details.client_name;
    Record_Count_edit1->setText(recordCountText(position_, files.detailsCount()));
    // This only disables the button; the next activation enables it again.
    if (!emailUsable(Email_address_Edit1->text()))
        Send_email_Button1->setEnabled(false);
}

void ClientDetailsWindow::newClientDetails() {
    // A new record gets an empty deleted mark. An unstorable character is refused here, before the
    // user is asked.
    const std::optional<store::ClientDetailsRecord> record = recordOrRefuse({});
    if (!record)
        return;
    if (!confirmed(kCreateQuestion))
        return;
    store::ClientFiles(workingFolder_).appendDetails(*record);
    // The buttons are cleared and then set from the first argument. This restriction lasts until
    // the next activation, which enables all three again.
    setButtons({});
    Send_email_Button1->setEnabled(true);
    setButtons(buttonsAfterNew(firstArgument_, store::readAccessLevelTokens(workingFolder_)));
    position_ = 0;
    // The refill looks up the name in the name edit, so it shows whichever record findDetails
    // returns for that name, together with the new record count.
    fillFromFile();
}

std::optional<std::size_t> ClientDetailsWindow::positionToOverwrite(const QString& command) const {
    // Without a record of this client found by the last fill there is
    // nothing to overwrite, and the record at any other position belongs to
    // someone else. The file may also have been emptied since.
    bool holdsFound = false;
    if (position_ > 0) {
        const store::ClientFiles files(workingFolder_);
        // Example: when position_ is 3 but the file now holds 2 records, the check fails and
        // nothing is overwritten.
        if (files.detailsFile().exists() && files.detailsCount() >= position_) {
            holdsFound =
                store::readRecord<store::ClientDetailsRecord>(files.detailsFile(), position_ - 1)
                    .client_name == foundName_;
        }
    }
    if (!holdsFound) {
        prompts().inform(
            QStringLiteral("There are no contact details shown for this client, so there is "
                           "nothing to %1 !!!!")
                .arg(command));
        return std::nullopt;
    }
    return position_ - 1;
}

void ClientDetailsWindow::modifyClientDetails() {
    const std::optional<std::size_t> position = positionToOverwrite(QStringLiteral("MODIFY"));
    if (!position)
        return;
    const std::optional<store::ClientDetailsRecord> record = recordOrRefuse({});
    if (!record)
        return;
    if (!confirmed(
            QStringLiteral("Do you really want to, MODIFY, this client's contact details !!!!")))
        return;
    store::ClientFiles(workingFolder_).overwriteDetails(*position, *record);
    // foundName_ takes the stored name, so after a rename the next Modify or Delete still passes
    // the name check.
    foundName_ = record->client_name;
}

void ClientDetailsWindow::deleteClientDetails() {
    const std::optional<std::size_t> position = positionToOverwrite(QStringLiteral("DELETE"));
    if (!position)
        return;
    // Delete rewrites the whole record from the current edits with kDeletedMark, so any changes in
    // the edits are stored along with the mark.
    const std::optional<store::ClientDetailsRecord> record = recordOrRefuse(store::kDeletedMark);
    if (!record)
        return;
    if (!confirmed(
            QStringLiteral("Do you really want to, DELETE, this client's contact details !!!!")))
        return;
    store::ClientFiles(workingFolder_).overwriteDetails(*position, *record);
    foundName_ = record->client_name;
    // The read-only deleted edit is updated here, because no refill follows the overwrite.
    record_deleted_edit1->setText(QString::fromLatin1(store::kDeletedMark));
}

void ClientDetailsWindow::sendEmail() {
    // The address is built from the current edit texts, not from the stored record. It is plain
    // ASCII, so toStdString passes it through unchanged.
    platform::launcher().openWith("explorer.exe", mailtoAddress(boxes()).toStdString());
}

}  // namespace vantor::app
