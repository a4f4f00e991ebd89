/*
 * Helpers the small windows share: a push button with an object name, a test for the activation
 * change that made a window active, and centring on the screen's available area.
 */
#include "editor/ToolWindow.h"

#include <QEvent>
#include <QPushButton>
#include <QScreen>

namespace vantor::editor {

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

bool becameActive(const QWidget* window, const QEvent* event) {
    return event->type() == QEvent::ActivationChange && window->isActiveWindow();
}

void centreOnDesktop(QWidget* window) {
    // A window with no screen is left where it is.
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

}  // namespace vantor::editor
