#pragma once
// One list of titles: the main window's master list, its filtered record
// lists and reminder lists, and the client list's two columns. One column of
// rows of one fixed height over a model of the titles as they were read, so
// a register of many thousand records is shown without one item per title
// and without a pass over every row: where a row lies is worked out from its
// number (a table view's fixed rows do that; a list view lays out each row).
//
// Loading follows the user's own pick only: a click on an entry (the
// highlighted one too), an arrow key, or Enter. The focus, a right-click or
// a selection made by the window itself loads nothing. A drag moves nothing:
// the highlight stays on the entry pressed on, which is the record shown.

#include <QAbstractListModel>
#include <QStringList>
#include <QTableView>

#include "store/CaseRegister.h"

namespace vantor::app {

// The titles behind a list: either the register's bytes as read (converted
// from Windows-1252 only when an entry is shown) or text already converted.
class TitleModel : public QAbstractListModel {
public:
    explicit TitleModel(QObject* parent);

    void setTitles(QStringList titles);
    void setRegisterTitles(store::TitleList titles);
    QStringList titles() const;
    QString titleAt(int row) const;
    // The first row equal to `title` ignoring letter case, or -1.
    int rowOfTitle(const QString& title) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The rows' hidden header names nothing, so assistive tools read the
    // title alone.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool fromRegister_ = false;
    store::TitleList bytes_;
    QStringList text_;
};

class TitleList : public QTableView {
    Q_OBJECT
public:
    // Entries up to this many pixels wide can be scrolled into view.
    static constexpr int kHorizontalExtent = 2048;

    // `sorted`: the list keeps its entries in order, ignoring letter case.
    TitleList(const QString& objectName, bool sorted, QWidget* parent = nullptr);

    void setTitles(QStringList titles);
    // The register's titles in file order, as read (an unsorted list only).
    void setRegisterTitles(store::TitleList titles);
    QStringList titles() const;
    int count() const;
    void clearTitles() { setTitles({}); }
    // The first entry equal to `title` ignoring letter case, or -1.
    int rowOfTitle(const QString& title) const { return model_->rowOfTitle(title); }

    // The selected row, or -1.
    int selectedRow() const;
    QString selectedTitle() const;
    // Selects the row without loading anything; -1 selects nothing.
    void selectRowQuietly(int row);
    // Replaces one entry (a sorted list puts it in its place again).
    void replaceTitle(int row, const QString& title);

signals:
    // The user picked an entry: a click (on the selected entry too) or an
    // arrow key that moved the selection.
    void entrySelected();
    // Double-click on an entry, or Enter in the list.
    void entryOpened();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    TitleModel* model_;
    bool sorted_;
};

}  // namespace vantor::app
