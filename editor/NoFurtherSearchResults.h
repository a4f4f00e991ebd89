#pragma once
// "No Further Search Results !!!!", shown when a search reaches the end of
// the notes: close it, or search again from the top.

#include <QWidget>
#include <functional>

namespace vantor::editor {

class NoFurtherSearchResults : public QWidget {
    Q_OBJECT
public:
    explicit NoFurtherSearchResults(QWidget* parent = nullptr);
    std::function<void()> onClose;
    std::function<void()> onNewSearch;

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace vantor::editor
