/*
 * Lists the map files with their state and turns the user's ticks into one chain of updmap
 * commands. The constructor builds the controls and, as the last step of that, asks updmap which
 * maps are enabled and fills the model. From then on the ticks live in the model alone, until
 * "Update" reads its rows, plans the switches and runs them; "Cancel" just closes. Warnings and
 * notes that depend on the update method wait until the window is first shown or activated. Map
 * data and file texts come through the shared state of Module1, which makes the order of reads
 * matter.
 */
#include "maps/updmapwindow.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/updmapcommand.h"
#include "maps/updmaplistmodel.h"
#include "platform/contextmenu.h"
#include "platform/geometry.h"
#include "platform/paths.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The chosen entry is recognised by its first letter, so these two texts must go on starting with
// "S" and "P".
const QString kShowEntry = u"Show file in file manager"_s;
const QString kPreviewEntry = u"Preview"_s;

// The preference is asked for at each use and not kept in the window. Here 1 stands for the system
// update with updmap-sys and 0 for the personal one.
int updateMethod()
{
    return BPrefs::intValue(QString::fromLatin1(PrefKey::method.name));
}

// A click anywhere in a check-box cell ticks or unticks it, not only a click
// on the box; the rows keep their stripes.
class CheckCellDelegate : public StripeDelegate {
public:
    using StripeDelegate::StripeDelegate;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The model sets this flag for the "Change" and "MixedMap" columns only.
        const bool checkable = index.flags().testFlag(Qt::ItemIsUserCheckable);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The view records the row of every press, on the box too.
            return false;
        case QEvent::MouseButtonDblClick:
            // True tells the view that the double click is dealt with; ticking itself is left to
            // the release.
            return checkable;
        case QEvent::MouseButtonRelease: {
            if (!checkable || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            const bool ticked =
                index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            // The new state is the opposite of what the model holds now, handed over as the
            // Qt::CheckState that setData expects.
            return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        default:
            return StripeDelegate::editorEvent(event, model, option, index);
        }
    }
};

} // namespace

UpdmapWindow::UpdmapWindow()
{
    Platform::setUpWindow(this,
                          {.title = u"Updmap Window"_s, .size = {697, 497}, .closeBox = false});
    CreateControls();
    // The handler writes to Label2, so it is tied only after the controls exist.
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    Event_Open();
}

void UpdmapWindow::CreateControls()
{
    Label1 = new QLabel(u"The list below shows all installed font map files in your texmf trees, "
                        "along with their current status. Right click on a line to specify a "
                        "change. Changes will take effect only after you press 'Update'."_s,
                        this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label1, 3, 4, 691, 43);

    Listbox1 = new QTableView(this);
    model = new UpdmapListModel(Listbox1);
    Listbox1->setModel(model);
    Listbox1->setItemDelegate(new CheckCellDelegate(Listbox1));
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ticking needs no edit trigger: it goes through the delegate's editorEvent and opens no
    // editor.
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setSortingEnabled(false);
    Listbox1->setDragEnabled(false);
    Listbox1->setShowGrid(false);
    Listbox1->verticalHeader()->hide();
    Listbox1->horizontalHeader()->setSectionsClickable(false);
    // The user cannot drag the columns; their widths come from sizeColumns.
    Listbox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport is watched and not the table, because a vertical scroll bar that appears
    // narrows the viewport without resizing the table.
    Listbox1->viewport()->installEventFilter(this);
    Platform::place(Listbox1, 5, 53, 686, 408);
    // The signal pressed comes for the right button too, so mrow is up to date for the context
    // menu as well.
    connect(Listbox1, &QTableView::pressed, this,
            [this](const QModelIndex& index) { Listbox1_CellClick(index.row()); });
    connect(Listbox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextualMenu(position); });

    PushButton1 = new QPushButton(u"Update"_s, this);
    PushButton1->setDefault(true);
    Platform::place(PushButton1, 591, 469, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Escape is the dialog's cancel key, as "Cancel" is its button.
    PushButton2 = new QPushButton(u"Cancel"_s, this);
    // An auto-default button takes over the Return key while it has the focus; this keeps Return
    // with "Update".
    PushButton2->setAutoDefault(false);
    Platform::place(PushButton2, 487, 469, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Label2 = new QLabel(this);
    Platform::place(Label2, 5, 470, 385, 20);

    Platform::anchor(Label1, Platform::Anchors::LTR);
    Platform::anchor(Listbox1, Platform::Anchors::LTRB);
    Platform::anchor(PushButton1, Platform::Anchors::RB);
    Platform::anchor(PushButton2, Platform::Anchors::RB);
    Platform::anchor(Label2, Platform::Anchors::LRB);

    // This comes last because filling the list needs the model and may disable PushButton1.
    Listbox1_Open();
}

void UpdmapWindow::Listbox1_Open()
{
    // ActiveMaps has to be filled first, as the rows below are built from it.
    getActiveMaps();
    maplist = Module1::sortedMapNames(Module1::mapdict);

    Module1::readfile(Module1::texmfmain + u"/web2c/updmap.cfg"_s);
    // readfile leaves its result in Module1::lines, so the distribution's lines are copied before
    // the second read replaces them.
    const QStringList distribution = Module1::lines;
    Module1::readfile(Module1::texmfconfig + u"/web2c/updmap.cfg"_s);
    mixedmaps = Module1::mixedMapsOf(distribution, Module1::lines);

    // The last argument is true for the system method, for which the window notes that maps in
    // personal folders are not listed.
    model->setRows(Module1::mapListRows(maplist, Module1::mapdict, ActiveMaps, mixedmaps,
                                        updateMethod() == 1));
}

void UpdmapWindow::getActiveMaps()
{
    const int method = updateMethod();
    ActiveMaps.clear();
    if (method > 0 && Module1::hasPmaps) {
        Ui::message(u"ALERT!! You have copies of pdftex.map, etc, in your personal "
                    "areas. This is inconsistent with your updmap preference.\n"
                    "You should delete the personal versions before proceeding."_s);
        return;
    }
    // Which maps are enabled is updmap's own answer: on this system the copy
    // of updmap.cfg that a change writes lists only what was changed there,
    // and the distribution's copies list the rest.
    const Module1::EnabledMaps enabled = Module1::listEnabledMaps(method);
    // Without updmap's answer every map would look disabled, and "Update"
    // would enable what is enabled: nothing is switched.
    PushButton1->setEnabled(enabled.failure.isEmpty());
    if (!enabled.failure.isEmpty())
        Ui::message(enabled.failure + u"\nNo map can be switched here until they can be listed."_s);
    ActiveMaps = enabled.names;
}

void UpdmapWindow::Listbox1_CellClick(int row)
{
    mrow = row;
}

void UpdmapWindow::showContextualMenu(const QPoint& position)
{
    const QModelIndex index = Listbox1->indexAt(position);
    // A click beside the rows leaves mrow alone, so the menu then acts on the row pressed last, or
    // on row 0 at the start.
    if (index.isValid())
        Listbox1_CellClick(index.row());
    QMenu menu(this);
    Platform::ignoreOpeningRelease(&menu);
    Listbox1_ConstructContextualMenu(&menu);
    // The position is relative to the viewport and has to be mapped to the screen. exec waits
    // until the menu closes and returns null when nothing was chosen.
    if (const QAction* chosen = menu.exec(Listbox1->viewport()->mapToGlobal(position)))
        Listbox1_ContextualMenuAction(chosen->text());
}

void UpdmapWindow::Listbox1_ConstructContextualMenu(QMenu* menu)
{
    menu->addAction(kShowEntry);
    menu->addAction(kPreviewEntry);
}

void UpdmapWindow::Listbox1_ContextualMenuAction(const QString& entry)
{
    // mrow starts at 0 even when the list is empty, so it is checked against the rows themselves.
    if (mrow < 0 || mrow >= model->rows().size())
        return;
    const QString path = model->rows().at(mrow).path;
    if (entry.startsWith(u'S'))
        Module1::ShowInFinder(path);
    else if (entry.startsWith(u'P'))
        Module1::showtext(path, false, false);
}

void UpdmapWindow::PushButton1_Action()
{
    // This is the model's own list and not a copy, so setRows must not run before the last loop
    // below is done.
    const QList<Module1::MapListRow>& rows = model->rows();
    // Without a tick under "Change" the window stays open; a "MixedMap" tick alone switches
    // nothing.
    if (std::none_of(rows.begin(), rows.end(),
                     [](const Module1::MapListRow& row) { return row.change; }))
        return;
    const Module1::MapSwitchPlan plan =
        Module1::planMapSwitches(updateMethod(), rows, Platform::texbin());
    // Each refused map gets its own message, and the commands planned for the others still run.
    for (const QString& name : plan.refused)
        Ui::message(Module1::unswitchedMapMessage(name));
    // If no command is left, the window stays open with its ticks.
    if (plan.commands.isEmpty())
        return;
    // The refresh tells the competing pairs of the maps enabled here.
    for (const Module1::MapListRow& row : rows) {
        // A tick under "Change" flips the state, so a ticked map that is not enabled is one being
        // enabled.
        if (row.change && !row.enabled)
            Module1::noteJobMaps({row.name});
    }
    Module1::runUpdmapCommands(
        Module1::updmapChain(plan.commands, Platform::StepJoin::OnlyAfterOk));
    // The refresh has to follow both the chain and noteJobMaps, since it reports on the maps noted
    // there.
    Window1()->Refresh();
    close();
}

void UpdmapWindow::PushButton2_Action()
{
    close();
}

void UpdmapWindow::Event_Open()
{
    // Takes the free height of the screen less 60, but at least the minimum height: 1040 gives
    // 980. Without a primary screen the height stays as set up.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(width(), std::max(minimumHeight(), screen->availableGeometry().height() - 60));
}

void UpdmapWindow::Event_Activate()
{
    if (activated)
        return;
    // Set before the message below, because closing that dialog activates this window again and
    // would repeat the warning.
    activated = true;
    const int method = updateMethod();
    if (method == 1 && Module1::hasPcfg)
        Ui::message(u"WARNING: You have a personal updmap.cfg but your preference "
                    "is to update with sudo -H updmap-sys.\nYour personal "
                    "updmap.cfg will not be updated, but it will take precedence."
                    "\nSuggest you Cancel, then remove your personal updmap.cfg."_s);
    // In the remaining cases, such as the personal method with a personal updmap.cfg, the label
    // stays empty.
    if (method == 1)
        Label2->setText(u"Map files in personal folders not listed."_s);
    else if (method == 0 && !Module1::hasPcfg)
        Label2->setText(u"No personal updmap.cfg yet: the first change makes it."_s);
}

bool UpdmapWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only looks on: the resize is still passed to the base class and not swallowed
    // here.
    if (watched == Listbox1->viewport() && event->type() == QEvent::Resize)
        sizeColumns();
    return QDialog::eventFilter(watched, event);
}

// "60%,12%,12%,16%" of the list's width.
void UpdmapWindow::sizeColumns()
{
    // The shares add up to 100 and each width is rounded down, so the columns fit without the
    // horizontal scroll bar, which is switched off. A viewport 686 wide gives 411, 82, 82 and 109.
    static constexpr std::array<int, 4> percents{60, 12, 12, 16};
    const int width = Listbox1->viewport()->width();
    for (int column = 0; column < int(percents.size()); ++column)
        Listbox1->setColumnWidth(column, width * percents[std::size_t(column)] / 100);
}

// The function has the name of the class and hides it, so the type has to be written with the word
// class from here on.
class UpdmapWindow* UpdmapWindow()
{
    // A QPointer turns null by itself when its window is deleted, so a window that is gone is not
    // taken for an open one.
    static QPointer<class UpdmapWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class UpdmapWindow; });
}
