/*
 * Runs a form's activation callback whenever the form becomes the active window, except when the
 * focus comes back from a prompt. It filters the form's own events and follows focusWindowChanged
 * to remember the last other window that held the focus. cameFromOwnPrompt decides from that
 * window whether this activation counts.
 */
#include "app/amendments/FormActivation.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QWidget>
#include <QWindow>

namespace vantor::app {

namespace {

QWidget* widgetOfWindow(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

bool isPromptWidget(const QWidget* widget) {
    return qobject_cast<const QMessageBox*>(widget) || qobject_cast<const QFileDialog*>(widget) ||
           qobject_cast<const QPrintDialog*>(widget) || qobject_cast<const QFontDialog*>(widget) ||
           widget->objectName() == QLatin1String("FindDialog");
}

}  // namespace

FormActivation::FormActivation(QWidget* form, std::function<void()> onActivate)
    : QObject(form), form_(form), onActivate_(std::move(onActivate)) {
    form->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        // Only windows other than the form are recorded, so previousWindow_ is the window that had
        // the focus before the form became active again.
        if (window && window != form_->windowHandle()) {
            previousWindow_ = window;
            previousSeen_ = true;
        }
    });
}

bool FormActivation::cameFromOwnPrompt() const {
    // When no other window has had the focus yet, such as at the first activation, the activation
    // counts.
    if (!previousSeen_)
        return false;
    // Message boxes are gone by the time their owner is active again.
    if (previousWindow_.isNull())
        return true;
    // A window that still exists is judged by its top-level widget. Message boxes, file, print and
    // font dialogs, and a widget named "FindDialog" count as prompts.
    const QWidget* previous = widgetOfWindow(previousWindow_);
    return previous && isPromptWidget(previous);
}

bool FormActivation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::WindowActivate && !cameFromOwnPrompt())
        onActivate_();
    // The event is passed on unchanged, so the form still handles its own activation.
    return QObject::eventFilter(watched, event);
}

}  // namespace vantor::app
