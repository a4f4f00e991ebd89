/*
 * A stay-on-top window for typing a line number: a five-character edit, an "Of" label with a
 * total, and a Goto Line button. The button's handler passes the typed text, unparsed, to onGoto
 * when it is set. On each activation, changeEvent runs onActivated, which empties the edit,
 * refreshes the total from lineCount and puts the focus in the edit.
 */
#include "editor/GotoLineWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/ToolWindow.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"

namespace vantor::editor {

GotoLineWindow::GotoLineWindow(QWidget* parent) : QWidget(parent, kToolWindow) {
    setObjectName(QStringLiteral("TGoto_line_Form"));
    setWindowTitle(QStringLiteral("Goto Line Form...."));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Goto_Line_Edit1"));
    edit_->setAccessibleName(QStringLiteral("Line Number"));
    edit_->setMaxLength(5);
    auto* of = new QLabel(QStringLiteral("Of"), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total_Line_Count_Label1"));
    QPushButton* go = namedButton(this, "Goto_line_Button1", QStringLiteral("Goto Line"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(of);
    layout->addWidget(total_);
    layout->addWidget(go);
    connect(go, &QPushButton::clicked, this, richtext::reportingErrors([this] {
                if (onGoto) {
                    onGoto(edit_->text());
                }
            }));
    // Enter in the edit clicks the button, so both paths go through the one error-reporting
    // handler.
    connect(edit_, &QLineEdit::returnPressed, go, &QPushButton::click);
    richtext::behaveAsDialog(this, {});
    adjustSize();
    centreOnDesktop(this);
}

void GotoLineWindow::onActivated() {
    edit_->clear();
    // When lineCount returns 10 the label shows 9; with no lineCount set the label shows 0.
    total_->setText(QString::number((lineCount ? lineCount() : 1) - 1));
    edit_->setFocus();
}

void GotoLineWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (becameActive(this, event)) {
        onActivated();
    }
}

}  // namespace vantor::editor
