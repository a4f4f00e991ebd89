#pragma once
// "About", reached from a hidden menu entry of the editor.

#include <QWidget>

namespace vantor::editor {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace vantor::editor
