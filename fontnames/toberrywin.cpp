/*
 * Fills a two-column list from one dropped folder and, on OK, hands the list with its edited names
 * to the renamer. A drop sets masterfolder, fn, slst and the rows together, and clear() empties
 * them together. OK reads the new names back by row number, so the rows must keep the order of
 * slst. Until OK is pressed, edits live only in the list's cells.
 */
#include "fontnames/toberrywin.h"

#include "fontnames/berryrenamer.h"
#include "mainwindow/escapeguard.h"
#include "platform/filedrop.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/stripe.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Columns count from 0: the original name is in column 0.
constexpr int kNewNameColumn = 1;

const char* const kInstructions =
    "To convert font files (afm, pfb, pfa only) with their original names to the Berry form "
    "required by some applications, place copies of your font files in a new folder and drop "
    "the folder on the listbox below. You will be shown a list of the modifications. Press OK "
    "to change all the file names to Berry form. If the Berry name is left blank, the name will "
    "not be changed.";

// Striped rows whose new-name column alone can be edited.
class NewNameDelegate : public StripeDelegate {
public:
    using StripeDelegate::StripeDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // The editable flag set on a row covers all its columns, so column 0 is held back here:
        // without an editor its cell cannot be changed.
        if (index.column() != kNewNameColumn)
            return nullptr;
        return StripeDelegate::createEditor(parent, option, index);
    }
};

} // namespace

ToBerryWin::ToBerryWin()
{
    Platform::setUpWindow(this,
                          {.title = u"Convert filenames to Berry form"_s, .size = {600, 400}});
    // Listbox1 is still null here; the lambda reads it when called, so it must not run before
    // CreateControls has made the list.
    Module1::guardEscape(this, [this] { return Listbox1->rowCount() > 0; });
    CreateControls();
    // Needs the list that CreateControls makes.
    Listbox1_Open();
}

void ToBerryWin::CreateControls()
{
    Label1 = new QLabel(QString::fromLatin1(kInstructions), this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(Label1, 4, 4, 592, 82);

    Listbox1 = new ListBox(this);
    Listbox1->setColumnWidths(u"65%,35%"_s);
    Listbox1->setHeadings({u"Original name"_s, u"Berry name"_s});
    Platform::place(Listbox1, 3, 92, 593, 265);

    PushButton2 = new QPushButton(u"Cancel"_s, this);
    // Buttons in a dialog are auto-default, so a focused Cancel would otherwise take Enter from
    // OK.
    PushButton2->setAutoDefault(false);
    Platform::place(PushButton2, 397, 369, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    PushButton1 = new QPushButton(u"OK"_s, this);
    PushButton1->setDefault(true);
    Platform::place(PushButton1, 500, 369, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

void ToBerryWin::Listbox1_Open()
{
    Listbox1->setItemDelegate(new NewNameDelegate(Listbox1));
    Listbox1->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    // Item views receive drag and drop events on their viewport, not on the outer widget.
    FileDrop* drop = FileDrop::install(Listbox1->viewport());
    connect(drop, &FileDrop::dropped, this,
            [this](const QStringList& items) { Listbox1_DropObject(items); });
}

void ToBerryWin::clear()
{
    Listbox1->deleteAllRows();
    fn.clear();
    slst.clear();
    masterfolder.clear();
}

void ToBerryWin::Listbox1_DropObject(const QStringList& items)
{
    if (items.isEmpty())
        return;
    if (!masterfolder.isEmpty() && !Ui::question(u"Replace with new master folder?"_s))
        return;
    // Clearing comes before the checks below, so a refused drop leaves the list empty and
    // masterfolder blank, and OK then only closes the window.
    clear();
    if (items.size() > 1) {
        Ui::message(u"You may drop only a single folder. Please start over."_s);
        return;
    }
    if (!QFileInfo(items.first()).isDir()) {
        Ui::message(u"You may drop only a single folder, not a file. Please start over."_s);
        return;
    }
    masterfolder = items.first();

    const BerryRenamer::Scan scan = BerryRenamer::scanFolder(masterfolder);
    fn = scan.fn;
    slst = scan.slst;
    // slst and the proposals run in parallel: element i of both goes into one row, and since the
    // list was just emptied, element 0 lands in row 0.
    for (qsizetype i = 0; i < slst.size(); ++i) {
        const int row = Listbox1->addRow(slst.at(i));
        Listbox1->setCell(row, kNewNameColumn, scan.proposals.at(i));
        Listbox1->topLevelItem(row)->setFlags(Listbox1->topLevelItem(row)->flags() |
                                              Qt::ItemIsEditable);
    }
}

void ToBerryWin::PushButton1_Action()
{
    // Without an accepted folder there is nothing to rename.
    if (!masterfolder.isEmpty()) {
        // One entry per row, blank cells included as empty strings, so that newNames keeps in step
        // with slst.
        QStringList newNames;
        for (int row = 0; row < Listbox1->rowCount(); ++row)
            newNames << Listbox1->cell(row, kNewNameColumn);
        const QString report = BerryRenamer::skippedReport(
            BerryRenamer::renameFiles(masterfolder, fn, slst, newNames));
        if (!report.isEmpty())
            Ui::message(report);
    }
    // The window closes even when the report named skipped files.
    close();
}

void ToBerryWin::PushButton2_Action()
{
    close();
}

class ToBerryWin* ToBerryWin()
{
    // A QPointer turns null when its window is deleted, so the address of a deleted window is not
    // used again.
    static QPointer<class ToBerryWin> openWindow;
    class ToBerryWin* window =
        Platform::openOrCreate(openWindow, [] { return new class ToBerryWin; });
    window->show();
    return window;
}
