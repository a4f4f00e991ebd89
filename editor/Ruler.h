#pragma once
// The ruler under the editor's tool bar: tick marks and the first-line, left
// and right indent markers, dragged with the mouse. Indents are in points;
// 4/3 ruler pixels per point and a gutter of 6 pixels. Where the markers
// stand and what a drag makes of the indents are plain functions.

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

namespace vantor::editor {

struct Indents {
    int first = 0;
    int left = 0;
    int right = 0;
    bool operator==(const Indents&) const = default;
};

enum class IndentMarker { First, Left, Right };

// The left edges of the three markers.
struct MarkerPlaces {
    int first = 0;
    int left = 0;
    int right = 0;
    bool operator==(const MarkerPlaces&) const = default;
};

// Where the markers of a paragraph with `indents` stand on a ruler `width`
// pixels wide.
MarkerPlaces markerPlaces(const Indents& indents, int width);

// The paragraph's indents when the marker `dragged` is let go, the markers
// then standing at `places` and held `grip` pixels right of their left edge.
// Letting go the first-line marker keeps the left marker where it stands.
Indents indentsAfterDrag(const Indents& before, IndentMarker dragged, const MarkerPlaces& places,
                         int grip, int width);

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(QWidget* parent = nullptr);
    // Places the markers for the paragraph's indents.
    void showIndents(const Indents& indents);
    // Called when a marker is let go: the paragraph's new indents.
    std::function<void(const Indents& indents)> onIndentsChanged;

    QLabel* marker(IndentMarker which) const;
    int dragOffset() const { return dragOffset_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MarkerPlaces places() const;

    QLabel* first_;
    QLabel* left_;
    QLabel* right_;
    QFrame* line_;
    Indents indents_;
    int dragOffset_ = 0;
    bool dragging_ = false;
};

}  // namespace vantor::editor
