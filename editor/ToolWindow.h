#pragma once
// What the editor's small windows have in common: they are windows of their
// own kept above the editor, and their buttons carry the system's names.

#include <Qt>

class QEvent;
class QPushButton;
class QString;
class QWidget;

namespace vantor::editor {

inline constexpr Qt::WindowFlags kToolWindow = Qt::Window | Qt::WindowStaysOnTopHint;

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);

// The event is the one that made `window` the active window.
bool becameActive(const QWidget* window, const QEvent* event);

void centreOnDesktop(QWidget* window);

}  // namespace vantor::editor
