#pragma once
// The case-notes editor's small windows: Goto Line, the end-of-search notice,
// Insert Link, the built-in word count, About, and the ruler under the tool
// bar. Each only collects input and reports it to the editor.

#include <QWidget>
#include <functional>

#include "editor/EditorText.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace vantor::richtext {
class NotesEdit;
}

namespace vantor::editor {

// "Goto Line Form....": a line number for the notes.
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

// "No Further Search Results !!!!", shown when a search reaches the end.
class NoFurtherSearchResults : public QWidget {
    Q_OBJECT
public:
    explicit NoFurtherSearchResults(QWidget* parent = nullptr);
    std::function<void()> onClose;
    std::function<void()> onNewSearch;

protected:
    void changeEvent(QEvent* event) override;
};

// "Insert Link": a file chosen under R:\ becomes a file:/// link in the
// drive form, as the main window's Insert Link makes it.
class InsertLinkWindow : public QWidget {
    Q_OBJECT
public:
    explicit InsertLinkWindow(QWidget* parent = nullptr);
    // Shows the window with the memo emptied and focused.
    void open();
    void browse();
    void addLink();
    QString linkText() const;
    std::function<void(const QString& linkText)> onAdd;

private:
    richtext::NotesEdit* memo_;
};

// The counts of the note or of its selection, where no outside word counter
// is installed.
class WordCountWindow : public QWidget {
    Q_OBJECT
public:
    explicit WordCountWindow(QWidget* parent = nullptr);
    void showCounts(const WordCounts& counts, bool ofSelection);
    QString shownText() const;

private:
    QLabel* counts_;
};

// "About", reached from a hidden menu entry.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

// The ruler: tick marks and the first-line, left and right indent markers,
// dragged with the mouse. Indents are in points; 4/3 ruler pixels per point
// and a gutter of 6 pixels.
struct Indents {
    int first = 0;
    int left = 0;
    int right = 0;
};

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(QWidget* parent = nullptr);
    // Places the markers for the paragraph's indents.
    void showIndents(const Indents& indents);
    // Called when a marker is let go: the paragraph's new indents.
    std::function<void(const Indents& indents)> onIndentsChanged;

    QLabel* marker(int which) const;  // 0 first, 1 left, 2 right
    int dragOffset() const { return dragOffset_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* first_;
    QLabel* left_;
    QLabel* right_;
    QFrame* line_;
    Indents indents_;
    int dragOffset_ = 0;
    bool dragging_ = false;
};

}  // namespace vantor::editor
