/*
 * Shows a window that stays on top with a message and a Close button. popUp places the window near
 * the mouse pointer, plays a sound and calls the closeFindDialog callback. Close calls that
 * callback again and then closes the window.
 */
#include "viewer/NoFurtherResultsWindow.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "richtext/Sound.h"

namespace vantor::viewer {

NoFurtherResultsWindow::NoFurtherResultsWindow(std::function<void()> closeFindDialog,
                                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint),
      closeFindDialog_(std::move(closeFindDialog)) {
    setObjectName("No_Further_Search_Results");
    setWindowTitle("No Further Search Results Found....");
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel("VantorViewer Has Finished Searching The Document !!!!", this);
    column->addWidget(text);
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("Close_Button1");
    column->addWidget(close, 0, Qt::AlignCenter);
    auto* again = new QPushButton("&Search Again !!!!", this);
    again->hide();
    connect(close, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void NoFurtherResultsWindow::popUp() {
    // The top-left corner goes 200 left of and 90 above the pointer, so with the pointer at (500,
    // 400) the window opens at (300, 310).
    move(QCursor::pos() - QPoint(200, 90));
    show();
    raise();
    activateWindow();
    richtext::sound().play(richtext::SystemSound::OpenApplication);
    // The find dialog is closed as soon as the end is reported, so it cannot start another search
    // that would also fail.
    closeFindDialog_();
}

void NoFurtherResultsWindow::closeWindow() {
    closeFindDialog_();
    close();
}

}  // namespace vantor::viewer
