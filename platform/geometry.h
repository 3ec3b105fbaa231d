#pragma once
// Placing controls by absolute geometry, and keeping them anchored to the
// sides of their parent when it is resized.
#include <QList>
#include <QRect>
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

// Closes up a row (Qt::Horizontal) or column (Qt::Vertical) of controls, such
// as the radio buttons of a group, so that hidden members leave no empty slot:
// the members not hidden follow one another from the first member's designed
// place, with the designed distance between the first two. The designed
// places are taken at the first call, so call it again after any change of
// which members are hidden.
void closeUpHidden(const QList<QWidget*>& controls, Qt::Orientation orientation);

// The place and size w was made with: its geometry at the first call, kept
// for every call after it.
QRect designedGeometry(QWidget* w);

// Closes up a band of hidden controls across parent: every direct child whose
// designed top lies at fromY or below moves lift pixels above its designed
// place, and parent becomes lift pixels shorter than with no lift. A lift of
// 0 puts everything back.
void liftBelow(QWidget* parent, int fromY, int lift);

} // namespace Platform
