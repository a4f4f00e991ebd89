// The main window's list views: the master list in creation order, the eight
// filtered lists of one client, loading a record from a list, and opening
// its document.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/shell/MainWindow.h"
#include "app/shell/TitleList.h"
#include "platform/Errors.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "richtext/Ansi.h"
#include "richtext/ErrorHandler.h"
#include "richtext/NotesEdit.h"
#include "richtext/Prompts.h"
#include "store/CaseRegister.h"
#include "store/TitleReadAhead.h"

namespace vantor::app {

namespace fs = std::filesystem;
using richtext::prompts;

// Lists are made on first use for each view position and kept in listsByView_. A missing view or a
// separator has no list.
TitleList* MainWindow::listOfView(int position) {
    const ViewInfo* view = viewAt(position);
    if (view == nullptr || view->kind == ViewKind::Separator) {
        return nullptr;
    }
    TitleList* list = listsByView_[static_cast<std::size_t>(position)];
    if (list == nullptr) {
        list = makeList(*view);  // and keeps it by its view
        list->hide();  // until showList() shows it
        wireList(list, *view);
        // In the focus chain where the master list is: only one is shown.
        setTabOrder(listoffiles1, list);
    }
    return list;
}

TitleList* MainWindow::makeList(const ViewInfo& view) {
    auto* list = new TitleList(QLatin1String(view.listName), view.kind == ViewKind::Filtered, this);
    list->setGeometry(kListLeft, 112, kListWidth, 473);
    list->setAccessibleName(viewCaption(view.position, QString()).remove(QLatin1Char('&')));
    // Positions 12 and 15 are drawn red and reminder views blue. The accessible name is the view
    // caption without its '&' markers.
    if (view.position == 12 || view.position == 15) {
        list->setStyleSheet(QStringLiteral("color: red;"));
    } else if (view.kind == ViewKind::Reminders) {
        list->setStyleSheet(QStringLiteral("color: blue;"));
    }
    listsByView_[static_cast<std::size_t>(view.position)] = list;
    return list;
}

void MainWindow::wireList(TitleList* list, const ViewInfo& view) {
    using richtext::reportingErrors;
    // Reminder lists load a reminder's record and offer the re-schedule menu; the others load the
    // selected record and offer Add Reminder. Both kinds open the document on entryOpened, with
    // each handler wrapped by reportingErrors.
    if (view.kind == ViewKind::Reminders) {
        connect(list, &TitleList::entrySelected, this,
                reportingErrors([this, list] { loadReminderRecord(list); }));
        opensMenu(list, Re_Schedule_Popup1, list->viewport());
    } else {
        connect(list, &TitleList::entrySelected, this,
                reportingErrors([this, list] { loadSelectedRecord(list); }));
        opensMenu(list, Add_Reminder_Popup1, list->viewport());
    }
    connect(list, &TitleList::entryOpened, this,
            reportingErrors(this, &MainWindow::openSelectedDocument));
}

void MainWindow::checkViewEntry(int position) {
    // Ticks only the entry at position, skipping null slots.
    for (std::size_t i = 0; i < viewEntries_.size(); ++i) {
        if (viewEntries_[i] != nullptr) {
            viewEntries_[i]->setChecked(static_cast<int>(i) == position);
        }
    }
}

void MainWindow::showList(TitleList* shown) {
    // Of the lists made so far, only shown is left visible.
    for (TitleList* list : listsByView_) {
        if (list != nullptr) {
            list->setVisible(list == shown);
        }
    }
}

void MainWindow::showMasterListHeaders() {
    Label3->setText(viewHeader(kAllRecordsView, {}));
    Label3->adjustSize();
    Label3->move(744, Label3->y());
    Label7->setText(QStringLiteral("Displaying all records in creation order !!!!"));
    Label7->adjustSize();
    Label7->move(centredOverList(Label7->width()), Label7->y());
}

void MainWindow::runView(int position) {
    const ViewInfo* view = viewAt(position);
    // An unknown position does nothing, and so does a separator.
    if (view == nullptr) {
        return;
    }
    switch (view->kind) {
        case ViewKind::AllRecords:
            showAllRecords();
            break;
        case ViewKind::Filtered:
            showFilteredView(position);
            break;
        case ViewKind::Reminders:
            showReminderView(position);
            break;
        case ViewKind::Separator:
            break;
    }
}

void MainWindow::rebuildMasterList() {
    enterWorkingFolder();
    const store::CaseRegister reg(workingFolder_);
    reg.ensureExists();
    // Titles read while the window was built serve its first fill only; a
    // large register's are not waited for.
    std::unique_ptr<store::TitleReadAhead> ahead = std::move(titlesAhead_);
    pendingTitles_.reset();  // this read supersedes them
    // A started read-ahead expecting at least fillMasterListOnArrivalFrom titles is parked in
    // pendingTitles_, and the list is left as it is until masterList() fills it. A smaller or
    // unstarted one is taken now.
    if (ahead && ahead->started() && ahead->expectedTitles() >= fillMasterListOnArrivalFrom) {
        pendingTitles_ = std::move(ahead);
        return;
    }
    // The list shows the titles as read; each is converted when it is drawn.
    std::optional<store::TitleList> early = ahead ? ahead->take(workingFolder_) : std::nullopt;
    listoffiles1->setRegisterTitles(early ? std::move(*early) : reg.readAllTitles());
}

// Callers that need master-list rows come here, so parked titles are filled in first. Each row is
// the record's number in the register.
TitleList* MainWindow::masterList() {
    fillMasterListFromReadAhead();
    return listoffiles1;
}

void MainWindow::fillMasterListFromReadAhead() {
    if (!pendingTitles_) {
        return;
    }
    // Moved out first, so the parked read-ahead is used only once, even if filling throws.
    const std::unique_ptr<store::TitleReadAhead> pending = std::move(pendingTitles_);
    std::optional<store::TitleList> titles = pending->take(workingFolder_);
    if (!titles) {
        enterWorkingFolder();
        titles = store::CaseRegister(workingFolder_).readAllTitles();
    }
    listoffiles1->setRegisterTitles(std::move(*titles));
}

void MainWindow::showAllRecords() {
    state_.allRecordsShown();
    Label8->clear();
    checkViewEntry(kAllRecordsView);
    showList(listoffiles1);
    showMasterListHeaders();
    // The boxes and the list are emptied before the rebuild. With a large read-ahead parked, the
    // list stays empty until masterList() is next called.
    emptyRecordBoxes();
    listoffiles1->clearTitles();
    rebuildMasterList();
}

void MainWindow::showFilteredView(int position) {
    const QString clientName = Clients_Name_Edit1->text();
    const QString clientRef = Clients_Ref_Edit1->text();
    const std::optional<QString> refusal =
        state_.requestFilteredView(position, clientName, clientRef);
    Label8->clear();
    // On refusal the master list is shown again with its headings, while the list contents and the
    // boxes stay as they were.
    if (refusal) {
        prompts().inform(*refusal);
        checkViewEntry(kAllRecordsView);
        showList(listoffiles1);
        showMasterListHeaders();
        return;
    }
    TitleList* list = listOfView(position);
    checkViewEntry(position);
    showList(list);
    Label3->setText(viewHeader(position, stampName_));
    Label3->adjustSize();
    Label3->move(viewAt(position)->headerLeft, Label3->y());
    // A client named North with ref 7 gives the heading "North   ref: 7".
    Label7->setText(clientName + QStringLiteral("   ref: ") + clientRef);
    Label7->adjustSize();
    Label7->move(centredOverList(Label7->width()), Label7->y());
    emptyBoxesButClient();

    list->clearTitles();
    list->setTitles(filteredTitles(position));
    // The title box was just emptied, so this normally selects nothing.
    list->selectRowQuietly(list->titles().indexOf(filetitleedit1->text()));
}

QStringList MainWindow::filteredTitles(int position) const {
    enterWorkingFolder();
    const store::CaseRegister reg(workingFolder_);
    reg.ensureExists();
    // The client comes from the state, as accepted by requestFilteredView, not from the boxes.
    const auto name = richtext::toAnsi(state_.viewClientName());
    const auto ref = richtext::toAnsi(state_.viewClientRef());
    const auto stamp = richtext::toAnsi(stampName_);
    if (!name || !ref || !stamp) {
        return {};  // no stored record can hold such a name: the list stays empty
    }
    QStringList shown;
    // viewTitles applies the view's filter for this client, ref and StampName. The titles come
    // back in ANSI and are converted for display.
    for (const std::string& title :
         reg.viewTitles(*viewAt(position)->filter, *name, *ref, *stamp)) {
        shown.append(richtext::fromAnsi(title));
    }
    return shown;
}

void MainWindow::highlightNewRecordInShownList(const QString& title) {
    for (std::size_t position = 0; position < listsByView_.size(); ++position) {
        TitleList* list = listsByView_[position];
        if (list == nullptr || list == listoffiles1 || !list->isVisible()) {
            continue;
        }
        // A filtered list is read again for the client it shows, so a new
        // record of that view is listed and highlighted; in any other list
        // nothing stays highlighted that the boxes do not show.
        if (viewAt(static_cast<int>(position))->kind == ViewKind::Filtered) {
            list->setTitles(filteredTitles(static_cast<int>(position)));
            list->selectRowQuietly(list->titles().indexOf(title));
        } else {
            list->selectRowQuietly(-1);
        }
    }
}

void MainWindow::loadSelectedRecord(TitleList* list) {
    enterWorkingFolder();
    const store::CaseRegister reg(workingFolder_);
    const QString title = list->selectedTitle();
    // The title is looked up in the master list, whose row gives the record number. New refuses
    // duplicate titles, so one title should lead to one row.
    const int recordNumber = masterList()->rowOfTitle(title);
    if (recordNumber < 0) {
        // Another program has changed the register since the master list was
        // read: the entry names no record. The boxes keep what they show.
        throw FileError("Read", reg.path(),
                        "no record of the register has the title \"" + title.toStdString() +
                            "\"; show all records to read the register again");
    }
    const store::CaseRecord record = reg.readOne(static_cast<std::size_t>(recordNumber));
    setBoxes(boxesFromRecord(record));
    state_.recordShown(recordNumber, filetitleedit1->text());

    // Notes are cleared and marked unmodified on every load. They are read only when the
    // case-notes box says Yes and the notes file exists.
    filecasenotes_with_spelling->clear();
    filecasenotes_with_spelling->document()->setModified(false);
    const QString choice = casenotescombo1->currentText();
    if (choice.isEmpty() || choice == QLatin1String("No")) {
        return;
    }
    const QString notesFile = notesFileFromBoxes(Filepathedit1->text(), filenameedit1->text());
    if (choice == QLatin1String("Yes") && fs::exists(localPath(notesFile))) {
        loadNotes(notesFile);
    }
    filecasenotes_with_spelling->setFocus();
    list->setFocus();
}

void MainWindow::openSelectedDocument() {
    enterWorkingFolder();
    // Nothing is opened when the type box reads Dummy.
    if (filetypecombo1->currentText() == QLatin1String("Dummy")) {
        return;
    }
    // The document is always opened with browserProgram_, whatever its type.
    platform::launcher().openWith(
        browserProgram_.toStdString(),
        documentToOpen(Filepathedit1->text(), filenameedit1->text()).toStdString());
}

}  // namespace vantor::app
