#pragma once
// The counts of the note or of its selection, where no outside word counter
// is installed. The figures and their text come from EditorText.h.

#include <QWidget>

#include "editor/EditorText.h"

class QLabel;

namespace vantor::editor {

class WordCountWindow : public QWidget {
    Q_OBJECT
public:
    explicit WordCountWindow(QWidget* parent = nullptr);
    // Shows the window over the editor with these counts.
    void showCounts(const WordCounts& counts, bool ofSelection);
    QString shownText() const;

private:
    QLabel* counts_;
};

}  // namespace vantor::editor
