/*
 * Builds the About tool window: a title, three text labels and an OK button in a vertical layout.
 * OK only hides the window, so the same instance can be shown again.
 */
#include "editor/AboutWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ToolWindow.h"
#include "richtext/ErrorHandler.h"
#include "richtext/KeyboardAccess.h"

namespace vantor::editor {

AboutWindow::AboutWindow(QWidget* parent)
    : QWidget(parent, kToolWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vantorwick Casenotes Editor v1.0"), this));
    layout->addWidget(new QLabel(QStringLiteral("Physical Memory Available to Windows: 0"), this));
    layout->addWidget(new QLabel(QStringLiteral("Memory in Use: 0"), this));
    QPushButton* ok = namedButton(this, "OKButton", QStringLiteral("OK"));
    layout->addWidget(ok);
    // The hide goes through reportingErrors like the editor's other slots, and the same OK button
    // fills both entries passed to behaveAsDialog.
    connect(ok, &QPushButton::clicked, this, richtext::reportingErrors(this, &QWidget::hide));
    richtext::behaveAsDialog(this, {ok, ok});
}

}  // namespace vantor::editor
