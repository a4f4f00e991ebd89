#pragma once
// The built-in Keyword Search window: searches the whole case (titles,
// clients, notes, amendment reasons, documents' text, scanned pages) through
// the case's full-text index and lists each record found once, with where it
// was found, how many hits and the words around the best; a double-click
// loads the record in the main window. The index is brought up to date on a
// worker thread: the window shows how far it got, can stop it, and keeps
// taking typing meanwhile.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/side/SearchWorker.h"
#include "search/CaseIndex.h"
#include "search/RecordHits.h"

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QLabel;
class QTableWidget;

namespace vantor::app {

// The hit's context as HTML: text escaped, the hit words in bold.
QString highlightedContext(const std::string& context);

// "Looking for the case's files", "Reading 151 of 1,600 files", ...
QString progressText(const SearchProgress& progress);
// "Nothing found.", "1 hit in 1 record.", "1,314 hits in 402 records."
QString resultCountText(int records, int hits);
// "1 document could not be read", "3 documents could not be read"
QString unreadableNote(int files);
// Where a window of `size` goes beside `owner` (both frames) within
// `available`: to its right, else to its left, else as far right as fits.
QPoint placeBeside(const QRect& owner, const QSize& size, const QRect& available);

class KeywordSearchWindow : public QWidget {
    Q_OBJECT
public:
    // `reader` reads the case's files (by default as SearchWorker does).
    explicit KeywordSearchWindow(std::filesystem::path workingFolder, QWidget* parent = nullptr,
                                 search::TextExtractor reader = {});
    ~KeywordSearchWindow() override;

    // Called with the hit the user double-clicked.
    std::function<void(const search::Hit& hit, const QString& words)> openHit;

    // Starts a search for the box's words; one under way is dropped.
    void search();
    void cancel();
    bool isSearching() const;
    const std::vector<search::RecordHits>& records() const { return records_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showProgress(const SearchProgress& progress);
    void showOutcome(SearchOutcome& outcome);
    void showNotice(const std::string& notice);
    void showUnreadable(const std::vector<search::UnreadableFile>& files);
    void fillTable();
    void endSearch();
    void openRow(int row);

    std::unique_ptr<SearchWorker> worker_;
    std::vector<search::RecordHits> records_;
    QString searchedWords_;
    bool placed_ = false;
    QLineEdit* Search_Words_Edit1;
    QPushButton* Search_Button1;
    QPushButton* Cancel_Button1;
    QLabel* Search_Hint_Label1;
    QLabel* Progress_Label1;
    QProgressBar* Index_ProgressBar1;
    QLabel* Index_Notice_Label1;
    QLabel* Result_Count_Label1;
    QPushButton* Unreadable_Button1;
    QListWidget* Unreadable_List1;
    QTableWidget* Results_Table1;
};

}  // namespace vantor::app
