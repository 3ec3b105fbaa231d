/*
 * Checks fixed-position layout on real widgets. Platform::place turns coordinates of the window
 * content into those of the control's parent, Platform::anchor keeps chosen sides at their
 * distances as the parent is resized, and Platform::closeUpHidden moves the members of a row or
 * column up over hidden ones. A control gets its geometry first and is anchored or closed up
 * afterwards, because both work from the geometry it was given.
 */
#include "platform/geometry.h"
#include "platform/tabpanel.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

TEST(Place, UsesTheCoordinatesOfTheWindowContentWhateverHoldsTheControl)
{
    QMainWindow window;
    auto* content = new QWidget;
    window.setCentralWidget(content);
    auto* panel = new TabPanel({"One", "Two"}, content);
    Platform::place(panel, 13, 7, 727, 550);
    auto* onPage = new QLabel(panel->page(1));
    Platform::place(onPage, 29, 46, 484, 20);
    auto* direct = new QLabel(content);
    Platform::place(direct, 328, 569, 96, 20);

    EXPECT_EQ(panel->geometry(), QRect(13, 7, 727, 550));
    // The panel's corner is taken off and the page adds no offset of its own: 29 - 13 = 16 and 46
    // - 7 = 39.
    EXPECT_EQ(onPage->geometry(), QRect(16, 39, 484, 20));
    EXPECT_EQ(direct->geometry(), QRect(328, 569, 96, 20));

    QDialog dialog;
    auto* group = new QGroupBox(&dialog);
    Platform::place(group, 496, 43, 203, 22);
    auto* inGroup = new QLabel(group);
    Platform::place(inGroup, 502, 45, 80, 20);
    EXPECT_EQ(inGroup->geometry(), QRect(6, 2, 80, 20));
}

// Two opposite sides locked stretch the child by the parent's growth, 100 across and 60 down. Only
// the right or bottom side locked moves it instead, and with neither side of an axis locked it
// stays put on that axis, as if left or top were.
TEST(Anchor, KeepsTheLockedSidesAtTheirDistances)
{
    // Parent 200 x 100 grows to 300 x 160; each child starts at 10, 20, 50 x 30.
    const struct {
        Qt::Edges edges;
        QRect after;
    } cases[] = {
        {Qt::LeftEdge | Qt::TopEdge, {10, 20, 50, 30}},
        {Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge, {10, 20, 150, 90}},
        {Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge, {10, 20, 150, 30}},
        {Qt::RightEdge | Qt::BottomEdge, {110, 80, 50, 30}},
        {Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge, {10, 80, 150, 30}},
        {Qt::TopEdge | Qt::BottomEdge, {10, 20, 50, 90}},
        {{}, {10, 20, 50, 30}},
    };
    QWidget parent;
    parent.resize(200, 100);
    QList<QWidget*> children;
    for (const auto& c : cases) {
        auto* child = new QWidget(&parent);
        child->setGeometry(10, 20, 50, 30);
        Platform::anchor(child, c.edges);
        children.append(child);
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so the parent is shown
    // before the resizes that the children must follow.
    parent.show();
    parent.resize(300, 160);
    for (int i = 0; i < children.size(); ++i)
        EXPECT_EQ(children.at(i)->geometry(), cases[i].after) << "case " << i;

    parent.resize(150, 90); // shrinking works the same way
    // The right and bottom distances are still the first ones, 140 and 50: 150 - 140 - 50 = -40
    // and 90 - 50 - 30 = 10. The child may leave the parent; it is not held at 0.
    EXPECT_EQ(children.at(3)->geometry(), QRect(-40, 10, 50, 30));
}

TEST(Anchor, ControlsOnATabPageFollowTheWindow)
{
    // Built and anchored before the window is first shown, as windows are.
    QMainWindow window;
    window.menuBar()->addMenu("File");
    window.setCentralWidget(new QWidget);
    // The menu bar takes its height from the window, so it is added here to leave the content its
    // designed 751 x 601.
    window.resize(751, 601 + window.menuBar()->sizeHint().height());
    auto* panel = new TabPanel({"Current Setup", "Map"}, window.centralWidget());
    Platform::place(panel, 13, 7, 727, 550);
    Platform::anchor(panel, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    auto* list = new QWidget(panel->page(0));
    Platform::place(list, 25, 289, 705, 168);
    Platform::anchor(list, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    auto* note = new QWidget(panel->page(0));
    Platform::place(note, 25, 466, 699, 20);
    Platform::anchor(note, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    Platform::anchor(note, Qt::LeftEdge | Qt::TopEdge); // a later call replaces the first
    window.show();

    // The sizes below are the designed ones plus 100 and 50, which holds only if the content
    // starts at its designed size.
    ASSERT_EQ(window.centralWidget()->size(), QSize(751, 601));
    window.resize(window.width() + 100, window.height() + 50);
    EXPECT_EQ(panel->geometry(), QRect(13, 7, 827, 600));
    EXPECT_EQ(list->geometry(), QRect(12, 282, 805, 218));
    // Had the first anchor stayed in force, the note would be 799 wide and 50 lower.
    EXPECT_EQ(note->geometry(), QRect(12, 459, 699, 20));
}

// Hidden members of a row or column leave no slot; showing them again gives
// back the designed places.
TEST(CloseUpHidden, TheMembersNotHiddenFollowOneAnotherFromTheFirstPlace)
{
    QDialog dialog;
    // Three buttons in a row as the afm2tfm window has them (gap 7), and
    // three in a column (pitch 26).
    const QRect across[] = {{29, 409, 77, 20}, {113, 409, 85, 20}, {205, 409, 77, 20}};
    const QRect down[] = {{22, 214, 250, 22}, {22, 240, 250, 22}, {22, 266, 250, 22}};
    const struct {
        Qt::Orientation orientation;
        const QRect* designed;
        QList<bool> hidden;
        QList<QPoint> places; // of the members not hidden, in order
    } cases[] = {
        {Qt::Horizontal, across, {true, false, false}, {{29, 409}, {121, 409}}},
        {Qt::Horizontal, across, {false, true, false}, {{29, 409}, {113, 409}}},
        {Qt::Horizontal, across, {true, false, true}, {{29, 409}}},
        {Qt::Horizontal, across, {false, false, false}, {{29, 409}, {113, 409}, {205, 409}}},
        {Qt::Vertical, down, {true, false, false}, {{22, 214}, {22, 240}}},
        {Qt::Vertical, down, {false, true, false}, {{22, 214}, {22, 240}}},
    };
    for (const auto& c : cases) {
        QList<QWidget*> controls;
        for (int i = 0; i < 3; ++i) {
            auto* control = new QLabel(&dialog);
            control->setGeometry(c.designed[i]);
            controls << control;
        }
        for (int i = 0; i < 3; ++i)
            controls[i]->setHidden(c.hidden[i]);
        Platform::closeUpHidden(controls, c.orientation);
        QList<QPoint> places;
        for (QWidget* control : controls) {
            // The dialog is never shown, so isVisible would be false for every control; isHidden
            // tells the hidden ones apart.
            if (!control->isHidden())
                places << control->pos();
        }
        EXPECT_EQ(places, c.places) << c.orientation << c.hidden[0] << c.hidden[1];
        // Shown again: the designed places.
        for (QWidget* control : controls)
            control->setHidden(false);
        // In the first case the third button now stands at 121, so its designed 205 has to be
        // remembered from the earlier call.
        Platform::closeUpHidden(controls, c.orientation);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(controls[i]->geometry(), c.designed[i]);
        qDeleteAll(controls);
    }
}
