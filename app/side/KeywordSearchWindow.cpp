#include "app/side/KeywordSearchWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "richtext/ErrorHandler.h"
#include "search/DocumentText.h"

namespace vantor::app {

namespace {

// Draws a cell's HTML (the context with its hits in bold).
class HtmlDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString html = item.text;
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument document;
        document.setDefaultFont(item.font);
        document.setHtml(html);
        document.setTextWidth(item.rect.width());
        painter->save();
        painter->translate(item.rect.topLeft());
        painter->setClipRect(item.rect.translated(-item.rect.topLeft()));
        QAbstractTextDocumentLayout::PaintContext context;
        if (item.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }
};

}  // namespace

QString highlightedContext(const std::string& context) {
    QString html;
    const QString text = QString::fromUtf8(context.data(), static_cast<qsizetype>(context.size()));
    QString run;
    auto flush = [&] {
        html += run.toHtmlEscaped();
        run.clear();
    };
    for (QChar c : text) {
        if (c == QChar(search::kHitStart)) {
            flush();
            html += QStringLiteral("<b>");
        } else if (c == QChar(search::kHitEnd)) {
            flush();
            html += QStringLiteral("</b>");
        } else if (c == u'\n' || c == u'\r' || c == u'\t') {
            run += u' ';
        } else {
            run += c;
        }
    }
    flush();
    return html;
}

KeywordSearchWindow::KeywordSearchWindow(std::filesystem::path workingFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), workingFolder_(std::move(workingFolder)) {
    setObjectName(QStringLiteral("Keyword_Search_Form1"));
    setWindowTitle(QStringLiteral("Keyword Search"));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Search_Words_Edit1 = new QLineEdit(this);
    Search_Words_Edit1->setObjectName(QStringLiteral("Search_Words_Edit1"));
    Search_Words_Edit1->setAccessibleName(QStringLiteral("Search Words"));
    Search_Words_Edit1->setPlaceholderText(QStringLiteral("Words to find in the whole case"));
    Search_Button1 = new QPushButton(QStringLiteral("&Search"), this);
    Search_Button1->setObjectName(QStringLiteral("Search_Button1"));
    row->addWidget(Search_Words_Edit1);
    row->addWidget(Search_Button1);
    layout->addLayout(row);
    Index_ProgressBar1 = new QProgressBar(this);
    Index_ProgressBar1->setObjectName(QStringLiteral("Index_ProgressBar1"));
    Index_ProgressBar1->setFormat(QStringLiteral("Reading the case: %v of %m files"));
    Index_ProgressBar1->hide();
    layout->addWidget(Index_ProgressBar1);
    Result_Count_Label1 = new QLabel(this);
    Result_Count_Label1->setObjectName(QStringLiteral("Result_Count_Label1"));
    layout->addWidget(Result_Count_Label1);
    Results_Table1 = new QTableWidget(0, 4, this);
    Results_Table1->setObjectName(QStringLiteral("Results_Table1"));
    Results_Table1->setAccessibleName(QStringLiteral("Search Results"));
    Results_Table1->setHorizontalHeaderLabels({QStringLiteral("Record"), QStringLiteral("Title"),
                                               QStringLiteral("Where"),
                                               QStringLiteral("Words around it")});
    Results_Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Results_Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Results_Table1->setSelectionMode(QAbstractItemView::SingleSelection);
    Results_Table1->verticalHeader()->hide();
    Results_Table1->horizontalHeader()->setStretchLastSection(true);
    Results_Table1->setItemDelegateForColumn(3, new HtmlDelegate(Results_Table1));
    layout->addWidget(Results_Table1);

    connect(Search_Button1, &QPushButton::clicked, this, &KeywordSearchWindow::search);
    connect(Search_Words_Edit1, &QLineEdit::returnPressed, this, &KeywordSearchWindow::search);
    // A double-click activates the cell as well, so activation alone (double
    // click or Enter) opens the hit, once.
    connect(Results_Table1, &QTableWidget::cellActivated, this, [this](int r, int) { openRow(r); });
}

KeywordSearchWindow::~KeywordSearchWindow() = default;

void KeywordSearchWindow::search() {
    const QString words = Search_Words_Edit1->text().trimmed();
    if (words.isEmpty())
        return;
    richtext::runReportingErrors([&] {
        if (!index_)
            index_ = std::make_unique<search::CaseIndex>(workingFolder_, search::documentText);
        Index_ProgressBar1->setValue(0);
        index_->refresh([this](int done, int total) {
            // Only a long refresh (a first or lost index) shows its progress.
            if (total > 20 && Index_ProgressBar1->isHidden())
                Index_ProgressBar1->show();
            Index_ProgressBar1->setMaximum(total);
            Index_ProgressBar1->setValue(done);
            if (done % 20 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        Index_ProgressBar1->hide();
        hits_ = index_->find(words.toStdString());
        searchedWords_ = words;
    });
    Results_Table1->setRowCount(static_cast<int>(hits_.size()));
    for (int r = 0; r < static_cast<int>(hits_.size()); ++r) {
        const auto& hit = hits_[static_cast<std::size_t>(r)];
        Results_Table1->setItem(r, 0, new QTableWidgetItem(QString::number(hit.recordNumber)));
        Results_Table1->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(hit.title)));
        Results_Table1->setItem(
            r, 2, new QTableWidgetItem(QString::fromLatin1(search::placeName(hit.place))));
        Results_Table1->setItem(r, 3, new QTableWidgetItem(highlightedContext(hit.context)));
    }
    Results_Table1->resizeColumnToContents(0);
    Result_Count_Label1->setText(hits_.empty() ? QStringLiteral("Nothing found.")
                                 : hits_.size() == 1
                                     ? QStringLiteral("1 hit.")
                                     : QStringLiteral("%1 hits.").arg(hits_.size()));
}

void KeywordSearchWindow::openRow(int row) {
    if (row < 0 || row >= static_cast<int>(hits_.size()) || !openHit)
        return;
    openHit(hits_[static_cast<std::size_t>(row)], searchedWords_);
}

}  // namespace vantor::app
