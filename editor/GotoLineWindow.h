#pragma once
// "Goto Line Form....": a line number for the notes. What the number does is
// gotoLineChoice() (EditorText.h); the window only collects it.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace vantor::editor {

class GotoLineWindow : public QWidget {
    Q_OBJECT
public:
    explicit GotoLineWindow(QWidget* parent = nullptr);

    // Runs each time the window becomes active: the edit emptied, the label
    // showing the number of lines less one.
    void onActivated();
    // The number typed, empty when none; kept after the window closes for
    // the next "Read Aloud", which takes it and empties the edit.
    QLineEdit* lineEdit() const { return edit_; }
    std::function<int()> lineCount;
    std::function<void(const QString& typed)> onGoto;

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* edit_;
    QLabel* total_;
};

}  // namespace vantor::editor
