/*
 * Drives a tree-widget-based list through its public calls and through simulated input, then
 * checks what it shows and signals. The two helpers turn its geometry into comparable values:
 * column shares, and points to click. Sizes and clicks need a shown widget, and some results
 * arrive only after a turn of the event loop, so those tests show the list first and process
 * events before measuring. A menu or a press that opens one blocks its caller, so the input that
 * answers it is queued on a timer beforehand.
 */
#include "platform/listbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// The widths of the columns as percentages of the visible width.
QList<int> widthPercents(const ListBox& list)
{
    QList<int> percents;
    // The viewport excludes the frame and a vertical scroll bar. As a double it keeps the fraction
    // for qRound: 34 pixels of 698 are 4.87 percent, which counts as 5, where integer division
    // would give 4.
    const double visible = list.viewport()->width();
    for (int column = 0; column < list.columnCount(); ++column)
        percents.append(qRound(100 * list.columnWidth(column) / visible));
    return percents;
}

// The point to click, in viewport coordinates. An item's rectangle spans its whole row, so it
// gives the height alone, and the header gives the column's place. The row must exist.
QPoint cellCentre(const ListBox& list, int row, int column)
{
    const QRect rowRect = list.visualItemRect(list.topLevelItem(row));
    return {list.header()->sectionViewportPosition(column) + list.columnWidth(column) / 2,
            rowRect.center().y()};
}

} // namespace

TEST(ListBox, ColumnsKeepTheirPercentagesOfTheWidth)
{
    ListBox list;
    list.resize(700, 150);
    list.setColumnWidths("5%,83%,12%");
    list.show();
    EXPECT_EQ(list.columnCount(), 3);
    EXPECT_EQ(widthPercents(list), (QList<int>{5, 83, 12}));

    // No events are processed by the test between the resize and the check, so the widths have to
    // follow at once.
    list.resize(400, 150);
    EXPECT_EQ(widthPercents(list), (QList<int>{5, 83, 12}));

    // Enough rows for the vertical scroll bar: the columns still fit.
    for (int row = 0; row < 40; ++row)
        list.addRow(QString::number(row));
    // Lets the list lay out the new rows and show its scroll bar, which narrows the viewport
    // measured below.
    QApplication::processEvents();
    int total = 0;
    for (int column = 0; column < 3; ++column)
        total += list.columnWidth(column);
    EXPECT_LE(total, list.viewport()->width());
    // Whole-pixel widths may fall short of the full width by up to one pixel for each of the three
    // columns.
    EXPECT_GE(total, list.viewport()->width() - 3);
    // Fixed sections keep the width the program sets; the user cannot drag them.
    EXPECT_EQ(list.header()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST(ListBox, ColumnsWidenToTheirTextsWithinTheList)
{
    // The .fd catalogue's columns: the narrow ones hold values longer than
    // their share of a list this wide.
    ListBox list;
    list.resize(700, 150);
    list.setColumnWidths("5%,8%,20%,50%,17%");
    list.setHeadings({"Enc", "Family", "Series", "File", "Shape"});
    list.show();
    const int row = list.addRow("TS1-OldStyle");
    // Column 4 stays empty, so its cell asks for no more than the margins in the loop below.
    for (const auto& [column, text] : {std::pair{1, "lmvtt"}, {2, "m/n"}, {3, "t1lmvtt.fd"}})
        list.setCell(row, column, text);
    QApplication::processEvents(); // the widths follow the rows' change

    // The room an item view's delegate leaves on both sides of a text: a style margin of 2 gives 2
    // * (2 + 1) = 6 pixels.
    const int margins =
        2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    int total = 0;
    for (int column = 0; column < list.columnCount(); ++column) {
        SCOPED_TRACE(column);
        // A column has to hold the wider of its cell with margins and its heading, whose size hint
        // includes the header's own margins.
        const int needed =
            std::max(list.fontMetrics().horizontalAdvance(list.cell(row, column)) + margins,
                     list.header()->sectionSizeHint(column));
        EXPECT_GE(list.columnWidth(column), needed);
        total += list.columnWidth(column);
    }
    // Exact, unlike the plain percentages above: once texts widen some columns, the others give up
    // just that much and no pixel is left over.
    EXPECT_EQ(total, list.viewport()->width());
    // The heading "Enc" alone fitted its 5%; the wide column gave the room.
    EXPECT_GT(list.columnWidth(0), list.viewport()->width() * 5 / 100);
    EXPECT_LT(list.columnWidth(3), list.viewport()->width() * 50 / 100);

    // Too narrow for every text: the columns still fill the list exactly.
    list.resize(150, 150);
    total = 0;
    for (int column = 0; column < list.columnCount(); ++column)
        total += list.columnWidth(column);
    EXPECT_EQ(total, list.viewport()->width());

    // The rows gone, the percentages hold again.
    list.resize(700, 150);
    list.deleteAllRows();
    // Deleting rows keeps the headings, and their texts widen columns too, so they are emptied
    // before the bare percentages can return.
    list.setHeadings({"", "", "", "", ""});
    QApplication::processEvents();
    EXPECT_EQ(widthPercents(list), (QList<int>{5, 8, 20, 50, 17}));
}

TEST(ListBox, RowsAndCells)
{
    ListBox list;
    list.setColumnWidths("80%,20%");
    // Columns alone show no header; giving headings brings it up.
    EXPECT_TRUE(list.isHeaderHidden());
    list.setHeadings({"Root folder", "AKA"});
    EXPECT_FALSE(list.isHeaderHidden());
    EXPECT_EQ(list.headerItem()->text(1), "AKA");

    EXPECT_EQ(list.addRow("/usr/share/texmf"), 0);
    EXPECT_EQ(list.addRow("/usr/local/share/texmf"), 1);
    list.setCell(1, 1, "TEXMFLOCAL");
    // Writing to a row that does not exist is ignored: it adds no row, as the count of 2 shows.
    list.setCell(7, 0, "no such row");
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(1, 0), "/usr/local/share/texmf");
    EXPECT_EQ(list.cell(1, 1), "TEXMFLOCAL");
    // A cell never set reads as an empty text, and so does a row or column out of range, negative
    // ones included.
    EXPECT_EQ(list.cell(0, 1), "");
    EXPECT_EQ(list.cell(2, 0), "");
    EXPECT_EQ(list.cell(-1, 0), "");
    EXPECT_EQ(list.cell(0, -1), "");

    list.deleteAllRows();
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.cell(0, 0), "");
    EXPECT_EQ(list.headerItem()->text(0), "Root folder");
}

TEST(ListBox, ClicksReportTheirCellAndHeadingsDoNotSort)
{
    ListBox list;
    list.resize(400, 200);
    list.setColumnWidths("50%,50%");
    list.setHeadings({"Name", "Other"});
    // Neither sorted order fits these rows: ascending would put "a" in row 0 and descending "c",
    // so the "b" expected there at the end shows that no sort took place.
    for (const char* text : {"b", "c", "a"})
        list.addRow(text);
    list.show();

    QSignalSpy clicks(&list, &ListBox::cellClicked);
    QSignalSpy doubles(&list, &ListBox::doubleClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cellCentre(list, 2, 1));
    ASSERT_EQ(clicks.count(), 1);
    // The signal carries the row first, then the column.
    EXPECT_EQ(clicks.at(0), (QList<QVariant>{2, 1}));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(2));

    // Still inside the viewport, but on no item, so no cell is reported and the count stays at 1.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 190)); // below the rows
    EXPECT_EQ(clicks.count(), 1);

    // A double click also contains an ordinary press and release, so just the double-click signal
    // is counted here.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cellCentre(list, 0, 0));
    EXPECT_EQ(doubles.count(), 1);

    // The header has a viewport of its own, so the point is in its coordinates and not in the
    // list's.
    const QHeaderView* header = list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(list.cell(0, 0), "b");
    EXPECT_EQ(list.cell(2, 0), "a");
}

TEST(ListBox, ContextualMenuShowsOnlyWhenItHoldsActions)
{
    ListBox list;
    list.resize(300, 150);
    list.addRow("/a/b.map");
    list.show();
    QSignalSpy chosen(&list, &ListBox::contextualMenuAction);
    // The action goes with its menu: its text is taken while the menu lives.
    QString chosenText;
    QObject::connect(&list, &ListBox::contextualMenuAction,
                     [&](QAction* action) { chosenText = action->text(); });

    int built = 0;
    QPoint builtAt;
    // The connection is kept so that this handler, which adds nothing to the menu, can be removed
    // before the second half.
    auto connection = QObject::connect(&list, &ListBox::constructContextualMenu,
                                       [&](QMenu*, const QPoint& position) {
                                           ++built;
                                           builtAt = position;
                                       });
    QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(20, 10),
                            list.viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(list.viewport(), &empty); // would block if a menu showed
    EXPECT_EQ(built, 1);
    // The handler receives the position within the viewport, not the global one the event also
    // carries.
    EXPECT_EQ(builtAt, QPoint(20, 10));
    EXPECT_EQ(chosen.count(), 0);
    QObject::disconnect(connection);

    QAction* show = nullptr;
    QObject::connect(&list, &ListBox::constructContextualMenu,
                     [&](QMenu* menu, const QPoint&) { show = menu->addAction("Show contents"); });
    // Sending the event below does not return while the menu is open, so the key press is queued
    // first and runs in the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Return triggers the active item, and a menu opened by an event sent this way need not
        // have one yet.
        menu->setActiveAction(show);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent withAction(QContextMenuEvent::Mouse, QPoint(20, 10),
                                 list.viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(list.viewport(), &withAction);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosenText, "Show contents");
}

// A quick right-click opens the menu on the press; its release lands on the
// menu, over an item, and must not choose it. A click in the menu does. The
// events come through the window system, as the user's do.
TEST(ListBox, TheReleaseOfTheOpeningClickChoosesNothing)
{
    ListBox list;
    list.resize(300, 150);
    list.addRow("/a/b.map");
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy chosen(&list, &ListBox::contextualMenuAction);
    QAction* show = nullptr;
    int triggered = 0;
    QObject::connect(&list, &ListBox::constructContextualMenu, [&](QMenu* menu, const QPoint&) {
        show = menu->addAction("Show folder");
        QObject::connect(show, &QAction::triggered, [&triggered] { ++triggered; });
    });

    // Stays -1 if the timer never ran or found no menu; 0 means the release chose the item or
    // closed the menu, 1 that it did neither.
    int releasesIgnored = -1;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QWindow* window = menu->windowHandle();
        // The menu is a window itself, so an item's place in the menu is also its place in that
        // window.
        const QPoint onItem = menu->actionGeometry(show).center();
        // The pointer slides onto the item before the button comes up.
        QTest::mouseMove(window, onItem - QPoint(0, 1));
        QTest::mouseMove(window, onItem);
        QTest::mouseRelease(window, Qt::RightButton, {}, onItem);
        releasesIgnored = triggered == 0 && menu->isVisible() ? 1 : 0;
        QTest::mouseClick(window, Qt::LeftButton, {}, onItem);
    });
    // The press goes to the top-level window, whose origin is the list's corner with its frame, so
    // the viewport's point is mapped first.
    const QPoint inList = list.viewport()->mapTo(&list, cellCentre(list, 0, 0));
    QTest::mousePress(list.windowHandle(), Qt::RightButton, {}, inList);
    EXPECT_EQ(releasesIgnored, 1);
    ASSERT_EQ(chosen.count(), 1);
    // Compares addresses alone; the action is not read after its menu has closed.
    EXPECT_EQ(chosen.at(0).at(0).value<QAction*>(), show);
}

TEST(ListBox, OnlyTheUsersEditOfACellReportsAChangedText)
{
    ListBox list;
    list.resize(400, 200);
    list.setColumnWidths("50%,50%");
    for (const char* text : {"a", "b"}) {
        list.addRow(text);
        QTreeWidgetItem* item = list.topLevelItem(list.rowCount() - 1);
        // Tree items are not editable by default, and editItem would open no editor on them.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    list.show();
    QSignalSpy changes(&list, &ListBox::cellTextChanged);

    list.setCell(1, 1, "by the program");
    // Also sets the stage for the loop: typing "7" over this "7" is the edit that changes nothing.
    list.setCell(0, 1, "7");
    EXPECT_EQ(changes.count(), 0);

    // An edit that keeps the text changes nothing; a new text is reported.
    for (const char* typed : {"7", "12"}) {
        list.editItem(list.topLevelItem(0), 1);
        // The open editor is a child of the viewport. Its text starts selected, so the typed keys
        // replace it instead of adding to it.
        auto* editor = list.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits and closes queued
        // processEvents leaves deferred deletions waiting. Without this the closed editor could
        // still be a child of the viewport, and the next pass might find it instead of the new
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(list.cell(0, 1), "12");
    // Two edits, one report: "7" over "7" is silent, "12" over "7" counts.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0), (QList<QVariant>{0, 1}));
}
