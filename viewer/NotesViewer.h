#pragma once
// VantorViewer's window: one notes file shown (never saved), the search text
// of the command line found again at each activation, every match of the
// search marked and counted, printing, reading the selection aloud with the
// spoken part highlighted, links and the record's document.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "viewer/SearchHits.h"
#include "viewer/ViewerStart.h"

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QTimer;
class QWindow;

namespace vantor::richtext {
class AsyncSpeaker;
class FindDialogHandle;
class NotesEdit;
class PartReader;
struct FindRequest;
}  // namespace vantor::richtext

namespace vantor::viewer {

class NoFurtherResultsWindow;

class NotesViewer : public QMainWindow {
    Q_OBJECT
public:
    // Runs the start-up in `workingFolder`. `arguments` without the program.
    NotesViewer(const QStringList& arguments, std::filesystem::path workingFolder,
                QWidget* parent = nullptr);
    ~NotesViewer() override;

    // False when the program is to end: not installed, or no argument.
    bool shouldRun() const { return shouldRun_; }

    richtext::NotesEdit* notes() const { return notes_; }
    richtext::AsyncSpeaker& speaker() const { return *speaker_; }
    NoFurtherResultsWindow* noFurtherResults() const { return noFurtherResults_; }
    const std::vector<int>& hits() const { return hits_; }
    QString searchText() const { return request_.searchText; }
    bool isReading() const;

    // Sets `printer` up for the default printer; false when there is none.
    // Tests replace it.
    using DefaultPrinter = std::function<bool(QPrinter& printer)>;
    void setDefaultPrinter(DefaultPrinter lookup) { defaultPrinter_ = std::move(lookup); }

    void onActivated();
    void find();
    void findNewSearch();
    void findNext(const richtext::FindRequest& request);
    void openPhysicalFile();
    void readAloud();
    void stopReading();
    void print();

protected:
    bool event(QEvent* event) override;

private:
    void startUp(const QStringList& arguments);
    void buildMenus();
    void showFindDialog(const QString& text);
    void closeFindDialog();
    // Finds and marks every match; returns the first at or after `from`.
    int searchFrom(const QString& text, bool matchCase, bool wholeWord, int from);
    void selectHit(int position, int length);
    void markVisibleHits();

    std::filesystem::path workingFolder_;
    QString browser_;
    ViewerRequest request_;
    QString printTitle_;  // argument 1
    bool shouldRun_ = false;

    // The search last made: its text, options and matches.
    QString hitsText_;
    bool hitsMatchCase_ = false;
    bool hitsWholeWord_ = false;
    bool hitsStale_ = true;
    std::vector<int> hits_;
    std::optional<SearchText> notesText_;  // the notes' text, made at the first search

    richtext::NotesEdit* notes_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QLabel* hitCount_ = nullptr;
    QTimer* timer_ = nullptr;
    richtext::AsyncSpeaker* speaker_ = nullptr;
    richtext::PartReader* reader_ = nullptr;
    NoFurtherResultsWindow* noFurtherResults_ = nullptr;
    std::unique_ptr<richtext::FindDialogHandle> find_;
    QPointer<QWindow> lastFocusWindow_;
    DefaultPrinter defaultPrinter_;
};

}  // namespace vantor::viewer
