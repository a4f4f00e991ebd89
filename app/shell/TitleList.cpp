#include "app/shell/TitleList.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

#include "app/shell/RecordCommands.h"
#include "richtext/Ansi.h"

namespace vantor::app {

TitleModel::TitleModel(QObject* parent) : QAbstractListModel(parent) {}

void TitleModel::setTitles(QStringList titles) {
    beginResetModel();
    fromRegister_ = false;
    bytes_ = {};
    text_ = std::move(titles);
    endResetModel();
}

void TitleModel::setRegisterTitles(store::TitleList titles) {
    beginResetModel();
    fromRegister_ = true;
    bytes_ = std::move(titles);
    text_.clear();
    endResetModel();
}

int TitleModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return fromRegister_ ? static_cast<int>(bytes_.size()) : static_cast<int>(text_.size());
}

QString TitleModel::titleAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return fromRegister_ ? richtext::fromAnsi(bytes_[static_cast<std::size_t>(row)]) : text_[row];
}

QStringList TitleModel::titles() const {
    if (!fromRegister_) {
        return text_;
    }
    QStringList all;
    all.reserve(rowCount());
    for (std::string_view title : bytes_) {
        all.append(richtext::fromAnsi(title));
    }
    return all;
}

int TitleModel::rowOfTitle(const QString& title) const {
    if (!fromRegister_) {
        return recordNumberOfTitle(text_, title);
    }
    // One byte per character: only titles of the same length can match.
    const qsizetype length = title.size();
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        const std::string_view entry = bytes_[i];
        if (static_cast<qsizetype>(entry.size()) == length &&
            sameTitle(richtext::fromAnsi(entry), title)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QVariant TitleModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return titleAt(index.row());
        default:
            return {};
    }
}

QVariant TitleModel::headerData(int, Qt::Orientation, int) const {
    return {};
}

TitleList::TitleList(const QString& objectName, bool sorted, QWidget* parent)
    : QTableView(parent), model_(new TitleModel(this)), sorted_(sorted) {
    setObjectName(objectName);
    setModel(model_);
    // One column as wide as the horizontal extent, rows of one height, no
    // headers and no grid: a list to the eye and to the keyboard.
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    // Every entry is as wide as the horizontal extent, so the scroll bar
    // reaches the end of a long title whatever entry comes first.
    horizontalHeader()->setDefaultSectionSize(kHorizontalExtent);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit entryOpened();
        }
    });
}

void TitleList::setTitles(QStringList titles) {
    if (sorted_) {
        std::stable_sort(titles.begin(), titles.end(), titleLess);
    }
    model_->setTitles(std::move(titles));
}

void TitleList::setRegisterTitles(store::TitleList titles) {
    model_->setRegisterTitles(std::move(titles));
}

QStringList TitleList::titles() const {
    return model_->titles();
}

int TitleList::count() const {
    return model_->rowCount();
}

int TitleList::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString TitleList::selectedTitle() const {
    return model_->titleAt(selectedRow());
}

void TitleList::selectRowQuietly(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = model_->index(row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
}

void TitleList::replaceTitle(int row, const QString& title) {
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    QStringList all = model_->titles();
    all.removeAt(row);
    int newRow = row;
    if (sorted_) {
        const auto place = std::upper_bound(all.begin(), all.end(), title, titleLess);
        newRow = static_cast<int>(place - all.begin());
    }
    all.insert(newRow, title);
    model_->setTitles(all);
    selectRowQuietly(newRow);
}

QModelIndex TitleList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last entry, as in any list; a table
    // takes them to the first and last column of the row.
    if (action == MoveHome || action == MoveEnd) {
        modifiers |= Qt::ControlModifier;
    }
    return QTableView::moveCursor(action, modifiers);
}

void TitleList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entryOpened();
        return;
    }
    const int before = selectedRow();
    QTableView::keyPressEvent(event);
    const int after = selectedRow();
    if (after >= 0 && after != before) {
        emit entrySelected();
    }
}

void TitleList::mousePressEvent(QMouseEvent* event) {
    // A right-click opens the list's menu over the record shown; it moves
    // nothing.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The entry loads as the button goes down, as the system's lists do, and
    // a press on the entry already selected loads it again.
    const bool onEntry = indexAt(event->position().toPoint()).isValid();
    QTableView::mousePressEvent(event);
    if (onEntry && selectedRow() >= 0) {
        emit entrySelected();
    }
}

void TitleList::mouseMoveEvent(QMouseEvent* event) {
    // A drag with a button held would carry the highlight to another entry
    // while the boxes still show the one pressed on: the highlight stays.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

bool TitleList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The full text of the entry under the mouse; nothing off the entries.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            QToolTip::showText(help->globalPos(), index.data().toString(), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

}  // namespace vantor::app
