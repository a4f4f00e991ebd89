#include "app/reminders/ReminderViews.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

#include "app/reminders/MainWindowAccess.h"
#include "app/reminders/ReminderForms.h"
#include "platform/Errors.h"
#include "platform/FileAttributes.h"
#include "platform/Launcher.h"
#include "richtext/Ansi.h"
#include "richtext/Prompts.h"
#include "store/CaseRegister.h"

namespace vantor::app {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

void showForm(QWidget& form) {
    form.show();
    form.raise();
    form.activateWindow();
}

}  // namespace

const std::array<ReminderView, 4>& reminderViews() {
    static const std::array<ReminderView, 4> views{{
        {11, store::ReminderFilter::AllOpen, "All_Open_Reminders_ListBox1", kBlue},
        {12, store::ReminderFilter::DueByToday, "All_Open_Reminders_For_Today_ListBox1", kRed},
        {14, store::ReminderFilter::OfUser, "All_Open_Reminders_by_user_ListBox1", kBlue},
        {15, store::ReminderFilter::OfUserDueByToday,
         "All_Open_Reminders_For_Today_by_user_ListBox1", kRed},
    }};
    return views;
}

const ReminderView* reminderView(int number) {
    for (const ReminderView& view : reminderViews()) {
        if (view.number == number)
            return &view;
    }
    return nullptr;
}

QString reminderMenuCaption(const ReminderView& view, const QString& stampName) {
    switch (view.number) {
        case 11:
            return "Show All Reminders (All users)";
        case 12:
            return "Show All Todays Reminders (All Users)";
        case 14:
            return "Show All Reminders for: " + stampName;
        default:
            return "Show All Todays Reminders For: " + stampName;
    }
}

QString reminderHeading(const ReminderView& view, const QString& stampName) {
    return view.number < 14 ? QString("List of all created reminders")
                            : "List of all reminders created by: " + stampName;
}

QString reminderSubHeading(const ReminderView& view) {
    switch (view.number) {
        case 12:
            return "Displaying all open reminders for today";
        case 15:
            return "Displaying all open reminders for Today";
        default:
            return "Displaying all open reminders";
    }
}

std::optional<QStringList> reminderDescriptions(const ReminderView& view,
                                                const std::filesystem::path& folder,
                                                const QString& stampName,
                                                const platform::LocalDateTime& now) {
    const store::ReminderFile file(folder);
    if (!file.exists())
        return std::nullopt;
    // A name the file cannot hold is nobody's name in it.
    const std::optional<std::string> user = richtext::toAnsi(stampName);
    QStringList descriptions;
    const bool byUser = view.filter == store::ReminderFilter::OfUser ||
                        view.filter == store::ReminderFilter::OfUserDueByToday;
    if (!byUser || user) {
        for (const store::PositionedReminder& r :
             file.openReminders(view.filter, store::todayKey(now), user.value_or("")))
            descriptions << richtext::fromAnsi(r.reminder.description);
    }
    platform::fileAttributes().setHidden(file.file().path());
    return descriptions;
}

std::optional<std::size_t> recordNumberOfDescription(const QStringList& allRecordTitles,
                                                     const QString& description) {
    for (qsizetype i = 0; i < allRecordTitles.size(); ++i) {
        if (allRecordTitles[i].compare(description, Qt::CaseInsensitive) == 0)
            return std::size_t(i);
    }
    return std::nullopt;
}

ReminderLists::ReminderLists(const std::array<QListWidget*, 4>& lists, MainWindowAccess& main,
                             TAdd_Record_For_Reminder_Form1& addForm,
                             TRe_Schedule_Form& rescheduleForm, QObject* parent)
    : QObject(parent),
      lists_(lists),
      main_(main),
      addForm_(addForm),
      rescheduleForm_(rescheduleForm) {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        QListWidget* list = lists_[i];
        list->setObjectName(reminderViews()[i].listName);
        list->setSortingEnabled(false);
        QPalette palette = list->palette();
        palette.setColor(QPalette::Text, reminderViews()[i].colour);
        list->setPalette(palette);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QListWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) {
                    QMenu menu;
                    menu.setObjectName("Re_Schedule_Popup1");
                    connect(menu.addAction("Re-schedule"), &QAction::triggered, this,
                            [this] { Re_Schedule1Click(); });
                    menu.exec(list->viewport()->mapToGlobal(at));
                });
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { reminderClick(item); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { reminderDoubleClick(); });
        list->installEventFilter(this);
    }
}

QListWidget* ReminderLists::list(int viewNumber) const {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (reminderViews()[i].number == viewNumber)
            return lists_[i];
    }
    return nullptr;
}

bool ReminderLists::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            reminderDoubleClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ReminderLists::showView(int viewNumber) {
    const ReminderView* view = reminderView(viewNumber);
    QListWidget* shown = list(viewNumber);
    if (!view || !shown)
        return;
    main_.clearRecord();
    main_.setCurrentView(viewNumber);
    main_.showOnlyList(shown);
    main_.setListHeadings(reminderHeading(*view, main_.stampName()), reminderSubHeading(*view));
    const std::optional<QStringList> descriptions = reminderDescriptions(
        *view, main_.workingFolder(), main_.stampName(), platform::clock().now());
    if (!descriptions)
        return;  // no reminder file: the list keeps what it showed
    shown->clear();
    for (const QString& description : *descriptions) {
        auto* item = new QListWidgetItem(description, shown);
        item->setToolTip(description);
    }
}

void ReminderLists::reminderClick(QListWidgetItem* item) {
    if (!item)
        return;
    const std::optional<std::size_t> recordNumber =
        recordNumberOfDescription(main_.allRecordTitles(), item->text());
    if (!recordNumber) {
        throw FileError(
            "load the record of the reminder \"" + item->text().toStdString() + "\" from",
            store::CaseRegister(main_.workingFolder()).path(), "no record has this title");
    }
    main_.loadRecord(*recordNumber);
    item->listWidget()->setFocus();
    if (main_.autoReschedule())
        Re_Schedule1Click();
}

void ReminderLists::reminderDoubleClick() {
    if (main_.fileType() == "Dummy")
        return;
    platform::launcher().openWith(main_.browserProgram().toStdString(),
                                  (main_.folder() + main_.fileName()).toStdString());
}

void ReminderLists::Re_Schedule1Click() {
    if (main_.title().isEmpty()) {
        richtext::prompts().inform("To Re-schedule a reminder you must first select a record !!!!");
        main_.recheckCurrentView();
        return;
    }
    showForm(rescheduleForm_);
}

void ReminderLists::AddModifyRemindersClick() {
    if (main_.title().isEmpty()) {
        richtext::prompts().inform("To add a reminder you must select a record first !!!!");
        main_.recheckCurrentView();
        return;
    }
    const store::ReminderFile file(main_.workingFolder());
    if (!file.exists())
        file.file().createEmpty();
    platform::fileAttributes().setHidden(file.file().path());
    const std::optional<std::string> title = richtext::toAnsi(main_.title());
    if (title && file.findOpen(*title) < file.file().count()) {
        const richtext::Answer answer = richtext::prompts().ask(
            {"You can not create a new reminder for this record, do you want to Re-schedule the "
             "existing one instead !!!!",
             {},
             richtext::Buttons::YesCancel,
             richtext::Icon::None,
             {}});
        if (answer == richtext::Answer::Yes)
            showForm(rescheduleForm_);
        return;
    }
    showForm(addForm_);
}

}  // namespace vantor::app
