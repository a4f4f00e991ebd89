#pragma once
// One list of titles in the main window's list area: the master list, the
// filtered record lists and the reminder lists. A list view over a string
// model, so that a register of many thousand records is shown at once.
//
// Signals answer only to the user: a selection made by the window itself
// (after New or Delete) loads nothing.

#include <QListView>
#include <QStringList>

class QStringListModel;

namespace vantor::app {

class TitleList : public QListView {
    Q_OBJECT
public:
    // Entries up to this many pixels wide can be scrolled into view.
    static constexpr int kHorizontalExtent = 2048;

    // `sorted`: the list keeps its entries in order, ignoring letter case.
    TitleList(const QString& objectName, bool sorted, QWidget* parent = nullptr);

    void setTitles(QStringList titles);
    QStringList titles() const;
    int count() const;
    void clearTitles() { setTitles({}); }

    // The selected row, or -1.
    int selectedRow() const;
    QString selectedTitle() const;
    // Selects the row without loading anything; -1 selects nothing.
    void selectRowQuietly(int row);
    // Replaces one entry (a sorted list puts it in its place again).
    void replaceTitle(int row, const QString& title);

signals:
    // The user moved the selection to an entry (mouse or arrow keys).
    void entrySelected();
    // Double-click on an entry, or Enter in the list.
    void entryOpened();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QStringListModel* model_;
    bool sorted_;
    bool quiet_ = false;
};

}  // namespace vantor::app
