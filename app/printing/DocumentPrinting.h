#pragma once
// Printing a record's document: which records may be printed, and the print
// list window (TTo_Print_List_Form1) that sends several records' documents
// in one run. Documents go to the printing system through the launcher; a
// PDF is printed as itself.

#include <QString>
#include <QWidget>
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
// nothing between) to the printer; nothing, or the failure to report.
std::optional<QString> printDocumentFile(const QString& folder, const QString& fileName);

class PrintListWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrintListWindow(QWidget* mainWindow, QWidget* parent = nullptr);

    void addRecord(const QString& title, const QString& folder, const QString& fileName);
    QStringList titles() const;

    void onActivated();
    void removeSelectedRecord();
    void clearList();
    // Sends every listed document, first to last.
    void printAll();

private:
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
