/*
 * Prints a list of documents away from the GUI thread and shows that list in a window.
 * PrintListWindow keeps three parallel list widgets that share row numbers: the visible titles,
 * the hidden folders and the hidden file names. printAll takes a snapshot of every row into
 * DocumentToPrint values and hands them to DocumentPrintRun. The run prints them in order on its
 * own QThread and queues documentStarted for each document, then finished with one failure text
 * per row, back to the window's thread. The window locks the list during a run, and afterwards
 * removes the rows that were sent and reports the rest. documentPrintRefusal is a separate check
 * that yields a refusal message or nothing.
 */
#include "app/printing/DocumentPrinting.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "app/common/FormActivation.h"
#include "platform/Launcher.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"
#include "richtext/Prompts.h"

namespace vantor::app {

namespace {

// This creates a named button at a fixed place, and the owner deletes it through Qt parenting.
QPushButton* button(QWidget* owner, const char* name, const char* caption, QRect at) {
    auto* made = new QPushButton(QLatin1String(caption), owner);
    made->setObjectName(QLatin1String(name));
    made->setGeometry(at);
    return made;
}

// This creates a named list whose geometry or visibility the caller sets afterwards.
QListWidget* list(QWidget* owner, const char* name) {
    auto* made = new QListWidget(owner);
    made->setObjectName(QLatin1String(name));
    return made;
}

}  // namespace

// The checks run in order, and the first one that fails gives the message. For example, an empty
// name with type "Dummy" gets the empty-name message. A result of nullopt means the document may
// be printed.
std::optional<QString> documentPrintRefusal(const QString& fileName, const QString& fileType) {
    if (fileName.isEmpty())
        return QStringLiteral("You must select a valid record to print !!!!");
    if (fileType == QLatin1String("Dummy"))
        return QStringLiteral("You Are Not Permitted To Print Dummy Records !!!!");
    if (!platform::isPrintableDocument(fileName.toStdString()))
        return QStringLiteral("You can not print this type of file !!!!");
    return std::nullopt;
}

// The folder and file name are joined by plain concatenation. The result is nullopt when the
// document was sent, otherwise "fileName: reason".
std::optional<QString> printDocumentFile(const QString& folder, const QString& fileName) {
    // This runs on the print run's own thread, where an exception would end
    // the program: one that looking up the document throws (a folder that
    // cannot be listed) fails this document like any other reason.
    platform::PrintResult result;
    try {
        result = platform::launcher().print((folder + fileName).toStdString());
    } catch (const std::exception& error) {
        result = {false, error.what()};
    }
    if (result.sent)
        return std::nullopt;
    return QStringLiteral("%1: %2").arg(fileName, QString::fromStdString(result.reason));
}

// This holds the run's thread outside the header. A finished thread is kept until the next start
// or the destructor waits on it.
class DocumentPrintRun::Worker {
public:
    std::unique_ptr<QThread> thread;
};

DocumentPrintRun::DocumentPrintRun(QObject* parent)
    : QObject(parent), worker_(std::make_unique<Worker>()) {}

// The thread's function uses this object, and a QThread must not be destroyed while it is still
// running, so destruction blocks until any run ends.
DocumentPrintRun::~DocumentPrintRun() {
    if (worker_->thread)
        worker_->thread->wait();
}

// This is false before the first start and again once the thread has returned.
bool DocumentPrintRun::running() const {
    return worker_->thread && !worker_->thread->isFinished();
}

// It returns false and does nothing while a run is in progress. Otherwise it replaces the
// previous, already finished thread with a new one.
bool DocumentPrintRun::start(std::vector<DocumentToPrint> documents) {
    if (running())
        return false;
    // The old thread has finished by this point. Waiting makes sure it has fully ended before
    // reset deletes it.
    if (worker_->thread)
        worker_->thread->wait();
    // Every report goes back to this object's thread; one posted after this
    // object is gone is dropped.
    worker_->thread.reset(QThread::create([this, documents = std::move(documents)] {
        // Exactly one entry is added per document, and it is empty when the document was sent, so
        // entry i always matches documents[i] and the window's row i.
        QStringList failures;
        for (int index = 0; index < int(documents.size()); ++index) {
            const DocumentToPrint& document = documents[size_t(index)];
            // The name is copied into the lambda, and the queued call runs it on this object's
            // thread, not the print thread.
            QMetaObject::invokeMethod(
                this, [this, index, name = document.fileName] { emit documentStarted(index, name); },
                Qt::QueuedConnection);
            // value_or(QString()) turns a successful send into an empty entry, which keeps the
            // one-entry-per-document rule.
            failures << printDocumentFile(document.folder, document.fileName).value_or(QString());
        }
        // This is posted once, after every document has been tried, and it carries its own copy of
        // failures.
        QMetaObject::invokeMethod(
            this, [this, failures] { emit finished(failures); }, Qt::QueuedConnection);
    }));
    worker_->thread->start();
    return true;
}

// The print run is a child of the window and is deleted with it. mainWindow may be null, in which
// case the window is not positioned.
PrintListWindow::PrintListWindow(QWidget* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      run_(new DocumentPrintRun(this)),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("TTo_Print_List_Form1"));
    setWindowTitle(QStringLiteral("Record's To Print !!!!"));
    setFixedSize(520, 380);
    Record_Name_Print_ListBox1 = list(this, "Record_Name_Print_ListBox1");
    Record_Name_Print_ListBox1->setAccessibleName(QStringLiteral("Records To Print"));
    Record_Name_Print_ListBox1->setGeometry(10, 10, 500, 250);
    // The two hidden lists hold each row's folder and file name, kept row for row with the visible
    // titles.
    Records_Pathname_ListBox1 = list(this, "Records_Pathname_ListBox1");
    Records_Pathname_ListBox1->hide();
    Records_filename_ListBox1 = list(this, "Records_filename_ListBox1");
    Records_filename_ListBox1->hide();
    (new QLabel(QStringLiteral("Processing: "), this))->move(10, 274);
    Processing_ProgressBar1 = new QProgressBar(this);
    Processing_ProgressBar1->setObjectName(QStringLiteral("Processing_ProgressBar1"));
    Processing_ProgressBar1->setGeometry(90, 270, 420, 22);
    Print_Button1 = button(this, "Print_Button1", "Print", {10, 304, 100, 28});
    Clear_Print_List = button(this, "Clear_Print_List", "Clear", {120, 304, 100, 28});
    Close_Print_List = button(this, "Close_Print_List", "Close", {230, 304, 100, 28});
    Progression_StatusBar1 = new QStatusBar(this);
    Progression_StatusBar1->setObjectName(QStringLiteral("Progression_StatusBar1"));
    Progression_StatusBar1->setSizeGripEnabled(false);
    Progression_StatusBar1->setGeometry(0, 350, 520, 26);

    printListMenu_ = new QMenu(this);
    auto* remove = new QAction(QStringLiteral("Remove This Record From List"), this);
    remove->setObjectName(QStringLiteral("RemoveRecordFromList1"));
    printListMenu_->addAction(remove);
    Record_Name_Print_ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped from the viewport to place the
    // menu.
    connect(Record_Name_Print_ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) {
                printListMenu_->exec(Record_Name_Print_ListBox1->viewport()->mapToGlobal(at));
            });
    connect(remove, &QAction::triggered, this, richtext::reportingErrors(this, &PrintListWindow::removeSelectedRecord));
    connect(Print_Button1, &QPushButton::clicked, this, richtext::reportingErrors(this, &PrintListWindow::printAll));
    connect(Clear_Print_List, &QPushButton::clicked, this, richtext::reportingErrors(this, &PrintListWindow::clearList));
    connect(Close_Print_List, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::close));
    connect(run_, &DocumentPrintRun::documentStarted, this,
            richtext::reportingErrors(this, &PrintListWindow::onDocumentStarted));
    connect(run_, &DocumentPrintRun::finished, this,
            richtext::reportingErrors(this, &PrintListWindow::onRunFinished));
    richtext::behaveAsDialog(this, {nullptr, Close_Print_List});
    new FormActivation(this, richtext::reportingErrors([this] { onActivated(); }));
}

// All three lists are appended together so that their rows stay aligned. The window is then shown
// and brought forward.
void PrintListWindow::addRecord(const QString& title, const QString& folder,
                                const QString& fileName) {
    Record_Name_Print_ListBox1->addItem(title);
    Records_Pathname_ListBox1->addItem(folder);
    Records_filename_ListBox1->addItem(fileName);
    show();
    raise();
    activateWindow();
}

QStringList PrintListWindow::titles() const {
    QStringList all;
    for (int i = 0; i < Record_Name_Print_ListBox1->count(); ++i)
        all << Record_Name_Print_ListBox1->item(i)->text();
    return all;
}

// The bar is reset only when no run is in progress, so that a running run's progress is not wiped.
// The window is placed 277 pixels below the main window's top-left corner.
void PrintListWindow::onActivated() {
    if (!printing())
        Processing_ProgressBar1->setValue(0);
    if (mainWindow_ != nullptr)
        move(mainWindow_->pos().x(), mainWindow_->pos().y() + 277);
}

// If no row is current, or nothing is selected, the user is told and nothing changes. Otherwise
// the same row goes from all three lists.
void PrintListWindow::removeSelectedRecord() {
    const int row = Record_Name_Print_ListBox1->currentRow();
    if (row < 0 || Record_Name_Print_ListBox1->selectedItems().isEmpty()) {
        richtext::prompts().inform(QStringLiteral("You must first select an item to remove !!!!"));
        return;
    }
    for (QListWidget* each :
         {Record_Name_Print_ListBox1, Records_Pathname_ListBox1, Records_filename_ListBox1})
        delete each->takeItem(row);
}

void PrintListWindow::clearList() {
    for (QListWidget* each :
         {Record_Name_Print_ListBox1, Records_Pathname_ListBox1, Records_filename_ListBox1})
        each->clear();
}

// runCount_ keeps this true from printAll until onRunFinished, covering the gap after the thread
// ends but before its queued finished call arrives.
bool PrintListWindow::printing() const {
    return run_->running() || runCount_ > 0;
}

void PrintListWindow::setListLocked(bool locked) {
    // While a run goes on, the rows it sends must stay where they are.
    Print_Button1->setEnabled(!locked);
    Clear_Print_List->setEnabled(!locked);
    // The Close button stays enabled. Only adding rows through addRecord can still change the
    // list.
    printListMenu_->setEnabled(!locked);
}

// A second click during a run is ignored. An empty list only gets a message.
void PrintListWindow::printAll() {
    if (printing())
        return;
    const int count = Record_Name_Print_ListBox1->count();
    if (count == 0) {
        richtext::prompts().inform(QStringLiteral("The Printing List Is Empty !!!!"));
        return;
    }
    std::vector<DocumentToPrint> documents;
    for (int row = 0; row < count; ++row)
        documents.push_back({Records_Pathname_ListBox1->item(row)->text(),
                             Records_filename_ListBox1->item(row)->text()});
    // This is set before start, so printing() is already true and the count is ready for the
    // status text.
    runCount_ = count;
    setListLocked(true);
    Processing_ProgressBar1->setRange(0, count);
    Processing_ProgressBar1->setValue(0);
    run_->start(std::move(documents));
}

// The bar shows the documents finished before this one. For example, the third of five gives index
// 2, a bar at 2 of 5 and the status "(3 of 5)".
void PrintListWindow::onDocumentStarted(int index, const QString& fileName) {
    Record_Name_Print_ListBox1->setCurrentRow(index);
    Progression_StatusBar1->showMessage(QStringLiteral("Processing: %1 (%2 of %3)")
                                            .arg(fileName)
                                            .arg(index + 1)
                                            .arg(runCount_));
    Processing_ProgressBar1->setValue(index);
}

void PrintListWindow::onRunFinished(const QStringList& failures) {
    // runCount_ is cleared here, so printing() turns false once this handler runs. The saved count
    // limits the rows examined to those that were sent.
    const int count = runCount_;
    runCount_ = 0;
    Processing_ProgressBar1->setValue(count);
    QStringList notSent;
    // The documents sent leave the list; those that were not stay for another
    // try. Rows added during the run come after these and stay.
    for (int row = count - 1; row >= 0; --row) {
        // Going from the last run row down means a deletion never shifts a row still to be
        // visited. For example, count 3 with failures {"", "b: x", ""} removes rows 2 and 0 and
        // keeps row 1.
        if (!failures.value(row).isEmpty()) {
            // Prepending while walking backwards keeps the failure messages in list order.
            notSent.prepend(failures.value(row));
            continue;
        }
        for (QListWidget* each :
             {Record_Name_Print_ListBox1, Records_Pathname_ListBox1, Records_filename_ListBox1})
            delete each->takeItem(row);
    }
    Progression_StatusBar1->clearMessage();
    Processing_ProgressBar1->reset();
    setListLocked(false);
    // The window closes only if no rows remain, so rows added during the run keep it open.
    if (notSent.isEmpty()) {
        richtext::prompts().inform(
            QStringLiteral("All The Selected Record's Have Been Sent To The Printer !!!!"));
        if (Record_Name_Print_ListBox1->count() == 0)
            close();
        emit printRunEnded();
        return;
    }
    // The summary names how many of the run's documents failed and lists each one's reason. The
    // user dismisses it with Ok.
    richtext::prompts().ask(richtext::Message{
        QStringLiteral(
            "%1 of %2 documents were not sent to the printer and stay in the list:\n\n%3")
            .arg(notSent.size())
            .arg(count)
            .arg(notSent.join(u'\n')),
        {},
        richtext::Buttons::Ok,
        richtext::Icon::Warning,
        // Beside the list, which stays on top of other windows.
        frameGeometry().topRight() + QPoint(8, 0)});
    // printRunEnded is emitted on both the all-sent path and the some-failed path.
    emit printRunEnded();
}

}  // namespace vantor::app
