/*
 * Positions child widgets by absolute coordinates and works their places out again when the parent
 * or the visible neighbours change. Anchors are kept by one event filter object per parent, which
 * measures each widget's distances once and reapplies them on every resize of that parent. Closing
 * gaps works from a rectangle stored on each widget as a dynamic property. Both start from stored
 * values and not from the current position, so repeated calls don't add up. A widget has to be
 * placed before it is anchored.
 */
#include "platform/geometry.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

namespace Platform {

namespace {

// The widget whose coordinates the layout tables give: a main window's central
// widget, else the window itself.
QWidget* contentOf(QWidget* window)
{
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window);
        mainWindow && mainWindow->centralWidget())
        return mainWindow->centralWidget();
    return window;
}

// Keeps the anchored children of one parent at their distances from its sides.
class AnchorKeeper : public QObject {
    Q_OBJECT
public:
    // Being a child of the watched widget ties the keeper's life to it and lets anchor() find the
    // keeper again.
    explicit AnchorKeeper(QWidget* parent) : QObject(parent) { parent->installEventFilter(this); }

    void add(QWidget* w, Qt::Edges edges)
    {
        const QWidget* parent = w->parentWidget();
        const QRect g = w->geometry();
        // In a parent 400 wide, a widget at x 300 with width 80 gets a right distance of 20.
        Anchor anchor{w,
                      edges,
                      g.x(),
                      g.y(),
                      parent->width() - (g.x() + g.width()),
                      parent->height() - (g.y() + g.height()),
                      g.width(),
                      g.height()};
        // Anchoring a widget again replaces its entry; with two entries, both would set its
        // geometry on each resize.
        for (Anchor& existing : m_anchors) {
            if (existing.widget == w) {
                existing = anchor;
                return;
            }
        }
        m_anchors.append(anchor);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            apply(static_cast<QWidget*>(watched)->size());
        // The parent still has to handle its own resize, so the event is passed on.
        return false;
    }

private:
    struct Anchor {
        // Turns null when the widget is deleted, and apply() then skips the entry.
        QPointer<QWidget> widget;
        Qt::Edges edges;
        int left, top, right, bottom, width, height;
    };

    // One axis: both sides locked stretches, only the far side locked moves.
    static std::pair<int, int> span(bool nearLocked, bool farLocked, int nearDistance,
                                    int farDistance, int size, int parentSize)
    {
        // With distances 10 and 20, a parent grown to 500 gives a width of 500 - 10 - 20 = 470.
        // With only the far side locked and a size of 80, the start is 500 - 20 - 80 = 400.
        if (nearLocked && farLocked)
            return {nearDistance, parentSize - nearDistance - farDistance};
        if (farLocked)
            return {parentSize - farDistance - size, size};
        return {nearDistance, size};
    }

    void apply(const QSize& parentSize)
    {
        for (const Anchor& a : std::as_const(m_anchors)) {
            if (!a.widget)
                continue;
            const auto [x, width] = span(a.edges & Qt::LeftEdge, a.edges & Qt::RightEdge, a.left,
                                         a.right, a.width, parentSize.width());
            const auto [y, height] = span(a.edges & Qt::TopEdge, a.edges & Qt::BottomEdge, a.top,
                                          a.bottom, a.height, parentSize.height());
            a.widget->setGeometry(x, y, width, height);
        }
    }

    QList<Anchor> m_anchors;
};

// A widget that has not been shown yet learns of a new size only when it is
// shown, and so do the widgets that it sizes then (a tab panel's pages, a main
// window's central widget). The containers from the window down to w are told
// now, as showing would, so that distances are taken from their real sizes.
void settleSizes(QWidget* w)
{
    QList<QWidget*> chain;
    // Outermost first, because an outer container's resize may set the size of those inside it.
    for (QWidget* p = w; p; p = p->parentWidget())
        chain.prepend(p);
    for (QWidget* p : std::as_const(chain)) {
        if (!p->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        // Cleared before sending, so that showing the widget does not deliver the same pending
        // resize again.
        p->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(p->size(), QSize());
        QCoreApplication::sendEvent(p, &resize);
    }
}

} // namespace

void place(QWidget* w, int left, int top, int width, int height)
{
    QWidget* window = w->window();
    // The window is the common ancestor of content area and container. With the content at (0, 30)
    // and the container at (20, 50) in the window, (100, 80) becomes (100, 110) and then (80, 60).
    const QPoint inWindow = contentOf(window)->mapTo(window, QPoint(left, top));
    const QPoint inParent = w->parentWidget()->mapFrom(window, inWindow);
    w->setGeometry(QRect(inParent, QSize(width, height)));
}

void anchor(QWidget* w, Qt::Edges edges)
{
    QWidget* parent = w->parentWidget();
    settleSizes(parent);
    // Direct children only: a keeper found deeper down would belong to another container.
    auto* keeper = parent->findChild<AnchorKeeper*>(QString(), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new AnchorKeeper(parent);
    keeper->add(w, edges);
}

QRect designedGeometry(QWidget* w)
{
    static constexpr char kDesigned[] = "kernwickDesignedGeometry";
    if (!w->property(kDesigned).isValid())
        w->setProperty(kDesigned, w->geometry());
    return w->property(kDesigned).toRect();
}

void liftBelow(QWidget* parent, int fromY, int lift)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Windows parented here, such as dialogs, have positions of their own on the screen.
        if (child->isWindow())
            continue;
        const QRect designed = designedGeometry(child);
        if (designed.top() >= fromY)
            child->move(designed.left(), designed.top() - lift);
    }
    static constexpr char kLift[] = "kernwickLift";
    // An unset property reads as 0. At height 500, a lift of 40 gives 460; going back to 0 makes
    // the change -40 and restores 500.
    const int change = lift - parent->property(kLift).toInt();
    parent->setProperty(kLift, lift);
    const int height = parent->height() - change;
    // A fixed height would hold back resize(), so the fixed value itself is changed.
    if (parent->minimumHeight() == parent->maximumHeight())
        parent->setFixedHeight(height);
    else
        parent->resize(parent->width(), height);
}

void closeUpHidden(const QList<QWidget*>& controls, Qt::Orientation orientation)
{
    QList<QRect> designed;
    for (QWidget* control : controls)
        designed << designedGeometry(control);
    if (designed.size() < 2)
        return;
    const bool across = orientation == Qt::Horizontal;
    // QRect::right() is left + width - 1, hence the extra 1: left 10 and width 50 end at 59, so a
    // second control at 70 gives a gap of 10.
    const int gap = across ? designed[1].left() - designed[0].right() - 1
                           : designed[1].top() - designed[0].bottom() - 1;
    QPoint next = designed[0].topLeft();
    for (int i = 0; i < controls.size(); ++i) {
        // isHidden() tells of the control itself, so this also works before the window is shown.
        if (controls[i]->isHidden())
            continue;
        controls[i]->move(across ? next.x() : designed[i].x(), across ? designed[i].y() : next.y());
        if (across)
            next.rx() += designed[i].width() + gap;
        else
            next.ry() += designed[i].height() + gap;
    }
}

} // namespace Platform

#include "geometry.moc"
