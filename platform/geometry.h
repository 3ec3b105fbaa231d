#pragma once
// Placing controls by absolute geometry, and keeping them anchored to the
// sides of their parent when it is resized.
#include <Qt>

class QWidget;

namespace Platform {

// The anchor sets that layout tables name: L left, T top, R right, B bottom.
namespace Anchors {
constexpr Qt::Edges LT = Qt::LeftEdge | Qt::TopEdge;
constexpr Qt::Edges LTR = LT | Qt::RightEdge;
constexpr Qt::Edges LTRB = LTR | Qt::BottomEdge;
constexpr Qt::Edges LRB = Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;
constexpr Qt::Edges RB = Qt::RightEdge | Qt::BottomEdge;
} // namespace Anchors

// Places w at (left, top) in the coordinates of its top-level window's content
// area (the central widget of a main window), whatever container holds it.
void place(QWidget* w, int left, int top, int width, int height);

// Locks the given sides of w to the matching sides of its parent: a control
// locked left and right stretches, one locked right and bottom moves with the
// lower right corner. Call after w and its parent have their designed sizes.
void anchor(QWidget* w, Qt::Edges edges);

} // namespace Platform
