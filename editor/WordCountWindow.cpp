/*
 * A stay-on-top window with one label of counts and a Close button that hides it. showCounts fills
 * the label from wordCountText, fits the window to the text, centres it on its parent when there
 * is one, and brings it to the front.
 */
#include "editor/WordCountWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ToolWindow.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"

namespace vantor::editor {

WordCountWindow::WordCountWindow(QWidget* parent) : QWidget(parent, kToolWindow) {
    setObjectName(QStringLiteral("Word_Count_Form"));
    setWindowTitle(QStringLiteral("Word Count"));
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("Word_Count_Label1"));
    QPushButton* close = namedButton(this, "Word_Count_Close_Button1", QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(counts_);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::hide));
    richtext::behaveAsDialog(this, {close, close});
}

void WordCountWindow::showCounts(const WordCounts& counts, bool ofSelection) {
    counts_->setText(wordCountText(counts, ofSelection));
    // The size is fitted before centring, so the centre uses the new size.
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

QString WordCountWindow::shownText() const {
    return counts_->text();
}

}  // namespace vantor::editor
