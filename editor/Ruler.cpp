/*
 * Maps a paragraph's indents in points to the pixel places of three draggable marker labels, and
 * back again. showIndents and resizeEvent store the indents and place the markers through
 * markerPlaces. The event filter on each marker moves it under the mouse. On release it turns the
 * markers' current places into new indents with indentsAfterDrag and reports them to
 * onIndentsChanged. The stored indents_ change only through showIndents.
 */
#include "editor/Ruler.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace vantor::editor {

// 4/3 pixels per point, a 6-pixel gutter; conversions truncate.
namespace {
constexpr int kGutter = 6;
// Both conversions truncate, so a round trip can lose a point: pixels(10) is 13 and points(13) is
// 9.
int pixels(int points) {
    return points * 4 / 3;
}
int points(int pixelCount) {
    return pixelCount * 3 / 4;
}
}  // namespace

// Indents {0, 0, 0} on a 500-pixel ruler give first 2, left 2 and right 500 - 8 - 6 = 486. First
// 18 with left 12 gives first 26 and left pixels(30) + 2 = 42.
MarkerPlaces markerPlaces(const Indents& indents, int width) {
    return {pixels(indents.first) + 2, pixels(indents.left + indents.first) + 2,
            width - pixels(indents.right + kGutter) - kGutter};
}

Indents indentsAfterDrag(const Indents& before, IndentMarker dragged, const MarkerPlaces& places,
                         int grip, int width) {
    Indents changed = before;
    if (dragged == IndentMarker::First) {
        changed.first = points(places.first + grip - kGutter);
    }
    if (dragged == IndentMarker::Right) {
        // Right is measured from the ruler's far edge: width 500, right marker at 486 and grip 5
        // give points(17) - 12 = 0, the same value markerPlaces started from.
        changed.right = points(width + grip - places.right - 2) - 12;
    } else {
        // Also runs when the first-line marker is dragged, so left is recomputed against the new
        // first and the left marker keeps its place. Left marker at 42, grip 5 and first 0 give
        // points(41) = 30.
        changed.left = points(places.left + grip - kGutter) - changed.first;
    }
    return changed;
}

Ruler::Ruler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
    auto* ticks = new QLabel(this);
    QString caption;
    for (int i = 0; i < 100; ++i) {
        caption += QStringLiteral("\t|");
    }
    ticks->setText(caption);
    ticks->setGeometry(0, 0, 4000, 12);
    ticks->setStyleSheet(QStringLiteral("font-size: 7pt;"));
    const auto makeMarker = [this](const char* name, const QString& arrow, int top) {
        auto* marker = new QLabel(arrow, this);
        marker->setObjectName(QLatin1String(name));
        marker->setGeometry(0, top, 10, 12);
        marker->setAlignment(Qt::AlignCenter);
        // The ticks' size: the marker's glyph fits its 12 pixels.
        marker->setStyleSheet(QStringLiteral("font-size: 7pt;"));
        marker->installEventFilter(this);
        return marker;
    };
    first_ = makeMarker("FirstInd", QStringLiteral("\u25BC"), 0);
    left_ = makeMarker("LeftInd", QStringLiteral("\u25B2"), 13);
    right_ = makeMarker("RightInd", QStringLiteral("\u25B2"), 13);
    line_ = new QFrame(this);
    line_->setObjectName(QStringLiteral("RulerLine"));
    line_->setFrameShape(QFrame::HLine);
    line_->setGeometry(4, 12, 100, 2);
}

QLabel* Ruler::marker(IndentMarker which) const {
    switch (which) {
        case IndentMarker::First:
            return first_;
        case IndentMarker::Left:
            return left_;
        case IndentMarker::Right:
            break;
    }
    return right_;
}

MarkerPlaces Ruler::places() const {
    return {first_->x(), left_->x(), right_->x()};
}

void Ruler::showIndents(const Indents& indents) {
    indents_ = indents;
    const MarkerPlaces at = markerPlaces(indents, width());
    first_->move(at.first, first_->y());
    left_->move(at.left, left_->y());
    right_->move(at.right, right_->y());
}

void Ruler::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    line_->setFixedWidth(width() - 2 * line_->x());
    showIndents(indents_);
}

bool Ruler::eventFilter(QObject* watched, QEvent* event) {
    auto* marker = qobject_cast<QLabel*>(watched);
    if (marker == nullptr || (marker != first_ && marker != left_ && marker != right_)) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
            // The grip is always half the marker's width, 5 for a 10-pixel marker, wherever it was
            // pressed. The press moves the marker so its centre sits under the pointer.
            dragOffset_ = marker->width() / 2;
            marker->move(marker->x() + x - dragOffset_, marker->y());
            dragging_ = true;
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
                // x is relative to the marker, so adding the marker's own x keeps its centre under
                // the pointer: marker at 2 and pointer at 45 give 42.
                marker->move(x + marker->x() - dragOffset_, marker->y());
            }
            return true;
        case QEvent::MouseButtonRelease: {
            if (!dragging_) {
                return true;
            }
            dragging_ = false;
            const IndentMarker dragged = marker == first_  ? IndentMarker::First
                                         : marker == left_ ? IndentMarker::Left
                                                           : IndentMarker::Right;
            const Indents changed =
                indentsAfterDrag(indents_, dragged, places(), dragOffset_, width());
            if (onIndentsChanged) {
                onIndentsChanged(changed);
            }
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace vantor::editor
