#pragma once
// "Insert Link": a file chosen under R:\ becomes a file:/// link in the
// drive form, as the main window's Insert Link makes it.

#include <QWidget>
#include <filesystem>
#include <functional>

namespace vantor::richtext {
class NotesEdit;
}

namespace vantor::editor {

class InsertLinkWindow : public QWidget {
    Q_OBJECT
public:
    // `workingFolder`: the editor's, whose drive R: the browsing starts in.
    explicit InsertLinkWindow(std::filesystem::path workingFolder, QWidget* parent = nullptr);
    // Shows the window with the memo emptied and focused.
    void open();
    void browse();
    void addLink();
    QString linkText() const;
    std::function<void(const QString& linkText)> onAdd;

private:
    std::filesystem::path workingFolder_;
    richtext::NotesEdit* memo_;
};

}  // namespace vantor::editor
