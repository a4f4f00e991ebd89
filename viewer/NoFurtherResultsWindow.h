#pragma once
// The small window that says the search has reached the end of the text. It
// comes up beside the mouse cursor with a sound and closes the find dialog.

#include <QWidget>
#include <functional>

namespace vantor::viewer {

class NoFurtherResultsWindow : public QWidget {
    Q_OBJECT
public:
    // `closeFindDialog` is called when the window comes up and on "&Close".
    NoFurtherResultsWindow(std::function<void()> closeFindDialog, QWidget* parent);

    void popUp();
    void closeWindow();

private:
    std::function<void()> closeFindDialog_;
};

}  // namespace vantor::viewer
