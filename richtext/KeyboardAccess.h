#pragma once
// Keyboard, screen-reader and display-scale support shared by every window.
//
// The windows are laid out at fixed pixel positions, as designed; this pass
// runs over each window when it is shown and makes it usable without a mouse:
// the Tab chain follows what the user sees, every control carries the name of
// its label, texts that would be cut get the room they need, the focused
// control is framed clearly, Shift+F10 opens a pop-up menu as the Menu key
// does, and windows that are dialogs answer Escape and Enter.

#include <QList>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QApplication;
class QWidget;

namespace vantor::richtext {

// Installs the focus frame, the keys and the per-window pass for the whole
// program. Called once, by the application object of every windowed program
// (and by the tests that build windows on a plain application).
void installKeyboardAccess(QApplication& application);

// How a plain top-level widget answers the dialog keys. Escape presses
// `cancel`, or closes the window when there is none, unless `escapeCloses` is
// false; Enter presses the focused button, or else `defaultButton`.
struct DialogKeys {
    QPointer<QAbstractButton> defaultButton = {};
    QPointer<QAbstractButton> cancel = {};
    bool escapeCloses = true;
};
void behaveAsDialog(QWidget* window, const DialogKeys& keys);

// The window's focusable controls in reading order: top to bottom, left to
// right, a group box or panel read whole where it stands.
QList<QWidget*> visualOrder(QWidget* window);

// Sets the Tab chain to visualOrder(window).
void arrangeTabOrder(QWidget* window);

// Gives each focusable control without a name the text of the label beside
// or above it (and makes that label its buddy), or else its tool tip.
void nameControls(QWidget* window);

// Widens labels and buttons placed at fixed positions whose text would be
// cut, and the window when they no longer fit in it (or its title does not).
void fitTexts(QWidget* window);

// The label text a control is known by: "Client's Name: " -> "Client's Name".
QString nameFromLabel(const QString& labelText);

// Tells a screen reader that `source` now shows `text` (a status message, a
// step of a long task).
void announce(QWidget* source, const QString& text);

// Runs the whole per-window pass now (it also runs on every show).
void prepareWindow(QWidget* window);

}  // namespace vantor::richtext
