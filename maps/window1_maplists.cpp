// The three lists of the "Map" tab: the master maps, the personal and the
// system copies of updmap.cfg. A click records the row, a double-click reveals
// its path in the file manager, and the contextual menu shows folders and map
// files, shows a copy's contents and deletes personal files.
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/maplistactions.h"
#include "platform/listbox.h"
#include "platform/ui.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Shows the file a master map file of folder names (a link followed).
void showMasterMap(const QString& folder, int tag)
{
    const QString shown = Module1::shownMapFile(Module1::masterMapFile(folder, tag));
    if (shown.isEmpty()) {
        Ui::message(u"Unable to locate that file"_s);
        return;
    }
    Module1::showtext(shown, false, false);
}

// Shows a copy of updmap.cfg modally, with "OK", "Cancel" and the path-line menu.
void showCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    class TextWindow* window = TextWindow();
    window->setConfirmMode();
    window->AllowActiveLine = true;
    window->TextArea1->setPlainText(text);
    window->orig = text;
    Ui::runModal(window);
}

} // namespace

void Window1::connectMapLists()
{
    for (int index = 0; index < int(Listbox1.size()); ++index) {
        ListBox* list = Listbox1[std::size_t(index)];
        connect(list, &ListBox::cellClicked, this,
                [this, list](int row, int) { Listbox_CellClick(list, row); });
        connect(list, &ListBox::doubleClicked, this,
                [this, index] { Listbox1_DoubleClick(index); });
        connect(list, &ListBox::constructContextualMenu, this,
                [this, index](QMenu* menu, const QPoint& position) {
                    Listbox1_ConstructContextualMenu(index, menu, position);
                });
        connect(list, &ListBox::contextualMenuAction, this, [this, index](QAction* action) {
            Listbox1_ContextualMenuAction(index, action->data().toInt());
        });
    }
}

void Window1::Listbox1_DoubleClick(int index)
{
    const QString path = recordedCell(Listbox1[std::size_t(index)], 1).trimmed();
    if (!path.isEmpty())
        Module1::ShowInFinder(path);
}

void Window1::Listbox1_ConstructContextualMenu(int index, QMenu* menu, const QPoint& position)
{
    ListBox* list = Listbox1[std::size_t(index)];
    // The menu belongs to the row under the pointer, which becomes the
    // clicked row; away from the rows there is no menu.
    QTreeWidgetItem* item = list->itemAt(position);
    if (!item)
        return;
    list->setCurrentItem(item);
    Listbox_CellClick(list, list->indexOfTopLevelItem(item));
    const QString path = recordedCell(list, 1).trimmed();
    const bool personal = !Module1::personalTreeOf(path).isEmpty();
    for (const Module1::MapMenuItem& entry : Module1::mapListMenu(index, personal))
        menu->addAction(entry.text)->setData(entry.tag);
}

void Window1::Listbox1_ContextualMenuAction(int index, int tag)
{
    const QString path = recordedCell(Listbox1[std::size_t(index)], 1).trimmed();
    if (path.isEmpty())
        return;
    switch (tag) {
    case Module1::ShowFolder:
        Module1::ShowInFinder(path);
        break;
    case Module1::PdftexContents:
    case Module1::PsfontsContents:
    case Module1::DvipdfmContents:
        showMasterMap(path, tag);
        break;
    case Module1::DeleteFile:
        deleteMapListFile(index, path);
        break;
    case Module1::ShowContents:
        showCopy(path);
        break;
    default:
        break;
    }
}

void Window1::deleteMapListFile(int index, const QString& path)
{
    // Only ever inside the personal tree that holds the row.
    const QString tree = Module1::personalTreeOf(path);
    if (tree.isEmpty() || index == Module1::SystemCopies)
        return;
    if (index == Module1::MasterMaps &&
        !Ui::riskyQuestion(u"Delete all updmap files in this personal texmf tree?"_s))
        return;
    QString error;
    const bool deleted = index == Module1::MasterMaps
                             ? Module1::deleteUpdmapFiles(tree, &error)
                             : Module1::deleteFileInTree(path, tree, &error);
    if (!deleted)
        Ui::message(u"Unable to delete: "_s + error);
    Refresh();
}
