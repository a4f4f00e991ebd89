/*
 * Tells a real return to one form apart from a return from that form's own prompt. The
 * application-wide focus handler records which window took the focus from the form. On each
 * WindowActivate of the form, the event filter asks whether that window was a prompt or has
 * already closed. It clears the record either way and calls the callback only for a return from
 * elsewhere.
 */
#include "app/common/FormActivation.h"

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
    // Focus changes arrive for the whole application; the previous focus window is kept so a loss
    // is noticed only when the focus leaves this form for another window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        const QWindow* own = form_->windowHandle();
        if (own && focusWindow_ == own && window && window != own) {
            lostTo_ = window;
            lostToWindow_ = true;
        }
        focusWindow_ = window;
    });
}

bool FormActivation::backFromOwnPrompt() const {
    if (!lostToWindow_)
        return false;
    // Message boxes are gone by the time their owner is active again.
    if (lostTo_.isNull())
        return true;
    const QWidget* widget = widgetOfWindow(lostTo_);
    // An open window that is not a prompt counts as another form. So does a window no top-level
    // widget owns.
    return widget && isPromptWidget(widget);
}

bool FormActivation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::WindowActivate) {
        const bool fromPrompt = backFromOwnPrompt();
        // The record is cleared before the callback runs. A later activation is then judged only
        // by focus changes that come after this one.
        lostToWindow_ = false;
        if (!fromPrompt)
            onActivate_();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vantor::app
