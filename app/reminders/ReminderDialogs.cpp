/*
 * Builds the reminder dialogs on one shared form. ReminderForm lays out read-only record fields, a
 * 255-character comments editor, date and time pickers, and three hidden edits that hold the due
 * date, time and key. It converts between those widgets and store::ReminderRecord. Picker changes
 * keep the hidden fields in step, and recordFromDialog turns every field into the file's ANSI
 * bytes, refusing with a message when a character cannot be stored. The add and re-schedule
 * dialogs add their own buttons, refill the form from MainWindowAccess each time they are
 * activated, and write through store::ReminderFile in the working folder. The re-schedule dialog
 * remembers the position of the open reminder so that it can overwrite it or append a new one.
 */
#include "app/reminders/ReminderDialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/common/EditMenus.h"
#include "app/common/FormActivation.h"
#include "app/reminders/MainWindowAccess.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "richtext/SpellingSupport.h"
#include "store/ReminderFile.h"

namespace vantor::app {

namespace {

// Used both as the editor's text limit and to cut the converted comments before they are stored.
constexpr int kCommentsLimit = 255;

// Copies the fields one to one, with no time-zone conversion.
platform::LocalDateTime toLocal(const QDate& date, const QTime& time) {
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

QDate dateOf(const platform::LocalDateTime& t) {
    return QDate(t.year, t.month, t.day);
}

QTime timeOf(const platform::LocalDateTime& t) {
    return QTime(t.hour, t.minute, t.second);
}

// Comments keep their line breaks as CR LF in the file.
QString commentsForFile(const richtext::NotesEdit& edit) {
    // Soft line separators become newlines first, so that both kinds of break end up as CR LF; for
    // example "a\nb" is stored as "a\r\nb".
    QString text = edit.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    return text.replace(u'\n', QLatin1String("\r\n"));
}

// Reverses commentsForFile: CR LF pairs become newlines, and a lone CR is left as it is.
QString commentsForDisplay(const std::string& stored) {
    return richtext::fromAnsi(stored).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace

// The midnight time only completes the value; shortDate uses just the date part.
QString dueDateText(const QDate& date) {
    return QString::fromStdString(platform::shortDate(toLocal(date, QTime(0, 0))));
}

// The key is derived from the formatted date text, not from a QDate, so it always follows the
// due-date field.
QString dueKeyText(const QString& dueDate) {
    return QString::fromStdString(store::dueKeyOf(dueDate.toStdString()));
}

QString dueTimeText(const QTime& time) {
    // The fixed date only completes the value; only the time part reaches longTime.
    return QString::fromStdString(platform::longTime(toLocal(QDate(2000, 1, 1), time)));
}

// Tries the zero-padded day and month first, then the unpadded form, on the trimmed text. The
// first valid parse wins, and text that fits neither form gives nothing.
std::optional<QDate> readDueDate(const QString& text) {
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> readDueTime(const QString& text) {
    // Accepts the hour with or without a leading zero, with or without seconds; the first format
    // that parses wins.
    for (const char* format : {"HH:mm", "H:mm", "HH:mm:ss", "H:mm:ss"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

ReminderForm::ReminderForm(MainWindowAccess& main, const ReminderFormNames& names,
                           const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      main_(main) {
    setWindowTitle(caption);
    // The column holds the form, then (added at the end of the constructor) an empty row for
    // buttons. addButton relies on that row being the column's last item.
    auto* column = new QVBoxLayout(this);
    form_ = new QWidget(this);
    // The form layout installs itself on form_. addRow and the constructor fetch it back through
    // form_->layout().
    new QFormLayout(form_);
    column->addWidget(form_);

    description_ = addRow(names.description, "Title/Description: ");

    comments_ = new richtext::NotesEdit(this);
    comments_->setObjectName("AddictRichEdit1");
    comments_->setAcceptRichText(false);
    comments_->setTextLimit(kCommentsLimit);
    comments_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comments_->setTabChangesFocus(true);
    new richtext::SpellingSupport(comments_, richtext::sharedSpellChecker());
    useCutCopyPasteMenu(*comments_, "Cut", "Copy", "Paste");
    static_cast<QFormLayout*>(form_->layout())->addRow("Reminders Comments: ", comments_);

    datePicker_ = new QDateEdit(this);
    datePicker_->setObjectName(names.datePicker);
    datePicker_->setAccessibleName("Date");
    datePicker_->setDisplayFormat("dd/MM/yyyy");
    timePicker_ = new QTimeEdit(this);
    timePicker_->setObjectName(names.timePicker);
    timePicker_->setAccessibleName("Time");
    timePicker_->setDisplayFormat("HH:mm:ss");
    auto* when = new QHBoxLayout;
    when->addWidget(datePicker_);
    when->addWidget(new QLabel("at: ", this));
    when->addWidget(timePicker_);
    static_cast<QFormLayout*>(form_->layout())->addRow("Date: ", when);

    author_ = addRow(names.author, "Authcode:");
    status_ = addRow(names.status, "Reminder (Closed): ");
    closedDate_ = addRow(names.closedDate, "Date Closed: ");
    closedTime_ = addRow(names.closedTime, "Time Closed: ");

    // Kept for the record but not shown.
    auto hidden = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->hide();
        return edit;
    };
    dueDate_ = hidden(names.dueDate);
    dueTime_ = hidden(names.dueTime);
    dueKey_ = hidden(names.dueKey);

    // This must stay the last item added to the column, or addButton's cast would pick up the
    // wrong item.
    column->addLayout(new QHBoxLayout);
    connect(datePicker_, &QDateEdit::dateChanged, this,
            richtext::reportingErrors([this] { datePickerChange(); }));
    connect(timePicker_, &QTimeEdit::timeChanged, this,
            richtext::reportingErrors([this] { timePickerChange(); }));

    // Starting at the current moment; setPickers also fills the hidden due fields.
    const platform::LocalDateTime now = platform::clock().now();
    setPickers(dateOf(now), timeOf(now));
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

// The row is read-only; only code fills these fields.
QLineEdit* ReminderForm::addRow(const char* objectName, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    static_cast<QFormLayout*>(form_->layout())->addRow(label, edit);
    return edit;
}

QPushButton* ReminderForm::addButton(const char* objectName, const QString& caption) {
    // Takes the column's last item, the button row added in the constructor, so buttons appear in
    // the order addButton is called.
    auto* row = static_cast<QHBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout());
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    row->addWidget(button);
    return button;
}

// QDateEdit and QTimeEdit signal only when the value changes, so the change handlers are called
// here as well. This refreshes the hidden fields even when the pickers already held these values.
void ReminderForm::setPickers(const QDate& date, const QTime& time) {
    datePicker_->setDate(date);
    timePicker_->setTime(time);
    datePickerChange();
    timePickerChange();
}

void ReminderForm::datePickerChange() {
    // The date comes first because the key is derived from the hidden date's new text.
    dueDate_->setText(dueDateText(datePicker_->date()));
    dueKey_->setText(dueKeyText(dueDate_->text()));
}

void ReminderForm::timePickerChange() {
    dueTime_->setText(dueTimeText(timePicker_->time()));
}

std::optional<store::ReminderRecord> ReminderForm::recordFromDialog() const {
    // The hidden fields are preferred, and an empty one falls back to the pickers. The time is cut
    // to 5 characters, so "14:05:33" is stored as "14:05". Status and the closed fields are not
    // set here; they keep ReminderRecord's defaults unless closeReminder sets them.
    const QString dueDate =
        dueDate_->text().isEmpty() ? dueDateText(datePicker_->date()) : dueDate_->text();
    const QString dueTime =
        (dueTime_->text().isEmpty() ? dueTimeText(timePicker_->time()) : dueTime_->text()).left(5);
    const std::pair<QString, QString> texts[] = {
        {description_->text(), "title"},
        {documentFileName_, "file name"},
        {documentFolder_, "folder"},
        {commentsForFile(*comments_), "comments"},
        {main_.stampName(), "authcode"},
        {dueDate, "date"},
        {dueTime, "time"},
        {dueKey_->text(), "date"},
    };
    // bytes runs parallel to texts. The indices below map each entry to its record field, so both
    // lists must keep the same order.
    std::string bytes[std::size(texts)];
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const std::optional<std::string> converted = richtext::toAnsi(texts[i].first);
        // The first field that cannot be converted stops the whole record. The message names the
        // offending character and the field.
        if (!converted) {
            richtext::prompts().inform(
                // Worded so that plural field names ("comments") read right.
                QString("The character \"%1\" in the %2 can not be stored in the reminder "
                        "file !!!!")
                    .arg(*richtext::firstUnstorableCharacter(texts[i].first), texts[i].second));
            return std::nullopt;
        }
        bytes[i] = *converted;
    }
    store::ReminderRecord record;
    record.description = bytes[0];
    record.document_file_name = bytes[1];
    record.document_folder = bytes[2];
    // Cut again after conversion, because the CR LF pairs added by commentsForFile can make the
    // text longer than the editor's limit.
    record.comments = bytes[3].substr(0, kCommentsLimit);
    record.author = bytes[4];
    record.due_date = bytes[5];
    record.due_time = bytes[6];
    record.due_key = bytes[7];
    return record;
}

// Fills the form from a stored record. The due key is copied only with a readable date, so a bad
// date leaves the key that the picker's date produced.
void ReminderForm::showRecord(const store::ReminderRecord& record) {
    using richtext::fromAnsi;
    description_->setText(fromAnsi(record.description));
    documentFileName_ = fromAnsi(record.document_file_name);
    documentFolder_ = fromAnsi(record.document_folder);
    comments_->setPlainText(commentsForDisplay(record.comments));
    author_->setText(fromAnsi(record.author));

    // A date or time the pickers cannot take is reported, and the picker's
    // own value stands in for it, so the reminder can still be re-scheduled.
    QStringList unreadable;
    if (const std::optional<QDate> date = readDueDate(fromAnsi(record.due_date))) {
        datePicker_->setDate(*date);
        dueDate_->setText(fromAnsi(record.due_date));
        dueKey_->setText(fromAnsi(record.due_key));
    } else {
        unreadable << QString("'%1' is not a valid date").arg(fromAnsi(record.due_date));
    }
    if (const std::optional<QTime> time = readDueTime(fromAnsi(record.due_time))) {
        timePicker_->setTime(*time);
        dueTime_->setText(fromAnsi(record.due_time));
    } else {
        unreadable << QString("'%1' is not a valid time").arg(fromAnsi(record.due_time));
    }
    status_->setText(fromAnsi(record.status));
    closedDate_->setText(fromAnsi(record.closed_date));
    closedTime_->setText(fromAnsi(record.closed_time));
    // All unreadable values are reported together in one message once the form is filled.
    if (!unreadable.isEmpty())
        richtext::prompts().inform(unreadable.join(", ") + " in Reminders.dat !!!!");
}

// The add dialog.

AddReminderDialog::AddReminderDialog(MainWindowAccess& main, QWidget* parent)
    : ReminderForm(main,
                   {"Add_Reminder_File_Description_Edit1", "All_Reminder_DatePicker1",
                    "All_Reminder_TimePicker1", "Add_Remider_Form1_Authcode_Edit1",
                    "Add_Remider_Form1_Reminder_Open_Or_Closed_Edit1", "Date_Reminder_Closed_Edit1",
                    "Time_Reminder_Closed_Edit1", "Add_Remiders_Date_Edit1",
                    "Add_Remiders_Time_Edit1", "Reverved_date_field_Edit1"},
                   "Add To The Reminder List !!!!", parent) {
    // The names passed to ReminderForm above follow ReminderFormNames' field order.
    setObjectName("Add_Record_For_Reminder_Form1");
    connect(addButton("Add_Reminder_BitBtn1", "Add Reminder"), &QPushButton::clicked, this,
            richtext::reportingErrors([this] { addReminder(); }));
    QPushButton* exit = addButton("Exit_BitBtn1", "Exit");
    connect(exit, &QPushButton::clicked, this, richtext::reportingErrors([this] { exitDialog(); }));
    richtext::behaveAsDialog(this, {nullptr, exit});
    // The dialog keeps a fixed size of at least 520 wide.
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
    // Centred on the primary screen; with no screen the dialog stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Refills the form from the main window each time the dialog is activated. A blank title means no
// record is selected, so the dialog explains this and hides itself.
void AddReminderDialog::onActivated() {
    const platform::LocalDateTime now = platform::clock().now();
    setPickers(dateOf(now), timeOf(now));
    description_->setText(main_.title());
    author_->setText(main_.stampName());
    documentFileName_ = main_.fileName();
    documentFolder_ = main_.folder();
    comments_->clear();
    status_->clear();
    closedDate_->clear();
    closedTime_->clear();
    comments_->setFocus();
    if (description_->text().isEmpty()) {
        richtext::prompts().inform(
            "You can not create a new reminder unless you have first selected a document !!!!");
        hide();
    }
}

// The checks run in order: a blank title, then characters that cannot be stored, then the user's
// confirmation. Only after all three does the reminder get appended.
void AddReminderDialog::addReminder() {
    if (description_->text().isEmpty()) {
        richtext::prompts().inform(
            "You can not CREATE a new Reminder, if the Title/Description Field is Empty  !!!!");
        return;
    }
    // A value the file cannot hold is refused before the question.
    const std::optional<store::ReminderRecord> record = recordFromDialog();
    if (!record)
        return;
    if (richtext::prompts().ask({"Do You Want To Create a new Reminder !!!!",
                                 {},
                                 richtext::Buttons::YesCancel,
                                 richtext::Icon::None,
                                 {}}) != richtext::Answer::Yes)
        return;
    // The reminder is appended to the file in the working folder; the dialog then hides and keeps
    // no position.
    store::ReminderFile(main_.workingFolder()).append(*record);
    hide();
}

void AddReminderDialog::exitDialog() {
    hide();
}

// The re-schedule dialog.

RescheduleReminderDialog::RescheduleReminderDialog(MainWindowAccess& main, QWidget* parent)
    : ReminderForm(
          main,
          {"Re_Schedule_Reminder_File_Description_Edit1", "Re_Schedule_Reminder_DatePicker1",
           "Re_Schedule_Reminder_TimePicker1", "Re_Schedule_Remider_Form1_Authcode_Edit1",
           "Re_Schedule_Remider_Form1_Reminder_Open_Or_Closed_Edit1",
           "Re_schedule_Date_Reminder_Closed_Edit1", "Re_Schedule_Time_Reminder_Closed_Edit1",
           "Reschedule_Remiders_Date_Edit1", "Re_Schedule_Remiders_Time_Edit1",
           "Date_reversal_Edit1"},
          "Re Schedule This Reminder: !!!!", parent) {
    setObjectName("Re_Schedule_Form");
    connect(addButton("Re_Schedule_BitBtn1", "Re-schedule"), &QPushButton::clicked, this,
            richtext::reportingErrors([this] { reschedule(); }));
    QPushButton* exit = addButton("Exit_BitBtn1", "Exit");
    connect(exit, &QPushButton::clicked, this, richtext::reportingErrors([this] { exitDialog(); }));
    richtext::behaveAsDialog(this, {nullptr, exit});
    connect(addButton("Close_Reminder_BitBtn1", "Close Reminder"), &QPushButton::clicked, this,
            richtext::reportingErrors([this] { closeReminder(); }));
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// position_ is reset first. The date is moved to today, but the time picker keeps its previous
// time.
void RescheduleReminderDialog::onActivated() {
    position_ = 0;
    setPickers(dateOf(platform::clock().now()), timePicker_->time());
    description_->setText(main_.title());
    const store::ReminderFile file(main_.workingFolder());
    // A missing file is created empty and hidden. position_ stays 0, which equals the empty file's
    // count, so a later write appends.
    if (!file.exists()) {
        file.file().createEmpty();
        platform::fileAttributes().setHidden(file.file().path());
        return;
    }
    const std::optional<std::string> title = richtext::toAnsi(description_->text());
    const std::size_t count = file.file().count();
    // A title that cannot be converted, or a result at or past the count, means there is no open
    // reminder, and the next write appends.
    position_ = title ? file.findOpen(*title) : count;
    // The comments are selected so that typing replaces them.
    if (position_ < count) {
        showRecord(file.readAt(position_));
        comments_->selectAll();
        comments_->setFocus();
    } else {
        // A new reminder will be appended: it belongs to the shown record's
        // document, not to whatever reminder the dialog showed last.
        documentFileName_ = main_.fileName();
        documentFolder_ = main_.folder();
    }
    // The file is marked hidden again on every activation.
    platform::fileAttributes().setHidden(file.file().path());
}

// Overwrites the reminder at position_, or appends one. Storing append's result in position_ means
// a second write within the same activation overwrites the reminder just added instead of adding
// another.
void RescheduleReminderDialog::writeAtPosition(const store::ReminderRecord& record) {
    const store::ReminderFile file(main_.workingFolder());
    // With no open reminder the position is the end of the file: a new one.
    if (position_ < file.file().count())
        file.overwrite(position_, record);
    else
        position_ = file.append(record);
}

// A blank title hides the dialog after a message. A missing file returns silently, and a value
// that cannot be stored keeps the dialog open.
void RescheduleReminderDialog::reschedule() {
    if (description_->text().isEmpty()) {
        richtext::prompts().inform("You can not Re-schedule a blank record !!!!");
        hide();
        return;
    }
    if (!store::ReminderFile(main_.workingFolder()).exists())
        return;
    const std::optional<store::ReminderRecord> record = recordFromDialog();
    if (!record)
        return;
    writeAtPosition(*record);
    hide();
}

// The user's confirmation comes before the clock is read, so the closing time is taken after the
// answer.
void RescheduleReminderDialog::closeReminder() {
    if (description_->text().isEmpty()) {
        richtext::prompts().inform("You can not Re-schedule a blank record !!!!");
        hide();
        return;
    }
    if (richtext::prompts().ask({"Do You Really Want To Close This Reminder !!!!",
                                 {},
                                 richtext::Buttons::YesCancel,
                                 richtext::Icon::None,
                                 {}}) != richtext::Answer::Yes)
        return;
    const platform::LocalDateTime now = platform::clock().now();
    if (!store::ReminderFile(main_.workingFolder()).exists())
        return;
    std::optional<store::ReminderRecord> record = recordFromDialog();
    if (!record)
        return;
    // Only closing sets these fields; a re-schedule writes the record without them.
    record->status = store::kReminderClosed;
    record->closed_date = platform::shortDate(now);
    // The closing time keeps the first 8 characters of the long time.
    record->closed_time = platform::longTime(now).substr(0, 8);
    writeAtPosition(*record);
    // The form mirrors what was just written before it hides.
    status_->setText(QString::fromStdString(record->status));
    closedDate_->setText(QString::fromStdString(record->closed_date));
    closedTime_->setText(QString::fromStdString(record->closed_time));
    hide();
}

// Hides the dialog only. The next activation refills it.
void RescheduleReminderDialog::exitDialog() {
    hide();
}

}  // namespace vantor::app
