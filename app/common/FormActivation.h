#pragma once
// When a form "becomes active" in the system's sense: the user comes to it
// from another form of the program. Coming back from one of its own message
// boxes or standard dialogs (find, file, print) does not count, so a form that
// shows a box while it refills itself is not refilled again by closing the box.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

namespace vantor::app {

class FormActivation : public QObject {
public:
    // Calls `onActivate` each time `form` becomes active from another form.
    FormActivation(QWidget* form, std::function<void()> onActivate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool backFromOwnPrompt() const;

    QWidget* form_;
    std::function<void()> onActivate_;
    QPointer<QWindow> focusWindow_;
    // The window this form last lost the focus to, when it lost it to one of
    // the program's windows.
    QPointer<QWindow> lostTo_;
    bool lostToWindow_ = false;
};

}  // namespace vantor::app
