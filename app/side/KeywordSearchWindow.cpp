/*
 * Takes a set of words, runs the search on a SearchWorker and shows the outcome as one table row
 * per record, with the words around the first hit in bold. The worker reports through two
 * callbacks: showProgress, which drives the progress label and bar, and showOutcome, which ends
 * the search, shows the index notice and the files that could not be read, and fills the table.
 * search() clears the old results before starting, and cancel() stops a busy worker. A row opens
 * through openHit when it is activated, and the window places itself beside its owner the first
 * time it is shown.
 */
#include "app/side/KeywordSearchWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "richtext/ErrorHandler.h"

namespace vantor::app {

namespace {

// Draws a cell's HTML (the context with its hits in bold).
class HtmlDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style first draws the cell's background, selection and focus with the text emptied, and
    // then the HTML is laid out in a QTextDocument as wide as the cell and drawn at the cell's
    // top-left corner.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString html = item.text;
        // Without this the style would also draw the raw HTML, tags and all, under the formatted
        // text.
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument document;
        document.setDefaultFont(item.font);
        document.setHtml(html);
        document.setTextWidth(item.rect.width());
        painter->save();
        painter->translate(item.rect.topLeft());
        // The painter's origin is now the cell's corner, so the clip rectangle is the cell moved
        // to the origin, and text that runs past the cell is cut off there.
        painter->setClipRect(item.rect.translated(-item.rect.topLeft()));
        QAbstractTextDocumentLayout::PaintContext context;
        // In a selected row the text takes the highlighted-text colour, so it stays readable on
        // the selection colour.
        if (item.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }
};

}  // namespace

// Plain characters collect in a run that is HTML-escaped as it is flushed, while the hit markers
// become raw bold tags. For example, a space, the start marker, "a&b" and the end marker give "
// <b>a&amp;b</b>". Newlines, carriage returns and tabs become spaces, so the context reads as one
// line within its cell.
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

namespace {

// Whole numbers as the window's English texts write them: 1,600.
QString withThousands(int n) {
    // The sign is dropped through qint64, so negating the lowest int cannot overflow. Commas then
    // go in every three digits from the right: "1234567" becomes "1234,567" and then "1,234,567".
    // For "123456" the loop stops at i = 0, so no comma is put in front.
    QString digits = QString::number(n < 0 ? -static_cast<qint64>(n) : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return n < 0 ? u'-' + digits : digits;
}

}  // namespace

QString progressText(const SearchProgress& progress) {
    switch (progress.stage) {
        case SearchProgress::Stage::LookingForFiles:
            return QStringLiteral("Looking for the case's files");
        case SearchProgress::Stage::Searching:
            return QStringLiteral("Searching");
        case SearchProgress::Stage::Reading:
            // Only the Reading stage falls through to the counted text below; the other stages
            // have fixed texts.
            break;
    }
    // done + 1 counts the file being read from one, so done 0 and total 1600 give "Reading 1 of
    // 1,600 files".
    QString text = QStringLiteral("Reading %1 of %2 files")
                       .arg(withThousands(progress.done + 1), withThousands(progress.total));
    // An empty recognising path means no page is being recognised; otherwise only the file's name
    // and its page counts are added.
    if (!progress.recognising.empty())
        text += QStringLiteral(": recognising the text of %1, page %2 of %3")
                    .arg(QString::fromStdString(progress.recognising.filename().string()),
                         withThousands(progress.page), withThousands(progress.pages));
    return text;
}

QString resultCountText(int records, int hits) {
    // No hits gives "Nothing found.", whatever the record count. Otherwise one hit in one record
    // reads "1 hit in 1 record.".
    if (hits == 0)
        return QStringLiteral("Nothing found.");
    return QStringLiteral("%1 %2 in %3 %4.")
        .arg(withThousands(hits), hits == 1 ? QStringLiteral("hit") : QStringLiteral("hits"),
             withThousands(records),
             records == 1 ? QStringLiteral("record") : QStringLiteral("records"));
}

QString unreadableNote(int files) {
    return files == 1 ? QStringLiteral("1 document could not be read")
                      : QStringLiteral("%1 documents could not be read").arg(withThousands(files));
}

// QRect::right() is left + width - 1, which is why the +1 terms appear. The right side is tried
// first, then the left side, and failing both the window goes to the screen's right edge. Example:
// the screen runs from 0 to 1919, the owner's right edge is 1200 and the width is 700; 1200 + 8 +
// 700 = 1908 <= 1920, so x = 1209.
QPoint placeBeside(const QRect& owner, const QSize& size, const QRect& available) {
    constexpr int gap = 8;
    // The top follows the owner's top but is kept low enough for the window to fit. With a screen
    // from 0 to 1039, a height of 600 and the owner's top at 700, the bound is 440, so the top is
    // 440. The max keeps the top on the screen when the window is taller than the screen.
    const int top = std::clamp(owner.top(), available.top(),
                               std::max(available.top(), available.bottom() + 1 - size.height()));
    if (owner.right() + gap + size.width() <= available.right() + 1)
        return {owner.right() + 1 + gap, top};
    if (owner.left() - gap - size.width() >= available.left())
        return {owner.left() - gap - size.width(), top};
    // No room on either side: over the owner, as far right as the screen allows.
    return {std::max(available.left(), available.right() + 1 - size.width()), top};
}

KeywordSearchWindow::KeywordSearchWindow(std::filesystem::path workingFolder, QWidget* parent,
                                         search::TextExtractor reader)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Keyword_Search_Form1"));
    setWindowTitle(QStringLiteral("Keyword Search"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Search_Words_Edit1 = new QLineEdit(this);
    Search_Words_Edit1->setObjectName(QStringLiteral("Search_Words_Edit1"));
    Search_Words_Edit1->setAccessibleName(QStringLiteral("Search Words"));
    Search_Words_Edit1->setPlaceholderText(QStringLiteral("Words to find in the whole case"));
    Search_Button1 = new QPushButton(QStringLiteral("&Search"), this);
    Search_Button1->setObjectName(QStringLiteral("Search_Button1"));
    Cancel_Button1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Cancel_Button1->setObjectName(QStringLiteral("Cancel_Button1"));
    // The Cancel button stays disabled until search() starts a search, and endSearch() disables it
    // again.
    Cancel_Button1->setEnabled(false);
    row->addWidget(Search_Words_Edit1);
    row->addWidget(Search_Button1);
    row->addWidget(Cancel_Button1);
    layout->addLayout(row);
    Search_Hint_Label1 = new QLabel(
        QStringLiteral("Finds records that hold every word in one title, client, notes file, "
                       "reason or document. Words are matched whole and as written (court does "
                       "not find courts); symbols such as \u20AC count as written; quotes, OR "
                       "and * are searched as ordinary text."),
        this);
    Search_Hint_Label1->setObjectName(QStringLiteral("Search_Hint_Label1"));
    Search_Hint_Label1->setWordWrap(true);
    Search_Hint_Label1->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(Search_Hint_Label1);
    Progress_Label1 = new QLabel(this);
    Progress_Label1->setObjectName(QStringLiteral("Progress_Label1"));
    Progress_Label1->hide();
    layout->addWidget(Progress_Label1);
    Index_ProgressBar1 = new QProgressBar(this);
    Index_ProgressBar1->setObjectName(QStringLiteral("Index_ProgressBar1"));
    Index_ProgressBar1->setTextVisible(false);
    Index_ProgressBar1->hide();
    layout->addWidget(Index_ProgressBar1);
    // Where the index is kept when not on the drive, or that it was made
    // again: the user learns why a search is slow or its index elsewhere.
    Index_Notice_Label1 = new QLabel(this);
    Index_Notice_Label1->setObjectName(QStringLiteral("Index_Notice_Label1"));
    Index_Notice_Label1->setWordWrap(true);
    // The notice can be selected with the mouse, so a folder named in it can be copied.
    Index_Notice_Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Index_Notice_Label1->hide();
    layout->addWidget(Index_Notice_Label1);
    Result_Count_Label1 = new QLabel(this);
    Result_Count_Label1->setObjectName(QStringLiteral("Result_Count_Label1"));
    layout->addWidget(Result_Count_Label1);
    Unreadable_Button1 = new QPushButton(this);
    Unreadable_Button1->setObjectName(QStringLiteral("Unreadable_Button1"));
    Unreadable_Button1->setFlat(true);
    // The button is checkable; its toggled signal shows or hides the list of unreadable files
    // through the connection made below.
    Unreadable_Button1->setCheckable(true);
    Unreadable_Button1->setToolTip(
        QStringLiteral("Show or hide the files the search could not read"));
    Unreadable_Button1->hide();
    layout->addWidget(Unreadable_Button1, 0, Qt::AlignLeft);
    Unreadable_List1 = new QListWidget(this);
    Unreadable_List1->setObjectName(QStringLiteral("Unreadable_List1"));
    Unreadable_List1->setMaximumHeight(120);
    Unreadable_List1->hide();
    layout->addWidget(Unreadable_List1);
    Results_Table1 = new QTableWidget(0, 5, this);
    Results_Table1->setObjectName(QStringLiteral("Results_Table1"));
    Results_Table1->setAccessibleName(QStringLiteral("Search Results"));
    Results_Table1->setHorizontalHeaderLabels({QStringLiteral("Record"), QStringLiteral("Title"),
                                               QStringLiteral("Found in"), QStringLiteral("Hits"),
                                               QStringLiteral("Words around it")});
    Results_Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Results_Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Results_Table1->setSelectionMode(QAbstractItemView::SingleSelection);
    Results_Table1->setWordWrap(true);
    Results_Table1->verticalHeader()->hide();
    // Two lines a row: the words around a hit wrap inside their column.
    Results_Table1->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().lineSpacing() + 8);
    Results_Table1->horizontalHeader()->setStretchLastSection(true);
    // Only column 4 holds HTML, produced by highlightedContext, so only that column is drawn by
    // HtmlDelegate.
    Results_Table1->setItemDelegateForColumn(4, new HtmlDelegate(Results_Table1));
    layout->addWidget(Results_Table1, 1);

    // The worker calls back into this window with each progress report and with the outcome of the
    // search.
    worker_ = std::make_unique<SearchWorker>(
        std::move(workingFolder), this,
        [this](const SearchProgress& progress) { showProgress(progress); },
        [this](SearchOutcome& outcome) { showOutcome(outcome); }, std::move(reader));

    connect(Search_Button1, &QPushButton::clicked, this, &KeywordSearchWindow::search);
    connect(Search_Words_Edit1, &QLineEdit::returnPressed, this, &KeywordSearchWindow::search);
    connect(Cancel_Button1, &QPushButton::clicked, this, &KeywordSearchWindow::cancel);
    connect(Unreadable_Button1, &QPushButton::toggled, Unreadable_List1, &QWidget::setVisible);
    // A double-click activates the cell as well, so activation alone (double
    // click or Enter) opens the hit, once.
    connect(Results_Table1, &QTableWidget::cellActivated, this, [this](int r, int) { openRow(r); });
}

KeywordSearchWindow::~KeywordSearchWindow() = default;

// The window places itself only once, and only when it has a parent. placed_ is set before the
// screen check, so a window that had no screen is not placed again on a later show.
void KeywordSearchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_ || !parentWidget())
        return;
    placed_ = true;
    // Beside the main window, on its screen, rather than over it.
    const QWidget* owner = parentWidget()->window();
    const QScreen* screen = owner->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect ownerFrame = owner->frameGeometry();
    // frameExtra is what the window frame adds to the client size. Sizes are worked out for the
    // client area and the frame is added back for placement.
    const QSize frameExtra = frameGeometry().size() - size();
    QSize wanted = size();
    // room is the wider free strip beside the owner, less the gap and the frame. If room is 900
    // and the width asked is 1000, the width becomes 900; below 720 the width is kept and the
    // window may lie over its owner.
    const int room =
        std::max(ownerFrame.left() - available.left(), available.right() - ownerFrame.right()) - 8 -
        frameExtra.width();
    if (room >= 720)  // wide enough beside it: take the room up to the size asked
        wanted.setWidth(std::min(wanted.width(), room));
    // The size is then bounded by the screen's available area, less the frame.
    wanted = wanted.boundedTo(available.size() - frameExtra);
    resize(wanted);
    move(placeBeside(ownerFrame, wanted + frameExtra, available));
}

void KeywordSearchWindow::search() {
    // Blank or whitespace-only words start nothing and leave the earlier results in place.
    const QString words = Search_Words_Edit1->text().trimmed();
    if (words.isEmpty())
        return;
    // The old results go at once: they do not answer these words.
    records_.clear();
    Results_Table1->setRowCount(0);
    Result_Count_Label1->clear();
    Unreadable_Button1->hide();  // told again when this search has read the files
    Unreadable_List1->hide();
    // The words are kept here, so a hit opened later gets the words actually searched for, even if
    // the box has been edited since.
    searchedWords_ = words;
    // A default progress resets the label and the bar before the worker reports anything.
    showProgress({});
    Progress_Label1->show();
    Index_ProgressBar1->show();
    Cancel_Button1->setEnabled(true);
    worker_->start(words.toStdString());
}

void KeywordSearchWindow::cancel() {
    // When no search is running nothing happens, and the result label keeps its text.
    if (!worker_->busy())
        return;
    worker_->cancel();
    endSearch();
    Result_Count_Label1->setText(
        QStringLiteral("Search cancelled. The files read so far are kept for the next search."));
}

bool KeywordSearchWindow::isSearching() const {
    return worker_->busy();
}

void KeywordSearchWindow::showProgress(const SearchProgress& progress) {
    Progress_Label1->setText(progressText(progress));
    if (progress.stage == SearchProgress::Stage::Reading && progress.total > 0) {
        Index_ProgressBar1->setRange(0, progress.total);
        Index_ProgressBar1->setValue(progress.done);
    } else {
        // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a filled fraction.
        Index_ProgressBar1->setRange(0, 0);  // busy, length unknown
    }
}

void KeywordSearchWindow::showOutcome(SearchOutcome& outcome) {
    // The notice and the unreadable files are shown even when the search failed. The error is
    // rethrown inside runReportingErrors so that it is reported there, and the table stays empty
    // because search() already cleared it.
    endSearch();
    showNotice(outcome.notice);
    showUnreadable(outcome.unreadable);
    if (outcome.error) {
        Result_Count_Label1->setText(QStringLiteral("The search failed."));
        richtext::runReportingErrors([&] { std::rethrow_exception(outcome.error); });
        return;
    }
    // The outcome is taken by non-const reference, so its records can be moved instead of copied.
    records_ = std::move(outcome.records);
    fillTable();
    Result_Count_Label1->setText(resultCountText(static_cast<int>(records_.size()), outcome.hits));
}

void KeywordSearchWindow::endSearch() {
    Progress_Label1->hide();
    Index_ProgressBar1->hide();
    Cancel_Button1->setEnabled(false);
}

void KeywordSearchWindow::showNotice(const std::string& notice) {
    Index_Notice_Label1->setText(QString::fromStdString(notice));
    Index_Notice_Label1->setAccessibleName(Index_Notice_Label1->text());
    Index_Notice_Label1->setVisible(!notice.empty());
}

// The list is rebuilt on each outcome. With no files the button is also unchecked, so the list
// starts hidden the next time it appears. The list is visible only when there are files and the
// button is checked.
void KeywordSearchWindow::showUnreadable(const std::vector<search::UnreadableFile>& files) {
    Unreadable_List1->clear();
    for (const auto& file : files)
        Unreadable_List1->addItem(QStringLiteral("%1 \u2014 %2")
                                      .arg(QString::fromStdString(file.file.string()),
                                           QString::fromStdString(file.reason)));
    Unreadable_Button1->setText(unreadableNote(static_cast<int>(files.size())));
    Unreadable_Button1->setVisible(!files.empty());
    if (files.empty())
        Unreadable_Button1->setChecked(false);
    Unreadable_List1->setVisible(!files.empty() && Unreadable_Button1->isChecked());
}

void KeywordSearchWindow::fillTable() {
    // Repainting is held off while the rows are filled and turned back on at the end of the
    // method.
    Results_Table1->setUpdatesEnabled(false);
    Results_Table1->setRowCount(static_cast<int>(records_.size()));
    for (int r = 0; r < static_cast<int>(records_.size()); ++r) {
        const auto& record = records_[static_cast<std::size_t>(r)];
        auto* number = new QTableWidgetItem(QString::number(record.recordNumber));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Results_Table1->setItem(r, 0, number);
        auto* title = new QTableWidgetItem(QString::fromStdString(record.title));
        title->setToolTip(title->text());
        Results_Table1->setItem(r, 1, title);
        Results_Table1->setItem(r, 2,
                                new QTableWidgetItem(QString::fromStdString(record.places())));
        auto* count = new QTableWidgetItem(QString::number(record.hits.size()));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Results_Table1->setItem(r, 3, count);
        // Only the first hit's context is shown. This relies on every record holding at least one
        // hit.
        Results_Table1->setItem(
            r, 4, new QTableWidgetItem(highlightedContext(record.hits.front().context)));
    }
    // Each column as wide as its content; the title at most a third of the
    // table, so the words around the hit keep room to be read.
    for (int column = 0; column < 4; ++column)
        Results_Table1->resizeColumnToContents(column);
    // The title column may be at most a third of the viewport and never less than 120 pixels: a
    // viewport of 960 gives 320, and one of 300 gives 120.
    const int titleCap = std::max(120, Results_Table1->viewport()->width() / 3);
    if (Results_Table1->columnWidth(1) > titleCap)
        Results_Table1->setColumnWidth(1, titleCap);
    Results_Table1->setUpdatesEnabled(true);
}

void KeywordSearchWindow::openRow(int row) {
    // Rows outside the records, or an unset openHit, open nothing.
    if (row < 0 || row >= static_cast<int>(records_.size()) || !openHit)
        return;
    openHit(records_[static_cast<std::size_t>(row)].hitToOpen(), searchedWords_);
}

}  // namespace vantor::app
