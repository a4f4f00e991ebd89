#pragma once
// The built-in Keyword Search window: searches the whole case (titles,
// clients, notes, amendment reasons, documents' text) through the case's
// full-text index and lists each hit with the words around it; a double-click
// loads the hit's record in the main window.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "search/CaseIndex.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QLabel;
class QTableWidget;

namespace vantor::app {

// The hit's context as HTML: text escaped, the hit words in bold.
QString highlightedContext(const std::string& context);

class KeywordSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeywordSearchWindow(std::filesystem::path workingFolder, QWidget* parent = nullptr);
    ~KeywordSearchWindow() override;

    // Called with the hit the user double-clicked.
    std::function<void(const search::Hit& hit, const QString& words)> openHit;

    void search();
    const std::vector<search::Hit>& hits() const { return hits_; }

private:
    void openRow(int row);

    std::filesystem::path workingFolder_;
    std::unique_ptr<search::CaseIndex> index_;
    std::vector<search::Hit> hits_;
    QString searchedWords_;
    QLineEdit* Search_Words_Edit1;
    QPushButton* Search_Button1;
    QProgressBar* Index_ProgressBar1;
    QLabel* Result_Count_Label1;
    QTableWidget* Results_Table1;
};

}  // namespace vantor::app
