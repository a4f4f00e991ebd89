#include "app/shell/TitleList.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QStringListModel>
#include <QToolTip>
#include <algorithm>

#include "app/shell/RecordCommands.h"

namespace vantor::app {

namespace {

// Every entry is as wide as the lists' horizontal extent, so the scroll bar
// reaches the end of a long title whatever entry comes first.
class TitleModel : public QStringListModel {
public:
    TitleModel(int rowHeight, QObject* parent) : QStringListModel(parent), rowHeight_(rowHeight) {}
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::SizeHintRole) {
            return QSize(TitleList::kHorizontalExtent, rowHeight_);
        }
        return QStringListModel::data(index, role);
    }

private:
    int rowHeight_;
};

}  // namespace

TitleList::TitleList(const QString& objectName, bool sorted, QWidget* parent)
    : QListView(parent), model_(new TitleModel(fontMetrics().height() + 2, this)), sorted_(sorted) {
    setObjectName(objectName);
    setModel(model_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!quiet_ && current.isValid()) {
                    emit entrySelected();
                }
            });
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
    quiet_ = true;
    model_->setStringList(titles);
    quiet_ = false;
}

QStringList TitleList::titles() const {
    return model_->stringList();
}

int TitleList::count() const {
    return model_->rowCount();
}

int TitleList::selectedRow() const {
    // The current entry: it moves before the selection does, and the load
    // runs on that move.
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString TitleList::selectedTitle() const {
    const int row = selectedRow();
    return row < 0 ? QString() : model_->index(row).data().toString();
}

void TitleList::selectRowQuietly(int row) {
    quiet_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = model_->index(row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    quiet_ = false;
}

void TitleList::replaceTitle(int row, const QString& title) {
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    if (!sorted_) {
        model_->setData(model_->index(row), title);
        return;
    }
    QStringList all = model_->stringList();
    all.removeAt(row);
    const auto place = std::upper_bound(all.begin(), all.end(), title, titleLess);
    const int newRow = static_cast<int>(place - all.begin());
    all.insert(newRow, title);
    setTitles(all);
    selectRowQuietly(newRow);
}

void TitleList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entryOpened();
        return;
    }
    QListView::keyPressEvent(event);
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
    return QListView::viewportEvent(event);
}

}  // namespace vantor::app
