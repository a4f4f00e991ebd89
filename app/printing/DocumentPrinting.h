#pragma once
// Printing a record's document: which records may be printed, the run that
// hands documents to the printing system off the interface thread, and the
// print list window (TTo_Print_List_Form1) that sends several records'
// documents in one run. Documents go to the printing system through the
// launcher; a PDF is printed as itself.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace vantor::app {

// The refusal shown for a record's document, or nothing when it may be
// printed: no document, a dummy record, or a type nothing here can print.
std::optional<QString> documentPrintRefusal(const QString& fileName, const QString& fileType);

// Sends the document (folder and name as the record holds them, joined with
// nothing between) to the printer; nothing, or the failure to report. It
// throws nothing, so a print run's thread may call it.
std::optional<QString> printDocumentFile(const QString& folder, const QString& fileName);

// A document to print: folder and name as the record holds them.
struct DocumentToPrint {
    QString folder;
    QString fileName;
};

// Hands documents to the printing system one after another on a thread of its
// own (a word-processor file takes seconds to turn into PDF), telling the
// interface thread as each begins and, at the end, what became of each.
// Destroying it waits for the document being sent.
class DocumentPrintRun : public QObject {
    Q_OBJECT
public:
    explicit DocumentPrintRun(QObject* parent = nullptr);
    ~DocumentPrintRun() override;

    // Starts sending; false (and nothing started) while a run is going on.
    bool start(std::vector<DocumentToPrint> documents);
    bool running() const;

signals:
    void documentStarted(int index, const QString& fileName);
    // One entry per document, in order: empty when sent, else the failure
    // as printDocumentFile() words it.
    void finished(const QStringList& failures);

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

class PrintListWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrintListWindow(QWidget* mainWindow, QWidget* parent = nullptr);

    void addRecord(const QString& title, const QString& folder, const QString& fileName);
    QStringList titles() const;

    void onActivated();
    void removeSelectedRecord();
    void clearList();
    // Sends every listed document, first to last, off the interface thread;
    // the list shows which one is being sent.
    void printAll();
    bool printing() const;

signals:
    // A print run has ended and been reported.
    void printRunEnded();

private:
    void onDocumentStarted(int index, const QString& fileName);
    void onRunFinished(const QStringList& failures);
    void setListLocked(bool locked);

    DocumentPrintRun* run_;
    int runCount_ = 0;
    QWidget* mainWindow_;
    QListWidget* Record_Name_Print_ListBox1;
    QListWidget* Records_Pathname_ListBox1;
    QListWidget* Records_filename_ListBox1;
    QPushButton* Print_Button1;
    QPushButton* Clear_Print_List;
    QPushButton* Close_Print_List;
    QMenu* printListMenu_;
    QStatusBar* Progression_StatusBar1;
    QProgressBar* Processing_ProgressBar1;
};

}  // namespace vantor::app
