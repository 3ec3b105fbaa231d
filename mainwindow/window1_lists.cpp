// The path lists of the "Current Setup", "Deprecated" and "Font maps" tabs: the
// rows of the start-up scan, a click records the row, a double-click reveals
// the path of that row, and the map-file lists show a map file's text from
// their contextual menu.
#include "core/scanresult.h"
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// The tag of the contextual menu's "Show contents".
constexpr int kShowContents = 1;

} // namespace

// Gives the cell of the recorded row, or an empty string when no row is recorded, the record
// belongs to another list, or the row is past the list's end. The callers take empty as nothing to
// do.
QString Window1::recordedCell(const ListBox* list, int column) const
{
    // One record serves all the lists, so the list must match too: row 3 clicked in Listbox4 must
    // not pick row 3 of Listbox5.
    if (mrow < 0 || mrowList != list || mrow >= list->rowCount())
        return {};
    return list->cell(mrow, column);
}

void Window1::addMapRows(ListBox* list, const QList<Module1::MapRow>& rows)
{
    for (const Module1::MapRow& map : rows) {
        const int row = list->addRow(map.label);
        list->setCell(row, 1, map.path);
        list->setCell(row, 2, map.date);
    }
}

void Window1::showScan(const Module1::ScanResult& scan)
{
    addMapRows(Listbox1[0], scan.masterMaps);
    StaticText11->setVisible(!scan.deprecatedMaps.isEmpty());
    // The pairs hold references into scan, so no path list is copied; they are valid only during
    // this call.
    const std::pair<ListBox*, const QStringList&> lists[] = {{Listbox3, scan.deprecatedMaps},
                                                             {Listbox4, scan.localMaps},
                                                             {Listbox5, scan.permanentMaps},
                                                             {Listbox6, scan.impermanentMaps}};
    for (const auto& [list, paths] : lists) {
        for (const QString& path : paths)
            list->addRow(path);
    }
}

void Window1::connectPathLists()
{
    // Listbox2 takes part in clicks and double-clicks, but not in the contextual menu connected
    // below.
    for (ListBox* list : {Listbox2, Listbox3, Listbox4, Listbox5, Listbox6}) {
        connect(list, &ListBox::cellClicked, this,
                [this, list](int row, int) { Listbox_CellClick(list, row); });
        connect(list, &ListBox::doubleClicked, this, [this, list] { Listbox_DoubleClick(list); });
    }
    for (ListBox* list : {Listbox4, Listbox5, Listbox6}) {
        // The tag travels as the action's data. An action without data reads as 0, which is not
        // kShowContents, so the handler ignores it.
        connect(list, &ListBox::constructContextualMenu, this, [](QMenu* menu, const QPoint&) {
            menu->addAction(u"Show contents"_s)->setData(kShowContents);
        });
        connect(list, &ListBox::contextualMenuAction, this, [this, list](QAction* action) {
            Listbox_ContextualMenuAction(list, action->data().toInt());
        });
    }
}

// Row and list are recorded together, since recordedCell trusts the row only for the list it was
// clicked in.
void Window1::Listbox_CellClick(ListBox* list, int row)
{
    mrow = row;
    mrowList = list;
}

void Window1::Listbox_DoubleClick(ListBox* list)
{
    // The double-click signal is used without a row: the path comes from the click recorded before
    // it.
    const QString path = recordedCell(list, 0);
    if (!path.isEmpty())
        Module1::ShowInFinder(path);
}

void Window1::Listbox_ContextualMenuAction(ListBox* list, int tag)
{
    if (tag != kShowContents)
        return;
    const QString path = recordedCell(list, 0);
    if (!path.isEmpty())
        Module1::showtext(path, false, false);
}
