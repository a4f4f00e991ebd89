#pragma once
// The amendment log viewer: the entries of Amendment.csv for the record shown
// in the main window (the mode it returns to at every activation), or for all
// records, as formatted text that can be searched, printed and saved as RTF.
// Links in logged reasons open through the log viewer's link handling.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

class QPushButton;

namespace vantor::richtext {
class NotesEdit;
class FindDialogHandle;
}  // namespace vantor::richtext

namespace vantor::app {

// What the viewer reads from the main window.
struct AmendmentViewerSource {
    std::function<QString()> recordTitle;
    std::function<QString()> clientName;  // for the redirect page of anchored links
    std::function<std::filesystem::path()> workingFolder;
    QString browserProgram = "explorer.exe";
};

class AmendmentLogViewer : public QWidget {
    Q_OBJECT
public:
    explicit AmendmentLogViewer(AmendmentViewerSource source, QWidget* parent = nullptr);
    ~AmendmentLogViewer() override;

    bool showsAllRecords() const { return allRecords_; }
    richtext::NotesEdit* display() const { return display_; }

    void onActivated();
    // The per-record display; `focusClose` puts the focus on "Close".
    void showRecordLogs(bool focusClose);
    void showAllLogs();
    void printLog();
    // Throws vantor::FileError when the file cannot be written.
    void saveLog();
    void findInLog();
    void closeViewer();

private:
    bool startDisplay();
    void findNext(const QString& text, bool matchCase, bool wholeWord);

    AmendmentViewerSource source_;
    bool allRecords_ = false;
    richtext::NotesEdit* display_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QPushButton* close_ = nullptr;
    std::unique_ptr<richtext::FindDialogHandle> find_;
};

// "Amendment Logs" in the main window: the viewer for the shown record.
void showAmendmentViewer(AmendmentLogViewer& viewer, const QString& mainWindowTitle);

}  // namespace vantor::app
