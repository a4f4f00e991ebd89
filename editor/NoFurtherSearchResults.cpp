/*
 * A stay-on-top notice with a title bar but no frame buttons, offering Close and New Search. Each
 * button first hides the notice and then calls its callback if one is set, so the callback runs
 * with the notice already gone. Whenever the notice becomes active it moves next to the mouse
 * pointer.
 */
#include "editor/NoFurtherSearchResults.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "editor/ToolWindow.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"

namespace vantor::editor {

NoFurtherSearchResults::NoFurtherSearchResults(QWidget* parent)
    : QWidget(parent, kToolWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TNo_Further_Search_Results"));
    setWindowTitle(QStringLiteral("No Further Search Results !!!!"));
    auto* text =
        new QLabel(QStringLiteral("VantorEdit Has Finished Searching This Record !!!!"), this);
    QPushButton* close = namedButton(this, "BitBtn1", QStringLiteral("Close"));
    QPushButton* again = namedButton(this, "BitBtn2", QStringLiteral("New Search"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(text, 0, 0, 1, 2);
    layout->addWidget(close, 1, 0);
    layout->addWidget(again, 1, 1);
    connect(close, &QPushButton::clicked, this, richtext::reportingErrors([this] {
                hide();
                if (onClose) {
                    onClose();
                }
            }));
    connect(again, &QPushButton::clicked, this, richtext::reportingErrors([this] {
                hide();
                if (onNewSearch) {
                    onNewSearch();
                }
            }));
    richtext::behaveAsDialog(this, {close, close});
}

void NoFurtherSearchResults::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (becameActive(this, event)) {
        // The top-left corner goes 220 pixels left of and 140 above the pointer: a pointer at
        // (500, 400) puts it at (280, 260).
        move(QCursor::pos() - QPoint(220, 140));
    }
}

}  // namespace vantor::editor
